#include "ScreenshotSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include <cstdio>

namespace ScreenshotSupport {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

std::optional<QDir> outputFolder(const char *name)
{
    const QDir folder(name ? QString::fromLocal8Bit(name) : QDir::currentPath());
    if (!folder.exists() && !QDir().mkpath(folder.absolutePath())) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder.absolutePath()));
        return std::nullopt;
    }
    return folder;
}

std::optional<QDir> outputFolderArgument(int argc, char **argv, int arguments, const char *usage)
{
    if (argc != arguments + 1) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return std::nullopt;
    }
    return outputFolder(argv[1]);
}

bool saveImage(const QImage &image, const QString &path)
{
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void useOffscreenRendering()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

QPalette islandDarkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0, 0, 0));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(28, 28, 30));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::Button, QColor(44, 44, 46));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 145));
    palette.setColor(QPalette::Highlight, QColor(52, 153, 255));
    return palette;
}

void paintDesktopBackdrop(QPainter &painter, const QRect &area)
{
    QLinearGradient gradient(area.topLeft(), area.bottomRight() + QPoint(1, 1));
    gradient.setColorAt(0, QColor(0x4b, 0x6c, 0xb7));
    gradient.setColorAt(1, QColor(0x18, 0x28, 0x48));
    painter.fillRect(area, gradient);
}

QImage desktopBackdrop(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    paintDesktopBackdrop(painter, QRect(QPoint(0, 0), size));
    painter.end();
    return image;
}

void hostOnBlack(QQuickWindow &window, QQuickItem &view, int margin, int passes)
{
    window.setColor(Qt::black);  // the island is black
    view.setParentItem(window.contentItem());
    view.setPosition(QPointF(margin, margin));
    window.resize(int(view.width()) + 2 * margin, 900);
    window.show();
    // Layouts settle over a few polish passes; size the window to what they settle on.
    for (int pass = 0; pass < passes; ++pass) {
        QCoreApplication::processEvents();
        window.resize(int(view.width()) + 2 * margin, int(view.implicitHeight()) + 2 * margin);
        view.setHeight(view.implicitHeight());
    }
}

bool PanelWindow::load(QQmlEngine &engine, const QUrl &url, int width, const QVariantMap &properties)
{
    QQmlComponent component(&engine, url);
    return host(component, component.createWithInitialProperties(properties), width);
}

bool PanelWindow::loadData(QQmlEngine &engine, const QByteArray &qml, const QUrl &url, int width)
{
    QQmlComponent component(&engine);
    component.setData(qml, url);
    return host(component, component.create(), width);
}

bool PanelWindow::host(QQmlComponent &component, QObject *created, int width)
{
    m_panel.reset(qobject_cast<QQuickItem *>(created));
    if (!m_panel) {
        delete created;
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    m_window.setColor(Qt::black);
    m_panel->setParentItem(m_window.contentItem());
    m_panel->setPosition(QPointF(margin, margin));
    m_panel->setWidth(width - 2 * margin);
    m_window.resize(width, 200);
    m_window.show();
    return true;
}

bool PanelWindow::save(const QDir &out, const QString &name)
{
    settle(settleMs);
    if (fitPanelHeight)
        m_panel->setHeight(m_panel->implicitHeight());
    m_window.resize(m_window.width(), int(m_panel->implicitHeight()) + 2 * margin);
    settle(settleMs);
    return saveImage(m_window.grabWindow(), out.filePath(name));
}

} // namespace ScreenshotSupport
