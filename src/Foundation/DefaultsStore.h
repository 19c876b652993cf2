#pragma once

#include "Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

// Only the declaration: the JSON library is heavy and this header is widely included.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>

// Stand-in for the platform's user defaults: typed values under text keys. A value keeps the type
// it was stored with (Boolean, 64-bit integer, 32- or 64-bit float, text, data, array, dictionary),
// so "a stored Boolean, else the default" can be told apart from "a stored number".
//
// File-backed instances write the domain atomically (mode 0600) on every change, or, once given a
// scheduler, a short while after the first unsaved change, so that a burst of changes (typing)
// costs one write; a failed write is then tried again on a timer, and flush() writes at quit.
// Each write holds
// an exclusive lock (flock on a hidden lock file beside it), re-reads the file and applies only the
// keys this store changed, so stores in other processes keep their writes. A file whose text
// cannot be parsed (cut short, emptied, overwritten), or something else in its place (a folder),
// is renamed aside, never overwritten: the entries that can still be read of it are kept and
// written to a new file. While a file exists but cannot be opened or read, writes are refused and
// reported. Entries of an unknown kind are kept and written back as they were. Within one process
// use forFile() so that one file has one store.
class DefaultsStore : public QObject {
    Q_OBJECT
public:
    explicit DefaultsStore(QObject *parent = nullptr);  // in memory
    explicit DefaultsStore(const QString &filePath, QObject *parent = nullptr);
    ~DefaultsStore() override;

    // $XDG_CONFIG_HOME/Brimlet/defaults.json
    static DefaultsStore *shared();
    static QString defaultFilePath();
    // The process's one store for a file, made on first use (it lives as long as the process).
    static DefaultsStore *forFile(const QString &filePath);
    // The store of a file of its own beside the shared one (a large list kept apart).
    static DefaultsStore *besideShared(const QString &fileName);

    bool contains(const QString &key) const;
    // The stored object as it was stored; invalid when absent.
    QVariant object(const QString &key) const;
    QStringList keys() const;

    // Typed reads follow the platform's bridging: a Boolean is a stored Boolean or the integer 0/1;
    // an integer is a stored integer or an integral float; a float is any stored number.
    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<float> floatValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<QByteArray> data(const QString &key) const;
    std::optional<QVariantList> array(const QString &key) const;
    std::optional<QVariantMap> dictionary(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setFloat(const QString &key, float value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setData(const QString &key, const QByteArray &value);
    void setArray(const QString &key, const QVariantList &value);
    void setDictionary(const QString &key, const QVariantMap &value);
    // Stores any supported QVariant (int becomes a 64-bit integer); anything else is refused.
    bool setObject(const QString &key, const QVariant &value);
    void remove(const QString &key);

    QString filePath() const { return m_filePath; }
    // Where an unreadable file was moved on load; empty when none was.
    QString corruptCopyPath() const { return m_corruptCopyPath; }
    // How many entries of that file could still be read, and were kept.
    int salvagedEntryCount() const { return m_salvagedEntryCount; }
    // Why the file, there at load, could not be read (it is left as it was); empty when it could.
    QString unreadableFileError() const { return m_unreadableFileError; }
    // The last read or write error; empty after a successful write.
    QString lastWriteError() const { return m_lastWriteError; }
    // Changes not yet on disk (waiting for their write, or a refused or failed write).
    bool hasUnsavedChanges() const { return !m_dirtyKeys.isEmpty(); }
    // Why changes are not on disk: the last write's error while changes are unsaved; else empty.
    QString saveError() const;

    // Writes are batched and retried on `scheduler`: a change is written `delay` after the first
    // unsaved one; a failed write is tried again every `retryInterval`. Without a scheduler each
    // change is written at once and a failed write is retried with the next change.
    static constexpr Duration defaultSaveDelay = std::chrono::milliseconds(400);
    static constexpr Duration defaultRetryInterval = std::chrono::seconds(10);
    void useScheduler(Scheduler &scheduler, Duration delay = defaultSaveDelay, Duration retryInterval = defaultRetryInterval);
    // Writes unsaved changes now; true when none are left. At quit, for every store.
    bool flush();
    // Flushes every store that may still write; for each whose changes stay unsaved, its file
    // and why ("PATH: ERROR").
    static QStringList flushAll();

    // Moves `keys` that `oldPlace` holds and this store does not into this store, and removes
    // them from `oldPlace` once they are on disk here. Before that write they are read from this
    // store's memory and stay in `oldPlace`, so that a later start moves them again. A key both
    // hold with different values keeps both (this store's is the one read).
    void adoptFrom(DefaultsStore &oldPlace, const QStringList &keys);

    // From now on changes stay in memory: the file, and its folder, are never written again.
    // The uninstaller stops every store before it removes their files.
    void stopWriting();
    static void stopWritingAll();

    // The tagged JSON form of one value, shared with the file format.
    static nlohmann::json encode(const QVariant &value);
    static std::optional<QVariant> decode(const nlohmann::json &tagged);

Q_SIGNALS:
    void changed(const QString &key);
    void saveErrorChanged();

private:
    enum class ReadResult { absent, read, unparsable, unreadable };
    // An unparsable file's bytes go to `unparsable` (none for something that is no file).
    ReadResult readFile(nlohmann::json *values, QString *error, QByteArray *unparsable = nullptr) const;
    // The entries of a damaged file that can still be read on their own.
    static nlohmann::json salvage(const QByteArray &bytes);
    void adopt(const nlohmann::json &values);
    bool moveAside();
    void load();
    // After a change: writes now, or schedules the write.
    void save();
    // One read-merge-write of the unsaved keys; `announce` emits changes other writers made.
    void write(bool announce = true);
    void writeFile(QStringList *changedElsewhere);
    void writeScheduled();
    void publishSaveError();
    void store(const QString &key, const QVariant &value);

    QString m_filePath;
    QVariantMap m_values;
    // Stored entries of an unknown kind, written back unchanged (a JSON object).
    std::unique_ptr<nlohmann::json> m_unreadable;
    QString m_corruptCopyPath;
    int m_salvagedEntryCount = 0;
    QString m_unreadableFileError;
    QString m_lastWriteError;
    // Keys changed (set or removed) here and not yet written.
    QSet<QString> m_dirtyKeys;
    bool m_writingStopped = false;
    Scheduler *m_scheduler = nullptr;
    Duration m_saveDelay = defaultSaveDelay;
    Duration m_retryInterval = defaultRetryInterval;
    ScheduledTask m_saveTask;
    QString m_publishedSaveError;
};
