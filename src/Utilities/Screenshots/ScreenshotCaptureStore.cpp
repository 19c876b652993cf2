#include "ScreenshotCaptureStore.h"

#include "FileRevealer.h"
#include "DesktopClipboard.h"
#include "ProcessRunner.h"
#include "ScreenshotPortal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTimeZone>
#include <QVariantMap>

namespace {
ScreenshotCaptureStore *sharedScreenshotCaptureStore = nullptr;
}

ScreenshotCaptureStore::ScreenshotCaptureStore(Environment environment, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
}

ScreenshotCaptureStore *ScreenshotCaptureStore::shared()
{
    return sharedScreenshotCaptureStore;
}

void ScreenshotCaptureStore::setShared(ScreenshotCaptureStore *store)
{
    sharedScreenshotCaptureStore = store;
}

ScreenshotCaptureStore *ScreenshotCaptureStore::create(QQmlEngine *, QJSEngine *)
{
    ScreenshotCaptureStore *store = shared();
    if (store)
        QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

QString ScreenshotCaptureStore::initialMessage()
{
    return QStringLiteral("Choose an area, window, or the entire screen.");
}

bool ScreenshotCaptureStore::isBlank(const QImage &image)
{
    if (image.isNull())
        return true;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb first = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (line[x] != first)
                return false;
    }
    return true;
}

QString ScreenshotCaptureStore::hint() const
{
    return m_copyToClipboard ? QStringLiteral("Capture directly to the clipboard.")
                             : QStringLiteral("Choose a PNG file location before capturing.");
}

QVariantList ScreenshotCaptureStore::tiles() const
{
    const auto tile = [](const char *title, const char *symbol, const char *mode) {
        return QVariantMap{{QStringLiteral("title"), QString::fromLatin1(title)},
                           {QStringLiteral("symbol"), QString::fromLatin1(symbol)},
                           {QStringLiteral("mode"), QString::fromLatin1(mode)}};
    };
    return {tile("Area", "viewfinder", "area"), tile("Window", "macwindow", "window"),
            tile("Screen", "display", "screen")};
}

QStringList ScreenshotCaptureStore::arguments(const QString &mode, const QString &path,
                                              const std::optional<QRect> &mainDisplay)
{
    QStringList arguments{QStringLiteral("--format=png")};
    if (mode == u"screen" && mainDisplay) {
        arguments << QStringLiteral("--geometry=%1x%2+%3+%4")
                         .arg(mainDisplay->width())
                         .arg(mainDisplay->height())
                         .arg(mainDisplay->x())
                         .arg(mainDisplay->y());
    } else if (mode == u"area") {
        // A tolerance of 0 turns off picking whole windows: only a dragged area counts.
        arguments << QStringLiteral("--select") << QStringLiteral("--tolerance=0");
    } else if (mode == u"window") {
        // A huge tolerance makes every click pick the window under it.
        arguments << QStringLiteral("--select") << QStringLiteral("--tolerance=9999999");
    }
    arguments << path;
    return arguments;
}

QString ScreenshotCaptureStore::proposedFileName(const QDateTime &now)
{
    const QString stamp = now.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
    return QStringLiteral("Screenshot ") + QString(stamp).replace(u':', u'-') + QStringLiteral(".png");
}

QString ScreenshotCaptureStore::saveFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir().mkpath(pictures))
        return pictures;
    return QDir::homePath();
}

ScreenshotCaptureStore::FileState ScreenshotCaptureStore::fileState(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.lastModified(), info.size()};
}

void ScreenshotCaptureStore::capture(const QString &mode)
{
    if (m_capturing || m_choosingFile)
        return;
    if (m_environment.dismissIsland)
        m_environment.dismissIsland();
    if (m_environment.activate)
        m_environment.activate();
    if (m_copyToClipboard) {
        start(mode, true, QString());
        return;
    }
    if (!m_environment.chooseFile)
        return;
    // The panel answers after the tile's handler has returned and the island has closed.
    m_choosingFile = true;
    m_environment.chooseFile(proposedFileName(m_environment.scheduler.clock().wallNow()),
                             [guard = QPointer<ScreenshotCaptureStore>(this), mode](const QString &path) {
                                 if (!guard)
                                     return;
                                 guard->m_choosingFile = false;
                                 if (!path.isEmpty())
                                     guard->start(mode, false, path);
                             });
}

void ScreenshotCaptureStore::start(const QString &mode, bool toClipboard, QString path)
{
    if (toClipboard) {
        // The capture program writes a file of ours, which then goes to the clipboard as an image.
        if (!m_scratch.isValid()) {
            setMessage(QStringLiteral("Could not start screenshot capture: no temporary folder."));
            return;
        }
        path = m_scratch.filePath(QStringLiteral("capture-%1.png").arg(++m_scratchCount));
    }
    const qint64 changeCount = m_environment.desktopClipboard.changeCount();
    const FileState before = fileState(path);
    setCapturing(true);
    // The desktop's own dialog picks an area or a window on the portal path; Escape there is its own.
    if (!m_environment.portal)
        setMessage(QStringLiteral("Capture in progress\u2026 Press Escape to cancel a selection."));
    else if (mode == u"screen")
        setMessage(QStringLiteral("Waiting for the desktop's screenshot\u2026"));
    else
        setMessage(QStringLiteral("Waiting for the desktop's screenshot dialog\u2026"));
    if (m_environment.dismissIsland)
        m_environment.dismissIsland();
    m_delay = m_environment.scheduler.after(captureDelay, [this, mode, toClipboard, path, changeCount, before] {
        run(mode, toClipboard, path, changeCount, before);
    });
}

void ScreenshotCaptureStore::run(const QString &mode, bool toClipboard, const QString &path, qint64 changeCount,
                                 FileState before)
{
    if (m_environment.portal) {
        runPortal(mode, toClipboard, path, changeCount);
        return;
    }
    ProcessRequest request;
    request.program = m_environment.program;
    request.arguments = arguments(mode, path, m_environment.mainDisplay ? m_environment.mainDisplay() : std::nullopt);
    request.timeLimit = captureLimit;
    m_environment.runner.run(request, this, [this, toClipboard, path, changeCount, before](const ProcessResult &result) {
        if (result.outcome == ProcessResult::Outcome::failedToStart) {
            setCapturing(false);
            setMessage(QStringLiteral("Could not start screenshot capture: ") + result.errorText);
            return;
        }
        // maim's own words when Escape or a right click ends the selection.
        if (result.outcome == ProcessResult::Outcome::exited && result.exitStatus != 0
            && result.standardError.contains("cancelled by keystroke or right-click")) {
            setCapturing(false);
            if (toClipboard)
                QFile::remove(path);
            setMessage(QStringLiteral("Capture cancelled."));
            return;
        }
        finished(result.outcome == ProcessResult::Outcome::exited ? result.exitStatus : -1, toClipboard, path,
                 changeCount, before);
    });
}

void ScreenshotCaptureStore::runPortal(const QString &mode, bool toClipboard, const QString &path, qint64 changeCount)
{
    using Outcome = ScreenshotPortal::Result::Outcome;
    const quint64 generation = ++m_portalGeneration;
    // The desktop's own dialog picks a window or an area; the screen needs none.
    const bool interactive = mode != u"screen";
    m_portalLimit = m_environment.scheduler.after(captureLimit, [this] {
        ++m_portalGeneration;
        setCapturing(false);
        setMessage(QStringLiteral("The desktop's screenshot service did not answer."));
    });
    // Closed again as the desktop is asked: an island that came back meanwhile would be in the
    // desktop's picture (KDE's dialog takes the whole screen, with no delay, once Take is pressed).
    if (m_environment.dismissIsland)
        m_environment.dismissIsland();
    m_environment.portal->take(interactive, [guard = QPointer<ScreenshotCaptureStore>(this), generation, toClipboard,
                                             path, changeCount](const ScreenshotPortal::Result &result) {
        if (!guard || generation != guard->m_portalGeneration)
            return;
        guard->m_portalLimit.cancel();
        guard->setCapturing(false);
        switch (result.outcome) {
        case Outcome::cancelled:
            guard->setMessage(QStringLiteral("Capture cancelled."));
            return;
        case Outcome::unavailable:
            guard->setMessage(QStringLiteral("Screen capture is unavailable: in a Wayland session it goes through the "
                                             "desktop's screenshot portal (xdg-desktop-portal), and none answers."));
            return;
        case Outcome::failed:
            guard->setMessage(QStringLiteral("Screen capture failed: ") + result.error);
            return;
        case Outcome::taken:
            break;
        }
        // The portal leaves its picture in a folder of its choosing; it goes where the user asked.
        const QImage image(result.path);
        QFile::remove(result.path);
        if (isBlank(image)) {
            guard->setMessage(blankMessage());
            return;
        }
        if (toClipboard) {
            guard->m_environment.desktopClipboard.setImage(image);
            guard->setMessage(guard->m_environment.desktopClipboard.changeCount() == changeCount
                                  ? QStringLiteral("The screenshot could not be put on the clipboard.")
                                  : QStringLiteral("Screenshot copied to clipboard."));
            return;
        }
        if (!image.save(path, "PNG")) {
            guard->setMessage(QStringLiteral("Could not save ") + QFileInfo(path).fileName());
            return;
        }
        guard->setLastFile(path);
        guard->setMessage(QStringLiteral("Saved ") + QFileInfo(path).fileName());
    });
}

QString ScreenshotCaptureStore::blankMessage()
{
    return QStringLiteral("The capture came back blank, so the screen could not be read; nothing was saved.");
}

void ScreenshotCaptureStore::finished(int status, bool toClipboard, const QString &path, qint64 changeCount,
                                      FileState before)
{
    setCapturing(false);
    if (status != 0) {
        if (toClipboard)
            QFile::remove(path);
        setMessage(QStringLiteral("Capture cancelled or unavailable. Screen capture needs an X11 session."));
        return;
    }
    if (toClipboard) {
        const QImage image(path);
        QFile::remove(path);
        if (!image.isNull() && isBlank(image)) {
            setMessage(blankMessage());
            return;
        }
        if (!image.isNull())
            m_environment.desktopClipboard.setImage(image);
        setMessage(m_environment.desktopClipboard.changeCount() == changeCount ? QStringLiteral("Capture cancelled.")
                                                                          : QStringLiteral("Screenshot copied to clipboard."));
        return;
    }
    // A file that was there before counts only when the capture changed it.
    const FileState after = fileState(path);
    if (after.exists && (!before.exists || after != before)) {
        // A picture that is not the screen is not kept under the user's name for it.
        if (isBlank(QImage(path))) {
            QFile::remove(path);
            setMessage(blankMessage());
            return;
        }
        setLastFile(path);
        setMessage(QStringLiteral("Saved ") + QFileInfo(path).fileName());
    } else {
        setMessage(QStringLiteral("Capture cancelled."));
    }
}

void ScreenshotCaptureStore::revealLastFile()
{
    if (!m_lastFile.isEmpty())
        m_environment.revealer.reveal(m_lastFile);
}

void ScreenshotCaptureStore::setCopyToClipboard(bool copy)
{
    if (m_copyToClipboard == copy)
        return;
    m_copyToClipboard = copy;
    Q_EMIT copyToClipboardChanged();
}

void ScreenshotCaptureStore::setCapturing(bool capturing)
{
    if (m_capturing == capturing)
        return;
    m_capturing = capturing;
    Q_EMIT capturingChanged();
}

void ScreenshotCaptureStore::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void ScreenshotCaptureStore::setLastFile(const QString &path)
{
    if (m_lastFile == path)
        return;
    m_lastFile = path;
    Q_EMIT lastFileChanged();
}
