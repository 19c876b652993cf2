// controls-gallery [output folder]: draws the settings controls once with a light and once with a
// dark palette and writes gallery-light.png and gallery-dark.png. Runs offscreen.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextStream>

#include <memory>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    QTextStream err(stderr);
    if (!output.exists() && !QDir().mkpath(output.absolutePath())) {
        err << "Cannot create " << output.absolutePath() << "\n";
        return 1;
    }

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/gallery/Gallery.qml")));
    if (!component.isReady()) {
        err << component.errorString();
        return 1;
    }

    QQuickWindow window;
    std::unique_ptr<QQuickItem> gallery(qobject_cast<QQuickItem *>(component.create()));
    if (!gallery) {
        err << component.errorString();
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
        const QImage image = window.grabWindow();
        const QString path = output.filePath(dark ? QStringLiteral("gallery-dark.png") : QStringLiteral("gallery-light.png"));
        if (image.isNull() || !image.save(path)) {
            err << "Could not write " << path << "\n";
            return 1;
        }
        QTextStream(stdout) << path << "\n";
    }
    return 0;
}
