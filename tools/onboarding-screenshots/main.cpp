// Drives a first-run flow (over the test fakes) through every step inside the real notch panel
// and saves the top of the panel as PNG files, then the guidance sweep over a desktop. Needs a
// real X server (see take-screenshots.sh). Usage: onboarding-screenshots <output folder> notch|pill

#include "OnboardingRig.h"

#include "BrimletFonts.h"
#include "EnrollmentDirectionSweepItem.h"
#include "NotchPictureRig.h"
#include "ScreenshotSupport.h"

#include <QApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QScreen>

using namespace std::chrono_literals;
using namespace ScreenshotSupport;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> out = outputFolderArgument(argc, argv, 2, "onboarding-screenshots <output folder> notch|pill");
    if (!out)
        return 1;
    BrimletFonts::ensureLoaded();
    const QString style = QString::fromLocal8Bit(argv[2]);

    // The model belongs to the application object, so it outlives the panel's view that binds to it.
    NotchPictureRig notch(style == QLatin1String("notch"), &app);
    NotchOverlayController &overlay = notch.overlay;

    // The flow over fakes; a face photo stands in for the camera.
    OnboardingRig rig;
    rig.keys.setMayPostInput(true);
    rig.cameras = {CameraSourceDevice{QStringLiteral("usb-0001"), QStringLiteral("Integrated Webcam"), true}};
    const QImage face(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/John_Salley/000179_02159509.jpg"));
    auto flow = rig.make();
    flow->capture().setPendingName(QStringLiteral("Ada Lovelace"));

    int failures = 0;
    auto save = [&](const QString &name) {
        const QImage image = notch.grabPanelTop(420);
        if (image.isNull()) {
            ++failures;
            return image;
        }
        if (!saveImage(image, out->filePath(style + QStringLiteral("-onboarding-") + name + QStringLiteral(".png"))))
            ++failures;
        return image;
    };

    overlay.presentOnboarding(flow.get());
    settle(1500);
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
            flow->navigator().resumeAt(row.step);
        else
            flow->navigator().setStep(row.step);
        rig.clock.advance(1s);  // the permission poll
        settle(1200);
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
    settle(1200);
    const QImage enroll = save(QStringLiteral("6-enroll"));
    for (EnrollmentPose pose : {EnrollmentPose::top, EnrollmentPose::topRight, EnrollmentPose::right,
                                EnrollmentPose::bottomRight, EnrollmentPose::bottom, EnrollmentPose::bottomLeft})
        rig.holdUntilPoseDone(*flow, faceFor(pose));
    rig.clock.advance(1s);
    settle(1200);
    save(QStringLiteral("7-enroll-done"));

    flow->navigator().setStep(OnboardingStep::name);
    settle(1200);
    save(QStringLiteral("8-name"));
    flow->navigator().setStep(OnboardingStep::password);
    settle(1200);
    save(QStringLiteral("9-password"));
    flow->navigator().setStep(OnboardingStep::complete);
    settle(1200);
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
        settle(600);
        QImage desktop = desktopBackdrop(screen.size());
        QPainter painter(&desktop);
        painter.drawImage(0, 0, sweepWindow.grabWindow());
        if (NotchWindow *panel = notch.panel())
            painter.drawImage(int(panel->frame().x()) - screen.x(), int(panel->frame().y()) - screen.y(), enroll);
        painter.end();
        if (!saveImage(desktop, out->filePath(QStringLiteral("sweep-over-desktop.png"))))
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
