#pragma once

#include "ClipboardShelfEntry.h"
#include "Scheduler.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class DefaultsStore;
class FileChooser;
class FileRevealer;
class DesktopClipboard;

// The clipboard history (the last texts copied anywhere, polled every 2 seconds while the history
// is on and the island section is enabled) and the file shelf (files parked for later). The
// history switch and the shelf are kept in the defaults store; the history, which can be large,
// in a file of its own, written after every change.
class ClipboardShelfStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The process's store comes from the application")
    Q_PROPERTY(bool isClipboardHistoryEnabled READ isClipboardHistoryEnabled NOTIFY isClipboardHistoryEnabledChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)
    // What became of the last "Add files…" where the panel does not show it by itself: a chooser
    // slow to open, one that failed, one answered after the panel left; empty otherwise.
    Q_PROPERTY(QString fileChooserMessage READ fileChooserMessage NOTIFY fileChooserMessageChanged)

public:
    struct Services {
        DefaultsStore &defaults;
        DesktopClipboard &desktopClipboard;
        Scheduler &scheduler;
        FileChooser &fileChooser;
        FileRevealer &fileRevealer;
        // Whether the island section "clipboard-shelf" is enabled.
        std::function<bool()> isSectionEnabled;
        // The history's own file; null keeps it in `defaults`. A history still in `defaults` (where
        // earlier versions kept it) is moved here at creation.
        DefaultsStore *history = nullptr;
    };

    static constexpr int historyLimit = 20;
    static constexpr int shelfLimit = 20;
    // In UTF-8 bytes: what a text costs to keep and to write.
    static constexpr qsizetype textByteLimit = 100000;
    static constexpr std::chrono::seconds pollInterval{2};
    // A chooser not open this long after "Add files…" gets a line saying that it is awaited.
    static constexpr std::chrono::seconds chooserWaitingDelay{2};

    explicit ClipboardShelfStore(Services services, QObject *parent = nullptr);
    ~ClipboardShelfStore() override;

    // The store the application registered; null in a process that registered none (tests make
    // their own).
    static ClipboardShelfStore *shared();
    static void setShared(ClipboardShelfStore *store);

    bool isClipboardHistoryEnabled() const { return m_isClipboardHistoryEnabled; }
    const QList<ClipboardShelfEntry> &clipboardItems() const { return m_clipboardItems; }
    const QList<ShelfFileEntry> &files() const { return m_files; }
    bool isMonitoring() const { return m_monitorTask.isActive(); }

    void setClipboardHistoryEnabled(bool enabled);
    void startMonitoring();
    void stopMonitoring();
    void clearClipboardHistory();
    void copyToClipboard(const ClipboardShelfEntry &entry);
    void removeClipboardItem(const ClipboardShelfEntry &entry);
    // Opens the open panel and returns; the chosen files go to addFiles(urls) once it is answered.
    // Nothing while a panel asked for has not answered.
    void addFiles();
    // The shelf panel left the screen (the island closed, another section). A chooser that has not
    // opened by then is still awaited: a desktop may show it anyway (GNOME's ignores a close that
    // comes before its dialog), and its answer is added and told on the panel's line.
    void shelfPanelLeft();
    QString fileChooserMessage() const { return m_fileChooserMessage; }
    static QString waitingForChooserText() { return QStringLiteral("Waiting for the desktop's file chooser\u2026"); }
    // The files picked in a chooser that opened after the panel left, as they are now on the shelf.
    static QString addedAfterPanelLeftText(const QStringList &names);
    static QString chooserFailedText()
    {
        return QStringLiteral("The desktop's file chooser did not open. Press Add files\u2026 to try again.");
    }
    void addFiles(const QList<QUrl> &urls);
    void removeFile(const ShelfFileEntry &entry);
    // Shows the file selected in the file manager when it still exists; never opens it.
    void reveal(const ShelfFileEntry &entry);
    // Whether the panel shows the file shelf rather than the clipboard history. Kept here, for the
    // process's life, so that a panel made anew (the island reopened after a file panel) shows what
    // was shown.
    bool showsFileShelf() const { return m_showsFileShelf; }
    void setShowsFileShelf(bool shows);

    // The longest start of a text that fits in 100,000 UTF-8 bytes, ending between user-perceived
    // characters (between code points when the first character alone is longer).
    static QString keptText(const QString &text);

    // The stored lists as the store reads and writes them (an unreadable list reads as empty and
    // is kept aside under "<key>.unreadable").
    static QList<ClipboardShelfEntry> readClipboardItems(DefaultsStore &defaults);
    static void writeClipboardItems(DefaultsStore &defaults, const QList<ClipboardShelfEntry> &items);
    static QList<ShelfFileEntry> readFiles(DefaultsStore &defaults);

    static QString clipboardKey() { return QStringLiteral("utilities.clipboardHistory"); }
    static QString clipboardItemsKey() { return QStringLiteral("utilities.clipboardItems"); }
    static QString filesKey() { return QStringLiteral("utilities.shelfFiles"); }

Q_SIGNALS:
    void isClipboardHistoryEnabledChanged();
    void clipboardItemsChanged();
    void filesChanged();
    void isMonitoringChanged();
    void showsFileShelfChanged();
    void fileChooserMessageChanged();

private:
    void captureClipboardIfChanged();
    void persistClipboardItems();
    void persistFiles();
    void setMonitorTask(ScheduledTask task);
    DefaultsStore &historyFile() const;
    void endChooserRequest();
    void setFileChooserMessage(const QString &message);

    Services m_services;
    bool m_isClipboardHistoryEnabled = false;
    QList<ClipboardShelfEntry> m_clipboardItems;
    QList<ShelfFileEntry> m_files;
    ScheduledTask m_monitorTask;
    qint64 m_lastChangeCount = 0;
    bool m_showsFileShelf = false;
    // The open panel asked for and not answered yet: the context its answer goes to, whether the
    // panel is up, and whether the shelf panel left before it was.
    QPointer<QObject> m_chooserRequest;
    bool m_chooserOpened = false;
    bool m_chooserOutlivedPanel = false;
    ScheduledTask m_chooserWaiting;
    QString m_fileChooserMessage;
};
