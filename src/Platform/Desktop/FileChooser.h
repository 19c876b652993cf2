#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QRect>

#include <functional>
#include <memory>
#include <optional>

// The open and save panels. They return at once and answer later, on the event loop: a panel
// never runs an event loop of its own, which would run a view's handlers while the view that
// opened it is still inside one (and might be destroyed there).
class FileChooser : public QObject {
    Q_OBJECT
public:
    using FilesCompletion = std::function<void(const QList<QUrl> &chosen)>;
    using PathCompletion = std::function<void(const QString &chosen)>;
    using PanelOpened = std::function<void()>;

    using QObject::QObject;
    // Several existing files, no folders; `done` gets an empty list when cancelled or when the
    // desktop's chooser failed, and never runs once a given `context` is gone. `opened` runs
    // first, once Qt's panel is up or the desktop took the request (its dialog is coming). A
    // desktop may take a request long after it was made: once `context` is gone by then, the
    // request is closed at once (a desktop may still show its dialog, GNOME's does when it had
    // not shown it yet, and what is picked there then reaches no one).
    virtual void chooseFiles(const QString &title, const QString &confirmTitle, QObject *context,
                             FilesCompletion done, PanelOpened opened = {}) = 0;
    // A file to write, proposed as `proposedPath`; `done` gets an empty path when cancelled. The
    // answer comes once the panel is gone (Qt's panel: from the screen; the desktop's: once it
    // answered, having closed its dialog).
    virtual void chooseSaveFile(const QString &title, const QString &proposedPath, const QString &filter,
                                QObject *context, PathCompletion done) = 0;

    // The desktop's file chooser where one runs, Qt's panel where none does.
    static FileChooser &shared();

    // Where no panel should open (the open island): a panel that would overlap it opens below or
    // beside it where the screen has room, else as low as it fits. Read at each panel.
    std::function<std::optional<QRect>()> keepClearOf;
    // The desktop places its own dialog, maybe under the island: called as the desktop takes the
    // request; what it returns runs once that dialog has answered, after `done`.
    std::function<std::function<void()>()> stepAsideForDesktopDialog;
};

// QFileDialog, opened without a nested event loop; needs a QApplication.
class DialogFileChooser final : public FileChooser {
    Q_OBJECT
public:
    using FileChooser::FileChooser;
    void chooseFiles(const QString &title, const QString &confirmTitle, QObject *context,
                     FilesCompletion done, PanelOpened opened = {}) override;
    void chooseSaveFile(const QString &title, const QString &proposedPath, const QString &filter, QObject *context,
                        PathCompletion done) override;
};

// The desktop's own file chooser through xdg-desktop-portal's org.freedesktop.portal.FileChooser
// (GNOME's, KDE's or GTK's dialog, as the desktop's portal backend has it); Qt's panel where
// nothing on the bus serves that interface.
class XdgDesktopFileChooser final : public FileChooser {
    Q_OBJECT
public:
    explicit XdgDesktopFileChooser(QDBusConnection bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    void chooseFiles(const QString &title, const QString &confirmTitle, QObject *context,
                     FilesCompletion done, PanelOpened opened = {}) override;
    void chooseSaveFile(const QString &title, const QString &proposedPath, const QString &filter, QObject *context,
                        PathCompletion done) override;

    // "PNG image (*.png)" as the portal's filter: its name and its glob patterns.
    static QPair<QString, QStringList> portalFilter(const QString &filter);

private:
    // Qt's panels, where no portal's file chooser answers.
    DialogFileChooser &fallbackPanels();
    // Fills `comeBack` once the desktop took a request.
    std::function<void()> stepAside(const std::shared_ptr<std::function<void()>> &comeBack);

    QDBusConnection m_bus;
    DialogFileChooser m_panels;  // where no portal's file chooser answers
    quint64 m_requests = 0;
};
