#include "BrimletSettings.h"
#include "FaceRecognitionPipeline.h"
#include "PlatformInfo.h"

#include <QApplication>
#include <QQmlApplicationEngine>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Without a display Qt would abort; say so in one line instead.
    if (!PlatformInfo::hasDisplay()) {
        std::fprintf(stderr, "brimlet: no display found (set DISPLAY or WAYLAND_DISPLAY)\n");
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brimlet"));
    QApplication::setOrganizationDomain(QStringLiteral("app.fenwold.brimlet"));
    // A menu-bar accessory: closing windows never quits; the status menu does.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every recognition pipeline picks faces at the width the settings ask for.
    FaceRecognitionPipeline::followMinimumFaceWidth(*BrimletSettings::shared());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/App/Main.qml")));
    return app.exec();
}
