#pragma once

// Shared by the picture tools: where the pictures go, how a QML panel is hosted and left to settle,
// and how each grab is saved and reported.

#include <QDir>
#include <QImage>
#include <QPalette>
#include <QQuickWindow>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

class QPainter;
class QQmlEngine;
class QQuickItem;

namespace ScreenshotSupport {

// Runs the event loop for about ms milliseconds, so that animations and layouts finish.
void settle(int ms);

// The folder named on the command line (the current one without a name), created when missing.
// Says why on stderr and gives nothing when it cannot be created.
std::optional<QDir> outputFolder(const char *name);

// For the tools that take the output folder and arguments - 1 more: the folder (created when
// missing). Prints "usage: <usage>" and gives nothing when the count of arguments differs.
std::optional<QDir> outputFolderArgument(int argc, char **argv, int arguments, const char *usage);

// Saves image as path and prints the path; says why on stderr and returns false when it cannot.
bool saveImage(const QImage &image, const QString &path);

// For the tools that render without a display: the offscreen platform unless one is named, and the
// software renderer. Call before the application object exists.
void useOffscreenRendering();

// The dark palette of the island's controls.
QPalette islandDarkPalette();

// A plain desktop wallpaper: a blue diagonal gradient.
void paintDesktopBackdrop(QPainter &painter, const QRect &area);
QImage desktopBackdrop(const QSize &size);

// Puts view on a black window with margin on every side and sizes window and view to what the
// view's layouts settle on over the given number of polish passes (offscreen rendering).
void hostOnBlack(QQuickWindow &window, QQuickItem &view, int margin, int passes);

// Hosts one panel the way the island does: a fixed width, its natural height, a black background.
class PanelWindow {
public:
    static constexpr int margin = 18;

    // Creates the component at url with the given initial properties into a window width wide.
    bool load(QQmlEngine &engine, const QUrl &url, int width, const QVariantMap &properties = {});
    // The same for QML given as text.
    bool loadData(QQmlEngine &engine, const QByteArray &qml, const QUrl &url, int width);

    // Lets the panel settle, fits the window to its height and saves it as out/name.
    bool save(const QDir &out, const QString &name);

    QQuickItem *panel() const { return m_panel.get(); }
    QQuickWindow &window() { return m_window; }
    void releasePanel() { m_panel.reset(); }

    // How long the panel settles before and after the window is fitted to it.
    int settleMs = 150;
    // Also give the panel item its natural height (for panels that lay out to their own height).
    bool fitPanelHeight = false;

private:
    bool host(QQmlComponent &component, QObject *created, int width);

    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_panel;
};

} // namespace ScreenshotSupport
