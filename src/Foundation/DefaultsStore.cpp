#include "DefaultsStore.h"

#include "JsonConventions.h"
#include "Log.h"
#include "SafeFileWriter.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using nlohmann::json;

namespace {

constexpr int fileFormatVersion = 1;

QVariant normalized(const QVariant &value, bool *ok)
{
    *ok = true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
        return QVariant::fromValue<qint64>(value.toLongLong());
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString &text : value.toStringList())
            list.append(text);
        return list;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant &item : value.toList()) {
            list.append(normalized(item, ok));
            if (!*ok)
                return {};
        }
        return list;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            map.insert(it.key(), normalized(it.value(), ok));
            if (!*ok)
                return {};
        }
        return map;
    }
    default:
        *ok = false;
        return {};
    }
}

QString registryKey(const QString &filePath)
{
    return QFileInfo(QDir::cleanPath(filePath)).absoluteFilePath();
}

// File-backed stores of this process by absolute path.
// Every file-backed store alive, including a second one opened on the same file.
QSet<DefaultsStore *> &fileStores()
{
    static QSet<DefaultsStore *> stores;
    return stores;
}

QHash<QString, DefaultsStore *> &registry()
{
    static QHash<QString, DefaultsStore *> stores;
    return stores;
}

// An exclusive flock on a hidden file beside the defaults file, held for one read-merge-write.
// The defaults file itself is replaced by rename on every write, so it cannot carry the lock.
class FileLock {
public:
    explicit FileLock(const QString &filePath)
    {
        const QFileInfo info(filePath);
        const QByteArray lockPath = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                                      + QStringLiteral(".lock"));
        m_fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        int result;
        do
            result = ::flock(m_fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
        if (result != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // closing the last descriptor releases the lock
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

} // namespace

DefaultsStore::DefaultsStore(QObject *parent)
    : QObject(parent)
    , m_unreadable(std::make_unique<json>(json::object()))
{
}

DefaultsStore::DefaultsStore(const QString &filePath, QObject *parent)
    : QObject(parent)
    , m_filePath(filePath)
    , m_unreadable(std::make_unique<json>(json::object()))
{
    fileStores().insert(this);
    const QString key = registryKey(filePath);
    if (registry().contains(key))
        qCWarning(lcFoundation) << "A second defaults store opened" << filePath << "; use DefaultsStore::forFile";
    else
        registry().insert(key, this);
    load();
}

DefaultsStore::~DefaultsStore()
{
    if (m_filePath.isEmpty())
        return;
    // Batched changes still waiting are written, not dropped.
    m_saveTask.cancel();
    if (hasUnsavedChanges() && !m_writingStopped)
        write(false);
    fileStores().remove(this);
    const QString key = registryKey(m_filePath);
    if (registry().value(key) == this)
        registry().remove(key);
}

DefaultsStore *DefaultsStore::forFile(const QString &filePath)
{
    if (DefaultsStore *store = registry().value(registryKey(filePath)))
        return store;
    return new DefaultsStore(filePath);
}

QString DefaultsStore::defaultFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Brimlet/defaults.json");
}

DefaultsStore *DefaultsStore::besideShared(const QString &fileName)
{
    return forFile(QFileInfo(defaultFilePath()).dir().filePath(fileName));
}

DefaultsStore *DefaultsStore::shared()
{
    static DefaultsStore *store = forFile(defaultFilePath());
    return store;
}

json DefaultsStore::encode(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return {{"type", "bool"}, {"value", value.toBool()}};
    case QMetaType::LongLong:
        return {{"type", "int"}, {"value", value.toLongLong()}};
    case QMetaType::Float:
        return {{"type", "float"}, {"value", value.toFloat()}};
    case QMetaType::Double:
        return {{"type", "double"}, {"value", value.toDouble()}};
    case QMetaType::QString:
        return {{"type", "string"}, {"value", value.toString().toStdString()}};
    case QMetaType::QByteArray:
        return {{"type", "data"}, {"value", value.toByteArray().toBase64().toStdString()}};
    case QMetaType::QVariantList: {
        json items = json::array();
        for (const QVariant &item : value.toList())
            items.push_back(encode(item));
        return {{"type", "array"}, {"value", items}};
    }
    case QMetaType::QVariantMap: {
        json members = json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            members[it.key().toStdString()] = encode(it.value());
        return {{"type", "dict"}, {"value", members}};
    }
    default:
        return nullptr;
    }
}

std::optional<QVariant> DefaultsStore::decode(const json &tagged)
{
    if (!tagged.is_object() || !tagged.contains("type") || !tagged.contains("value") || !tagged["type"].is_string())
        return std::nullopt;
    const std::string type = tagged["type"];
    const json &value = tagged["value"];
    if (type == "bool" && value.is_boolean())
        return QVariant(value.get<bool>());
    if (type == "int" && value.is_number_integer())
        return QVariant::fromValue<qint64>(value.get<qint64>());
    if (type == "float" && value.is_number())
        return QVariant(value.get<float>());
    if (type == "double" && value.is_number())
        return QVariant(value.get<double>());
    if (type == "string" && value.is_string())
        return QVariant(QString::fromStdString(value.get<std::string>()));
    if (type == "data" && value.is_string()) {
        const auto bytes = QByteArray::fromBase64Encoding(QByteArray::fromStdString(value.get<std::string>()),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return std::nullopt;
        return QVariant(*bytes);
    }
    if (type == "array" && value.is_array()) {
        QVariantList list;
        for (const json &item : value) {
            auto decoded = decode(item);
            if (!decoded)
                return std::nullopt;
            list.append(*decoded);
        }
        return list;
    }
    if (type == "dict" && value.is_object()) {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it) {
            auto decoded = decode(it.value());
            if (!decoded)
                return std::nullopt;
            map.insert(QString::fromStdString(it.key()), *decoded);
        }
        return map;
    }
    return std::nullopt;
}

DefaultsStore::ReadResult DefaultsStore::readFile(json *values, QString *error, QByteArray *unparsable) const
{
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return ReadResult::absent;
    // A folder in the file's place holds no settings: it is kept aside like a damaged file.
    if (info.isDir())
        return ReadResult::unparsable;
    // Anything else that is no file (a socket, a pipe whose reading would wait for a writer) is
    // left alone and not read.
    if (!info.isFile()) {
        *error = QStringLiteral("it is not a regular file");
        return ReadResult::unreadable;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return ReadResult::unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return ReadResult::unreadable;
    }
    file.close();

    // A file nested too deeply is corrupt like one that does not parse: kept aside, never loaded.
    json document = JsonConventions::isNestedDeeperThan(bytes)
        ? json(json::value_t::discarded)
        : json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("values") || !document["values"].is_object()) {
        if (unparsable)
            *unparsable = bytes;
        return ReadResult::unparsable;
    }
    *values = document["values"];
    return ReadResult::read;
}

json DefaultsStore::salvage(const QByteArray &bytes)
{
    // The file is written with two spaces an indent: each entry of "values" starts a line with four
    // spaces and its quoted name, and no text inside an entry starts a line (strings hold no line
    // breaks). Each entry that parses on its own is kept, whatever is damaged before or after it.
    json kept = json::object();
    const auto endOfString = [&bytes](qsizetype quote) {
        for (qsizetype at = quote + 1; at < bytes.size(); ++at) {
            if (bytes[at] == '\\')
                ++at;
            else if (bytes[at] == '"')
                return at;
        }
        return qsizetype(-1);
    };
    for (qsizetype line = 0; line < bytes.size();) {
        const qsizetype next = bytes.indexOf('\n', line);
        const qsizetype end = next < 0 ? bytes.size() : next;
        if (end - line > 5 && bytes.mid(line, 5) == "    \"") {
            const qsizetype nameEnd = endOfString(line + 4);
            qsizetype value = nameEnd < 0 ? -1 : nameEnd + 1;
            if (value > 0 && value < bytes.size() && bytes[value] == ':') {
                do
                    ++value;
                while (value < bytes.size() && bytes[value] == ' ');
            } else {
                value = -1;
            }
            // The entry's value, an object, up to its matching brace.
            qsizetype close = -1;
            if (value > 0 && value < bytes.size() && bytes[value] == '{') {
                int depth = 0;
                for (qsizetype at = value; at < bytes.size(); ++at) {
                    const char c = bytes[at];
                    if (c == '"') {
                        at = endOfString(at);
                        if (at < 0)
                            break;
                    } else if (c == '{' || c == '[') {
                        ++depth;
                    } else if ((c == '}' || c == ']') && --depth == 0) {
                        close = at;
                        break;
                    }
                }
            }
            if (close > 0) {
                const QByteArray name = bytes.mid(line + 4, nameEnd - line - 3);
                const QByteArray entry = bytes.mid(value, close - value + 1);
                const json key = json::parse(name.constBegin(), name.constEnd(), nullptr, false);
                const json parsed = JsonConventions::isNestedDeeperThan(entry)
                    ? json(json::value_t::discarded)
                    : json::parse(entry.constBegin(), entry.constEnd(), nullptr, false);
                if (key.is_string() && parsed.is_object() && parsed.contains("type") && parsed.contains("value"))
                    kept[key.get<std::string>()] = parsed;
            }
        }
        line = end + 1;
    }
    return kept;
}

void DefaultsStore::adopt(const json &values)
{
    m_values.clear();
    *m_unreadable = json::object();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (auto value = decode(it.value()))
            m_values.insert(QString::fromStdString(it.key()), *value);
        else
            (*m_unreadable)[it.key()] = it.value();
    }
}

bool DefaultsStore::moveAside()
{
    // Keep the unparsable file for the user; the domain starts empty.
    const QString aside = m_filePath + QStringLiteral(".corrupt-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QFile::rename(m_filePath, aside)) {
        m_lastWriteError = QStringLiteral("unreadable defaults file could not be moved aside");
        qCWarning(lcFoundation) << "Defaults file was unreadable and could not be moved aside";
        return false;
    }
    m_corruptCopyPath = aside;
    qCWarning(lcFoundation) << "Defaults file was unreadable; kept as" << aside;
    return true;
}

void DefaultsStore::load()
{
    json values;
    QString error;
    QByteArray damaged;
    switch (readFile(&values, &error, &damaged)) {
    case ReadResult::absent:
        return;
    case ReadResult::read:
        adopt(values);
        return;
    case ReadResult::unparsable: {
        const bool movedAside = moveAside();
        // What can still be read of it (the quick note, a choice) is kept, and written anew.
        const json kept = salvage(damaged);
        adopt(kept);
        m_salvagedEntryCount = int(kept.size());
        if (movedAside && !kept.empty()) {
            for (auto it = kept.begin(); it != kept.end(); ++it)
                m_dirtyKeys.insert(QString::fromStdString(it.key()));
            write(false);
        }
        return;
    }
    case ReadResult::unreadable:
        // Perhaps a passing fault: leave the file alone; each write tries to read it again first.
        m_unreadableFileError = error;
        m_lastWriteError = QStringLiteral("defaults file cannot be read: %1").arg(error);
        qCWarning(lcFoundation) << "Defaults file cannot be read; changes stay unsaved until it can:" << error;
        return;
    }
}

void DefaultsStore::stopWriting()
{
    m_writingStopped = true;
}

void DefaultsStore::stopWritingAll()
{
    for (DefaultsStore *store : std::as_const(fileStores()))
        store->stopWriting();
}

QString DefaultsStore::saveError() const
{
    return hasUnsavedChanges() ? m_lastWriteError : QString();
}

void DefaultsStore::publishSaveError()
{
    const QString error = saveError();
    if (error == m_publishedSaveError)
        return;
    m_publishedSaveError = error;
    Q_EMIT saveErrorChanged();
}

void DefaultsStore::useScheduler(Scheduler &scheduler, Duration delay, Duration retryInterval)
{
    m_scheduler = &scheduler;
    m_saveDelay = delay;
    m_retryInterval = retryInterval;
    if (hasUnsavedChanges())
        save();
}

bool DefaultsStore::flush()
{
    m_saveTask.cancel();
    if (hasUnsavedChanges() && !m_filePath.isEmpty() && !m_writingStopped)
        write();
    if (hasUnsavedChanges() && m_scheduler && !m_filePath.isEmpty() && !m_writingStopped)
        m_saveTask = m_scheduler->after(m_retryInterval, [this] { writeScheduled(); });
    return !hasUnsavedChanges();
}

QStringList DefaultsStore::flushAll()
{
    QStringList unsaved;
    for (DefaultsStore *store : std::as_const(fileStores())) {
        // A store stopped from writing keeps its changes in memory on purpose.
        if (store->m_writingStopped || store->flush())
            continue;
        const QString error = store->m_lastWriteError.isEmpty() ? QStringLiteral("not written") : store->m_lastWriteError;
        unsaved.append(store->m_filePath + QStringLiteral(": ") + error);
    }
    unsaved.sort();
    return unsaved;
}

void DefaultsStore::adoptFrom(DefaultsStore &oldPlace, const QStringList &keys)
{
    QStringList moved;
    for (const QString &key : keys) {
        if (!oldPlace.contains(key))
            continue;
        if (!contains(key))
            setObject(key, oldPlace.object(key));
        else if (object(key) != oldPlace.object(key)) {
            qCWarning(lcFoundation) << "Defaults: both files hold" << key << "; the older copy is left in place";
            continue;
        }
        moved.append(key);
    }
    if (moved.isEmpty())
        return;
    // Removed from the old place only once the new one holds them on disk.
    if (!m_filePath.isEmpty() && !flush())
        return;
    for (const QString &key : std::as_const(moved))
        oldPlace.remove(key);
}

void DefaultsStore::save()
{
    if (m_filePath.isEmpty() || m_writingStopped)
        return;
    if (!m_scheduler) {
        write();
        return;
    }
    publishSaveError();
    // One write for a burst; while writes fail, the retry timer is not hurried by more changes.
    if (!m_saveTask.isActive())
        m_saveTask = m_scheduler->after(m_lastWriteError.isEmpty() ? m_saveDelay : m_retryInterval, [this] { writeScheduled(); });
}

void DefaultsStore::writeScheduled()
{
    if (m_writingStopped)
        return;
    write();
    if (hasUnsavedChanges() && m_scheduler)
        m_saveTask = m_scheduler->after(m_retryInterval, [this] { writeScheduled(); });
}

void DefaultsStore::write(bool announce)
{
    QStringList changedElsewhere;
    writeFile(&changedElsewhere);
    if (!announce)
        return;
    publishSaveError();
    // Outside the lock: a receiver may change a value and save again.
    for (const QString &key : std::as_const(changedElsewhere))
        Q_EMIT changed(key);
}

void DefaultsStore::writeFile(QStringList *changedElsewhere)
{
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        m_lastWriteError = QStringLiteral("cannot create %1").arg(info.absolutePath());
        qCWarning(lcFoundation) << "Defaults not saved:" << m_lastWriteError;
        return;
    }
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700);

    {
        const FileLock lock(m_filePath);
        if (!lock.isLocked()) {
            m_lastWriteError = QStringLiteral("cannot lock the defaults file: %1").arg(lock.error());
            qCWarning(lcFoundation) << "Defaults not saved:" << m_lastWriteError;
            return;
        }
        // Start from what is on disk now, so that other writers' keys survive.
        json values = json::object();
        QString error;
        switch (readFile(&values, &error)) {
        case ReadResult::absent:
        case ReadResult::read:
            break;
        case ReadResult::unparsable:
            if (!moveAside())
                return;
            // What this store holds is all that is left of the domain.
            values = *m_unreadable;
            for (auto it = m_values.begin(); it != m_values.end(); ++it)
                values[it.key().toStdString()] = encode(it.value());
            break;
        case ReadResult::unreadable:
            m_lastWriteError = QStringLiteral("defaults file cannot be read: %1").arg(error);
            qCWarning(lcFoundation) << "Defaults not saved; the file cannot be read:" << error;
            return;
        }
        for (const QString &key : std::as_const(m_dirtyKeys)) {
            const std::string name = key.toStdString();
            if (m_values.contains(key))
                values[name] = encode(m_values.value(key));
            else if (m_unreadable->contains(name))
                values[name] = (*m_unreadable)[name];
            else
                values.erase(name);
        }
        const json document = {{"format", fileFormatVersion}, {"values", values}};
        const std::string text = document.dump(2);

        if (!SafeFileWriter::write(m_filePath, QByteArrayView(text.data(), qsizetype(text.size())), &error,
                                   SafeFileWriter::Access::ownerOnly)) {
            // The file on disk is unchanged; the changes stay pending for the next write.
            m_lastWriteError = error.isEmpty() ? QStringLiteral("the defaults file could not be written") : error;
            qCWarning(lcFoundation) << "Defaults not saved:" << m_lastWriteError;
            return;
        }
        m_lastWriteError.clear();

        const QVariantMap before = m_values;
        adopt(values);
        QSet<QString> keys(before.keyBegin(), before.keyEnd());
        keys.unite(QSet<QString>(m_values.keyBegin(), m_values.keyEnd()));
        for (const QString &key : std::as_const(keys)) {
            if (!m_dirtyKeys.contains(key) && before.value(key) != m_values.value(key))
                changedElsewhere->append(key);
        }
        m_dirtyKeys.clear();
    }
}

bool DefaultsStore::contains(const QString &key) const
{
    return m_values.contains(key);
}

QVariant DefaultsStore::object(const QString &key) const
{
    return m_values.value(key);
}

QStringList DefaultsStore::keys() const
{
    return m_values.keys();
}

std::optional<bool> DefaultsStore::boolean(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::LongLong && (value.toLongLong() == 0 || value.toLongLong() == 1))
        return value.toLongLong() == 1;
    return std::nullopt;
}

std::optional<qint64> DefaultsStore::integer(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::LongLong)
        return value.toLongLong();
    if (value.typeId() == QMetaType::Float || value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e18)
            return qint64(number);
    }
    return std::nullopt;
}

std::optional<float> DefaultsStore::floatValue(const QString &key) const
{
    if (auto number = doubleValue(key))
        return float(*number);
    return std::nullopt;
}

std::optional<double> DefaultsStore::doubleValue(const QString &key) const
{
    const QVariant value = m_values.value(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return double(value.toLongLong());
    case QMetaType::Float:
        return double(value.toFloat());
    case QMetaType::Double:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

std::optional<QString> DefaultsStore::string(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<QByteArray> DefaultsStore::data(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return std::nullopt;
}

std::optional<QVariantList> DefaultsStore::array(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    return std::nullopt;
}

std::optional<QVariantMap> DefaultsStore::dictionary(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    return std::nullopt;
}

void DefaultsStore::store(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    m_unreadable->erase(key.toStdString());
    m_dirtyKeys.insert(key);
    save();
    Q_EMIT changed(key);
}

void DefaultsStore::setBool(const QString &key, bool value) { store(key, QVariant(value)); }
void DefaultsStore::setInteger(const QString &key, qint64 value) { store(key, QVariant::fromValue<qint64>(value)); }
void DefaultsStore::setFloat(const QString &key, float value) { store(key, QVariant(value)); }
void DefaultsStore::setDouble(const QString &key, double value) { store(key, QVariant(value)); }
void DefaultsStore::setString(const QString &key, const QString &value) { store(key, QVariant(value)); }
void DefaultsStore::setData(const QString &key, const QByteArray &value) { store(key, QVariant(value)); }

void DefaultsStore::setArray(const QString &key, const QVariantList &value)
{
    setObject(key, QVariant(value));
}

void DefaultsStore::setDictionary(const QString &key, const QVariantMap &value)
{
    setObject(key, QVariant(value));
}

bool DefaultsStore::setObject(const QString &key, const QVariant &value)
{
    bool ok = false;
    const QVariant stored = normalized(value, &ok);
    if (!ok) {
        qCWarning(lcFoundation) << "Defaults: refused a value of type" << value.typeName() << "for" << key;
        return false;
    }
    store(key, stored);
    return true;
}

void DefaultsStore::remove(const QString &key)
{
    const bool had = m_values.remove(key) > 0;
    const bool hadUnreadable = m_unreadable->erase(key.toStdString()) > 0;
    if (!had && !hadUnreadable)
        return;
    m_dirtyKeys.insert(key);
    save();
    Q_EMIT changed(key);
}
