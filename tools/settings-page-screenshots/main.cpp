// settings-page-screenshots <output folder> <light|dark>: shows the settings window over fake
// stores with a made-up enrolment, opens the Face, Password, Camera and Recognition pages in their
// main states and saves each as a PNG. Needs a real X server (see take-screenshots.sh).
#include "FakeSettingsEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

FaceIdentity person(const QString &name, QList<std::optional<float>> qualities, bool enabled, const QString &model)
{
    FaceIdentity identity;
    identity.name = name;
    identity.isEnabled = enabled;
    identity.modelIdentifier = model;
    for (const auto &quality : qualities) {
        FaceSample sample;
        sample.embedding = std::vector<float>(512, 0.1f);
        sample.quality = quality;
        identity.samples.append(sample);
    }
    return identity;
}

QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = find(child, name))
            return found;
    return nullptr;
}

QPalette palette(bool dark)
{
    QPalette colors;
    if (dark) {
        colors.setColor(QPalette::Window, QColor(0x1e, 0x1e, 0x20));
        colors.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        colors.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2c));
        colors.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        colors.setColor(QPalette::Button, QColor(0x33, 0x33, 0x35));
        colors.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    }
    return colors;
}

struct Shot {
    const char *name;
    const char *tab;
    std::function<void(FakeSettingsEnvironment &)> before;    // the stores before the page opens
    std::function<void(FakeSettingsEnvironment &, QQuickItem *)> after;  // what is pressed on it
};

void press(QQuickItem *root, const char *name)
{
    if (QQuickItem *button = find(root, QString::fromLatin1(name)))
        QMetaObject::invokeMethod(button, "clicked");
    else
        std::fprintf(stderr, "settings-page-screenshots: no %s\n", name);
}

void enrolTwo(FakeSettingsEnvironment &env)
{
    env.enrol({person(QStringLiteral("Ada"), {0.3f, 0.45f, 0.9f, 0.8f, 0.7f, 0.95f, 0.6f, 0.55f, std::nullopt}, true,
                      env.modelIdentifier),
               person(QStringLiteral("Ada with glasses"), {0.9f, 0.92f, 0.88f}, false, QStringLiteral("vision-feature-print"))});
    env.vault.setUnlocked(true);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: settings-page-screenshots <output folder> <light|dark>\n");
        return 2;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    const bool dark = QByteArray(argv[2]) == "dark";
    QApplication::setPalette(palette(dark));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    BrimletSettings &settings = *BrimletSettings::shared();
    settings.setHasCompletedOnboarding(true);

    const Shot shots[] = {
        {"face-locked", "yourFace", [](FakeSettingsEnvironment &) {}, nullptr},
        {"face-locked-key-failure", "yourFace",
         [](FakeSettingsEnvironment &env) {
             env.secrets.put(SecretItems::service, SecureCredentialManager::sessionKeyAccount, "short");
         },
         [](FakeSettingsEnvironment &, QQuickItem *root) { press(root, "unlockButton"); }},
        {"face-unreadable", "yourFace",
         [](FakeSettingsEnvironment &env) {
             env.enrol({});
             QFile file(env.faceFiles.fileURL());
             if (file.open(QIODevice::WriteOnly))
                 file.write("not a sealed profile");
         },
         nullptr},
        {"face-not-enrolled", "yourFace", [](FakeSettingsEnvironment &env) { env.enrol({}); }, nullptr},
        {"face-enrolled", "yourFace", enrolTwo, nullptr},
        {"password-none", "password", [](FakeSettingsEnvironment &env) { env.vault.setHasPassword(false); }, nullptr},
        {"password-locked", "password", [](FakeSettingsEnvironment &env) { env.vault.setUnlockError(QStringLiteral("Keyring item had an unexpected format."), true); },
         [](FakeSettingsEnvironment &, QQuickItem *root) { press(root, "unlockButton"); }},
        {"password-unlocked", "password", enrolTwo, nullptr},
        {"password-refused", "password",
         [](FakeSettingsEnvironment &env) {
             enrolTwo(env);
             // A locker that stays up after Return refused the stored password.
             env.lockState.setLockedSilently(true);
             env.poc.injectStoredPassword(true, [](bool) {});
             QCoreApplication::processEvents();
         },
         nullptr},
        {"camera-unlocked", "camera",
         [](FakeSettingsEnvironment &env) {
             env.vault.setUnlocked(true);
             env.cameraDevices = {{QStringLiteral("/dev/video0"), QStringLiteral("Integrated Camera"), true},
                                  {QStringLiteral("/dev/video2"), QStringLiteral("USB Camera"), false}};
             BrimletSettings::shared()->setExternalDisplayCameraID(QStringLiteral("/dev/video2"));
         },
         nullptr},
        {"camera-preview-denied", "camera",
         [](FakeSettingsEnvironment &env) {
             env.vault.setUnlocked(true);
             env.cameraStatus = CameraAuthorizationStatus::denied;
         },
         [](FakeSettingsEnvironment &, QQuickItem *root) { press(root, "showPreviewButton"); }},
        {"recognition-unlocked", "recognition", [](FakeSettingsEnvironment &env) { env.vault.setUnlocked(true); }, nullptr},
        {"recognition-liveness-off", "recognition",
         [](FakeSettingsEnvironment &env) {
             env.vault.setUnlocked(true);
             BrimletSettings::shared()->setLivenessChecksEnabled(false);
         },
         nullptr},
    };

    for (const Shot &shot : shots) {
        FakeSettingsEnvironment environment(settings);
        environment.makeCoordinator();
        settings.setLivenessChecksEnabled(true);
        settings.setExternalDisplayCameraID(QString());
        shot.before(environment);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/SettingsWindow/SettingsWindow.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("environment"), QVariant::fromValue<QObject *>(&environment)}}));
        auto *window = qobject_cast<QQuickWindow *>(object.get());
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return 1;
        QObject *windowModel = window->property("windowModel").value<QObject *>();
        QMetaObject::invokeMethod(windowModel, "select", Q_ARG(QString, QString::fromLatin1(shot.tab)));
        QTest::qWait(150);
        if (shot.after)
            shot.after(environment, window->contentItem());
        // Past the state cross-fade.
        QTest::qWait(600);
        const QString file = out.filePath(QStringLiteral("settings-%1-%2.png").arg(QLatin1String(shot.name), QLatin1String(argv[2])));
        if (!window->grabWindow().save(file)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(file));
            return 1;
        }
        std::printf("saved %s\n", qPrintable(file));
    }
    return 0;
}
