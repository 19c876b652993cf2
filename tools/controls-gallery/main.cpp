// controls-gallery [output folder]: draws the settings controls once with a light and once with a
// dark palette and writes gallery-light.png and gallery-dark.png. Runs offscreen.
#include "ScreenshotSupport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <cstdio>
#include <memory>

using namespace ScreenshotSupport;

namespace {

QPalette paletteFor(bool dark)
{
    QPalette palette;
    const QColor window = dark ? QColor(30, 30, 32) : QColor(236, 236, 238);
    const QColor text = dark ? QColor(235, 235, 235) : QColor(20, 20, 20);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenRendering();
    QGuiApplication app(argc, argv);
    const std::optional<QDir> output = outputFolder(argc > 1 ? argv[1] : nullptr);
    if (!output)
        return 1;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }

    QQuickWindow window;
    std::unique_ptr<QQuickItem> gallery(qobject_cast<QQuickItem *>(component.create()));
    if (!gallery) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    gallery->setParentItem(window.contentItem());
    window.resize(int(gallery->implicitWidth()), int(gallery->implicitHeight()));
    gallery->setSize(window.size());
    window.show();

    for (const bool dark : {false, true}) {
        QGuiApplication::setPalette(paletteFor(dark));
        window.setColor(paletteFor(dark).color(QPalette::Window));
        QCoreApplication::processEvents();
        const QString name = dark ? QStringLiteral("gallery-dark.png") : QStringLiteral("gallery-light.png");
        if (!saveImage(window.grabWindow(), output->filePath(name)))
            return 1;
    }
    return 0;
}
