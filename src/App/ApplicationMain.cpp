#include "ApplicationLoader.h"
#include "AutomationListing.h"
#include "BrimletApp.h"
#include "CommandLine.h"
#include "InstanceChannel.h"
#include "MainLoopWakeLog.h"
#include "TerminalNoise.h"

#include "BrimletFonts.h"
#include "BrimletSettings.h"
#include "DefaultsStore.h"
#include "FaceRecognitionPipeline.h"
#include "PlatformInfo.h"
#include "ProcessPrivacy.h"
#include "QtMoviePlayer.h"
#include "SafeFileWriter.h"
#include "SecureCredentialManager.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void forwardSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the application quits as through its "Quit" item.
void quitOnTerminationSignals(QCoreApplication &app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

// The application, loaded by the `brimlet` program: the one name its library exports.
extern "C" int brimlet_application_main(int argc, char **argv, const ClaimedStart *claimed)
{
    if (const std::optional<int> answered = CommandLine::answerWithoutStarting(argc, argv))
        return *answered;
    // Before any secret is read: the session key, the password and the face profile stay out of
    // core files. The process stays dumpable, so the portal and KWin can still tell who it is.
    if (!ProcessPrivacy::forbidCoreDumps())
        std::fprintf(stderr, "brimlet: core dumps could not be switched off\n");
    // A file-size limit makes a settings write fail (and the failure shown), not end the program.
    SafeFileWriter::reportFileSizeLimitAsFailure();
    // Without a display Qt would abort; say so in one line instead.
    if (!PlatformInfo::hasDisplay()) {
        std::fprintf(stderr, "brimlet: no display found (set DISPLAY or WAYLAND_DISPLAY)\n");
        return 1;
    }
    // A second start hands over to the running Brimlet before anything of the GUI is built: no
    // application object, display connection or platform theme. Qt's own options are known only to
    // the application object, so a start given them decides once that is made.
    InstanceChannel channel(claimed ? QFile::decodeName(claimed->folder) : InstanceChannel::defaultFolder());
    std::optional<InstanceChannel::Start> decided;
    // --island and --settings (the desktop entry's actions) ask for their command; a plain start
    // brings the running Brimlet forward.
    InstanceChannel::Request request = InstanceChannel::Request::reopen;
    if (claimed) {
        // The program decided before it loaded this library and holds the lock for it.
        channel.adopt(claimed->held);
        request = claimed->request;
        decided = InstanceChannel::Start::first;
    } else if (CommandLine::hasOnlyOwnOptions(argc, argv)) {
        request = CommandLine::request(argc, argv);
        decided = channel.claim(request);
        if (const std::optional<int> ended = endOfStart(*decided, channel.problem().toStdString()))
            return *ended;
    }

    const PlatformInfo::QtPlatformChoice platform = PlatformInfo::qtPlatformForSession(PlatformInfo::hasQtWaylandPlugin());
    if (!platform.notice.isEmpty())
        std::fprintf(stderr, "brimlet: %s\n", qPrintable(platform.notice));
    if (platform.fatal)
        return 1;
    const std::optional<QByteArray> requestedPlatform =
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? std::optional(qgetenv("QT_QPA_PLATFORM")) : std::nullopt;
    if (!platform.platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.platform);
    if (!PlatformInfo::canReachDisplay()) {
        std::fprintf(stderr, "brimlet: the display \"%s\" cannot be reached\n",
                     qEnvironmentVariableIsEmpty("DISPLAY") ? qPrintable(qEnvironmentVariable("WAYLAND_DISPLAY"))
                                                             : qPrintable(qEnvironmentVariable("DISPLAY")));
        return 1;
    }

    // Off the terminal unless QT_LOGGING_RULES asks for them: the media plugin's debug lines, which
    // it logs without a category (its codec list and hardware-decoder probes), and our own
    // information lines, which the platform's log keeps only on request.
    TerminalNoise::keepOffTheTerminal();
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\napp.fenwold.brimlet.*.info=false"));

    // The media backend is chosen once per process, by the first camera or player made: the scan
    // movies need the FFmpeg one.
    QtMoviePlayer::preferFfmpegBackend();
    QApplication app(argc, argv);
    // The choice is this process's: programs it starts pick their own platform as before.
    if (requestedPlatform)
        qputenv("QT_QPA_PLATFORM", *requestedPlatform);
    else
        qunsetenv("QT_QPA_PLATFORM");
    QApplication::setApplicationName(QStringLiteral("Brimlet"));
    QApplication::setOrganizationDomain(QStringLiteral("app.fenwold.brimlet"));
    QApplication::setDesktopFileName(QStringLiteral("app.fenwold.brimlet"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/brimlet/appicon.svg")));
    if (!CommandLine::accepts(app))
        return 1;
    // A tray accessory: closing windows never quits; the tray menu does.
    QApplication::setQuitOnLastWindowClosed(false);
    BrimletFonts::useInterfaceFontByDefault();

    if (!decided) {
        request = CommandLine::request(app);
        decided = channel.claim(request);
        if (const std::optional<int> ended = endOfStart(*decided, channel.problem().toStdString()))
            return *ended;
    }
    if (!channel.serve()) {
        std::fprintf(stderr, "brimlet: %s\n", qPrintable(channel.problem()));
        return 1;
    }
    quitOnTerminationSignals(app);
    const std::unique_ptr<QObject> wakeLog = MainLoopWakeLog::startIfAsked(app);
    if (AutomationListing::isEnabled())
        channel.setDescriber(&AutomationListing::describeVisibleWindows);

    // Every recognition pipeline picks faces at the width the settings ask for.
    FaceRecognitionPipeline::followMinimumFaceWidth(*BrimletSettings::shared());

    BrimletApp brimlet;
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/App/Main.qml")));
    brimlet.launch(channel, request);
    const int status = app.exec();
    // Keyring calls still under way end now: the end of the process never waits for the keyring.
    SecureCredentialManager::shared().stopKeyring();
    // Changes still waiting for their batched write, and those a failed write left, are written now;
    // what cannot be (a full disk) is said, and the run does not end as a success.
    const QStringList unsaved = DefaultsStore::flushAll();
    if (!unsaved.isEmpty()) {
        std::fprintf(stderr, "brimlet: changes made before quitting could not be saved (%s)\n",
                     qPrintable(unsaved.join(QStringLiteral("; "))));
        return status != 0 ? status : 1;
    }
    return status;
}
