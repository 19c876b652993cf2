// Drives a first-run flow (over the test fakes) through every step inside the real notch panel
// and saves the top of the panel as PNG files, then the guidance sweep over a desktop. Needs a
// real X server (see take-screenshots.sh). Usage: onboarding-screenshots <output folder> notch|pill

#include "OnboardingRig.h"

#include "EnrollmentDirectionSweepItem.h"
#include "NotchOverlayController.h"
#include "NotchOverlayViewModel.h"
#include "NotchWindowController.h"
#include "NotificationGlowManager.h"
#include "QuickNotchWindowBackend.h"

#include "BrimletFonts.h"
#include "LockStateSource.h"
#include "NotificationWatcher.h"
#include "QtScreenCatalog.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

// The first real screen, optionally given a camera housing in its top centre.
class ToolScreens : public ScreenCatalog {
public:
    explicit ToolScreens(bool notched)
        : m_notched(notched)
    {
    }
    QList<ScreenInfo> screens() const override
    {
        QList<ScreenInfo> all = QtScreenCatalog::shared()->screens();
        if (m_notched && !all.isEmpty()) {
            ScreenInfo &main = all.first();
            const qreal housing = 200;
            const QRectF f = main.frame;
            main.safeAreaTopInset = 32;
            main.auxiliaryTopLeftArea = QRectF(f.left(), f.top(), (f.width() - housing) / 2, 32);
            main.auxiliaryTopRightArea = QRectF(f.center().x() + housing / 2, f.top(), (f.width() - housing) / 2, 32);
        }
        return all;
    }

private:
    bool m_notched;
};

class QuietWatcher : public NotificationWatcher {
public:
    void start() override {}
    void stop() override {}
    bool isRunning() const override { return true; }
};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QImage wallpaper(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x4b, 0x6c, 0xb7));
    gradient.setColorAt(1, QColor(0x18, 0x28, 0x48));
    painter.fillRect(QRect(QPoint(0, 0), size), gradient);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: onboarding-screenshots <output folder> notch|pill\n");
        return 1;
    }
    BrimletFonts::ensureLoaded();
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString style = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);

    DefaultsStore defaults;
    BrimletSettings settings(defaults);
    ToolScreens screens(style == QLatin1String("notch"));
    QuickNotchWindowBackend backend;
    NotchWindowController window(backend, screens, *LockStateSource::shared(), settings, Scheduler::shared());
    NotchOverlayController overlay(window, Scheduler::shared(), settings, screens, *LockStateSource::shared());
    QuietWatcher watcher;
    NotificationGlowManager glow(Scheduler::shared(), defaults, watcher);
    glow.ensureWindowVisibleForGlow = [&overlay] { overlay.ensureWindowVisibleForGlow(); };
    overlay.isGlowActive = [&glow] { return glow.isGlowActive(); };
    auto *model = new NotchOverlayViewModel(overlay, glow, settings, *LockStateSource::shared(), Scheduler::shared(), &app);
    backend.setController(&overlay);
    backend.setViewModel(model);

    // The flow over fakes; a face photo stands in for the camera.
    OnboardingRig rig;
    rig.keys.setMayPostInput(true);
    rig.cameras = {CameraSourceDevice{QStringLiteral("usb-0001"), QStringLiteral("Integrated Webcam"), true}};
    const QImage face(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/John_Salley/000179_02159509.jpg"));
    auto flow = rig.make();
    flow->setPendingName(QStringLiteral("Ada Lovelace"));

    int failures = 0;
    auto save = [&](const QString &name) {
        auto *panel = dynamic_cast<NotchWindow *>(window.panel());
        if (!panel) {
            ++failures;
            return QImage();
        }
        const QImage image = panel->grabWindow().copy(0, 0, panel->width(), 420);
        const QString path = QDir(outDir).filePath(style + QStringLiteral("-onboarding-") + name + QStringLiteral(".png"));
        if (!image.save(path))
            ++failures;
        std::printf("%s\n", qPrintable(path));
        return image;
    };

    overlay.presentOnboarding(flow.get());
    wait(1500);
    save(QStringLiteral("1-intro"));
    const struct {
        OnboardingStep step;
        const char *name;
    } plainSteps[] = {
        {OnboardingStep::permissions, "2-permissions"},
        {OnboardingStep::securityNotice, "3-security-notice"},
        {OnboardingStep::preSetup, "4-pre-setup"},
        {OnboardingStep::selectCamera, "5-select-camera"},
    };
    for (const auto &row : plainSteps) {
        if (row.step == OnboardingStep::permissions)
            flow->resumeAt(row.step);
        else
            flow->setStep(row.step);
        rig.clock.advance(1s);  // the permission poll
        wait(1200);
        save(QString::fromLatin1(row.name));
    }

    // The capture: three poses done, the head turning towards the fourth.
    flow->advance();
    rig.camera->setImages({face});
    rig.clock.advance(1500ms);
    for (EnrollmentPose pose : {EnrollmentPose::center, EnrollmentPose::left, EnrollmentPose::topLeft})
        rig.holdUntilPoseDone(*flow, faceFor(pose));
    rig.feed(readyFace(0.0f, -0.12f));
    rig.clock.advance(100ms);
    wait(1200);
    const QImage enroll = save(QStringLiteral("6-enroll"));
    for (EnrollmentPose pose : {EnrollmentPose::top, EnrollmentPose::topRight, EnrollmentPose::right,
                                EnrollmentPose::bottomRight, EnrollmentPose::bottom, EnrollmentPose::bottomLeft})
        rig.holdUntilPoseDone(*flow, faceFor(pose));
    rig.clock.advance(1s);
    wait(1200);
    save(QStringLiteral("7-enroll-done"));

    flow->setStep(OnboardingStep::name);
    wait(1200);
    save(QStringLiteral("8-name"));
    flow->setStep(OnboardingStep::password);
    wait(1200);
    save(QStringLiteral("9-password"));
    flow->setStep(OnboardingStep::complete);
    wait(1200);
    save(QStringLiteral("10-complete"));

    // The guidance sweep over a desktop: the translucent sweep drawn over a wallpaper (an X server
    // without a compositor cannot show translucency itself), the notch panel on top.
    if (style == QLatin1String("notch")) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QQuickWindow sweepWindow;
        sweepWindow.setColor(Qt::transparent);
        sweepWindow.setGeometry(screen);
        auto *sweep = new EnrollmentDirectionSweepItem(sweepWindow.contentItem());
        sweep->setSize(screen.size());
        sweep->setDirection(QStringLiteral("right"));
        sweep->setElapsed(0.62);
        sweepWindow.show();
        wait(600);
        QImage desktop = wallpaper(screen.size());
        QPainter painter(&desktop);
        painter.drawImage(0, 0, sweepWindow.grabWindow());
        if (auto *panel = dynamic_cast<NotchWindow *>(window.panel()))
            painter.drawImage(panel->x() - screen.x(), panel->y() - screen.y(), enroll);
        painter.end();
        const QString path = QDir(outDir).filePath(QStringLiteral("sweep-over-desktop.png"));
        if (!desktop.save(path))
            ++failures;
        std::printf("%s\n", qPrintable(path));
    }
    return failures == 0 ? 0 : 1;
}
