#include "AtSpiAccessibilityTree.h"
#include "BrowserCallAccessibility.h"
#include "CallApps.h"
#include "RealBrowser.h"
#include "CallDetectionStore.h"
#include "DesktopCallProbe.h"
#include "FakeCallProbe.h"

#include "DefaultsStore.h"
#include "FakeAccessibilityTree.h"
#include "FakeRunningProcessList.h"
#include "ManualClock.h"
#include "RunningProcessList.h"
#include "Scheduler.h"
#include "TestWait.h"
#include "WorkerGate.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QProcessEnvironment>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString chrome = u"com.google.Chrome"_s;

} // namespace

TEST(CallApps, browserWindowTitlesNameTheirMeetingTabs)
{
    struct Row {
        const char *windowTitle;
        const char *tabTitle;  // empty: no tab
        const char *address;
        const char *service;   // empty: the tab is no meeting
    } rows[] = {
        {"Meet - abc-defg-hij - Google Chrome", "Meet - abc-defg-hij", "https://meet.google.com/abc-defg-hij", "Google Meet"},
        {"Meet \u2013 xyz-wxyz-xyz - Brave", "Meet \u2013 xyz-wxyz-xyz", "https://meet.google.com/xyz-wxyz-xyz", "Google Meet"},
        {"Google Meet - Google Chrome", "", "", ""},
        {"Zoom Meeting - Chromium", "Zoom Meeting", "https://zoom.us/wc/", "Zoom"},
        {"Meet - abc-defg-hij \u2014 Mozilla Firefox", "Meet - abc-defg-hij", "https://meet.google.com/abc-defg-hij", "Google Meet"},
        {"Zoom Meeting \u2014 Mozilla Firefox ESR", "Zoom Meeting", "https://zoom.us/wc/", "Zoom"},
        {"Meeting with Jane Doe | Microsoft Teams - Microsoft\u200B Edge", "Meeting with Jane Doe | Microsoft Teams",
         "https://teams.microsoft.com/l/meetup-join/", "Microsoft Teams"},
        {"Calendar | Microsoft Teams - Google Chrome", "", "", ""},
        {"Webex Meeting - Opera", "Webex Meeting", "https://webex.com/meet/", "Webex"},
        {"WhatsApp - Google Chrome", "WhatsApp", "https://web.whatsapp.com/", ""},
        {"Telegram Web - Google Chrome", "Telegram Web", "https://web.telegram.org/", ""},
        {"Inbox (3) - mail - Google Chrome", "", "", ""},
        {"", "", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.windowTitle);
        const std::optional<CallBrowserTab> tab = CallApps::tabFromWindowTitle(QString::fromUtf8(row.windowTitle));
        ASSERT_EQ(tab.has_value(), *row.tabTitle != 0);
        if (!tab)
            continue;
        EXPECT_EQ(tab->title, QString::fromUtf8(row.tabTitle));
        EXPECT_EQ(tab->url, QString::fromUtf8(row.address));
        const std::optional<BrowserCallInfo> meeting = CallApps::meetingFor(*tab, chrome);
        EXPECT_EQ(meeting ? meeting->appName : QString(), QString::fromUtf8(row.service));
    }
}

// Debian's own browsers by the names their programs really have.
TEST(CallApps, debiansBrowsersAreKnownByTheirProgramNames)
{
    const std::pair<const char *, const char *> rows[] = {
        {"chromium", "org.chromium.Chromium"}, {"firefox-esr", "org.mozilla.firefox"},
        {"firefox", "org.mozilla.firefox"},    {"chrome", "com.google.Chrome"},
        {"chromium-helper", ""},
    };
    for (const auto &[program, id] : rows) {
        SCOPED_TRACE(program);
        EXPECT_EQ(CallApps::appIdForExecutable(QString::fromUtf8(program)), QString::fromUtf8(id));
        if (*id) {
            EXPECT_NE(CallApps::browser(QString::fromUtf8(id)), nullptr);
        }
    }
}

// The probe's part on its own: only a recording browser's titles become tabs.
TEST(DesktopCallProbe, onlyTheBrowsersThatRecordHaveTabs)
{
    const QHash<qint64, QString> appOfPid{{10, chrome}, {20, u"com.brave.Browser"_s}, {30, u"us.zoom.xos"_s}};
    // Chrome records from a helper of its own program; the helper's process id is no window's.
    const QStringList recording = DesktopCallProbe::recordingAppIds(
        {CallRecordingClient{77, u"chrome"_s}, CallRecordingClient{30, u"zoom-helper"_s}, CallRecordingClient{5, u"arecord"_s}},
        appOfPid);
    EXPECT_EQ(recording, (QStringList{chrome, u"us.zoom.xos"_s}));

    CallSnapshot snapshot;
    snapshot.recordingAppIds = recording;
    snapshot.windows = {CallWindow{1, 10, chrome, u"Meet - abc-defg-hij - Google Chrome"_s},
                        CallWindow{2, 20, u"com.brave.Browser"_s, u"Meet - qrs-tuvw-xyz - Brave"_s},
                        CallWindow{3, 30, u"us.zoom.xos"_s, u"Zoom Meeting"_s}};
    DesktopCallProbe::addBrowserTabs(snapshot);
    EXPECT_EQ(snapshot.browserTabs.keys(), QList<QString>{chrome});
    ASSERT_EQ(snapshot.browserTabs.value(chrome).size(), 1);
    EXPECT_EQ(snapshot.browserTabs.value(chrome).first().url, u"https://meet.google.com/abc-defg-hij"_s);
}

// The probe's owner lets go of the probe, the tree and the process list while the worker is still
// in a leave-button search through the tree (nothing waits for the worker): the worker keeps both
// until its request has ended, and then lets go of them.
TEST(DesktopCallProbe, aRequestUnderWayKeepsTheTreeAndTheProcessListItUses)
{
    // Holds the worker in its first question to the tree until the gate opens.
    class HeldTree final : public FakeAccessibilityTree {
    public:
        explicit HeldTree(std::shared_ptr<WorkerGate> gate)
            : m_gate(std::move(gate))
        {
        }
        bool isProcessTrusted(int waitMs) override
        {
            m_gate->hold();
            return FakeAccessibilityTree::isProcessTrusted(waitMs);
        }

    private:
        std::shared_ptr<WorkerGate> m_gate;
    };
    const auto gate = std::make_shared<WorkerGate>();
    // Never leaves the worker held, whatever fails.
    const auto openAtEnd = qScopeGuard([&] { gate->open(); });
    std::weak_ptr<HeldTree> tree;
    std::weak_ptr<FakeRunningProcessList> processes;
    QObject context;
    bool answered = false;
    {
        const auto ownTree = std::make_shared<HeldTree>(gate);
        const auto ownProcesses = std::make_shared<FakeRunningProcessList>();
        tree = ownTree;
        processes = ownProcesses;
        auto probe = std::make_unique<DesktopCallProbe>(DesktopCallProbe::Services{ownProcesses, false, {}, ownTree});
        probe->pressLeaveButton(chrome, u"https://meet.google.com/abc-defg-hij"_s, QString(), &context,
                                [&](bool) { answered = true; });
        ASSERT_TRUE(waitUntil([&] { return gate->entered(); }));
    }
    EXPECT_FALSE(tree.expired()) << "the worker holds the tree";
    EXPECT_FALSE(processes.expired()) << "the worker holds the process list";
    gate->open();
    EXPECT_TRUE(waitUntil([&] { return tree.expired() && processes.expired(); })) << "the worker lets go as its request ends";
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered) << "no answer after the probe is gone";
}

// The probe goes once its worker finished a request and before the answer reached the main thread:
// the answer is dropped there. The worker never looks at the answer's context; the probe's own
// thread does, where that context lives.
TEST(DesktopCallProbe, anAnswerOnItsWayWhenTheProbeGoesIsDropped)
{
    // Holds the worker in each request's first question to the tree, one gate a request.
    class GatedTree final : public FakeAccessibilityTree {
    public:
        explicit GatedTree(std::vector<std::shared_ptr<WorkerGate>> gates)
            : m_gates(std::move(gates))
        {
        }
        bool isProcessTrusted(int waitMs) override
        {
            if (m_asked < m_gates.size())
                m_gates[m_asked++]->hold();
            return FakeAccessibilityTree::isProcessTrusted(waitMs);
        }

    private:
        std::vector<std::shared_ptr<WorkerGate>> m_gates;
        std::size_t m_asked = 0;  // on the worker thread only
    };
    const auto first = std::make_shared<WorkerGate>();
    const auto second = std::make_shared<WorkerGate>();
    const auto openAtEnd = qScopeGuard([&] {
        first->open();
        second->open();
    });
    QObject context;
    int answers = 0;
    auto probe = std::make_unique<DesktopCallProbe>(DesktopCallProbe::Services{
        std::make_shared<FakeRunningProcessList>(), false, {}, std::make_shared<GatedTree>(
            std::vector<std::shared_ptr<WorkerGate>>{first, second})});
    for (int i = 0; i < 2; ++i)
        probe->pressLeaveButton(chrome, u"https://meet.google.com/abc-defg-hij"_s, QString(), &context,
                                [&answers](bool) { ++answers; });
    ASSERT_TRUE(waitUntil([&] { return first->entered(); }));
    first->open();
    // The worker began the second request: the first one's answer is on its way here (waited for
    // without running this thread's event loop, which would take it).
    ASSERT_TRUE(second->waitUntilEntered());
    probe.reset();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
}

// A browser holding the microphone is a call application; one that merely runs is not.
TEST(CallDetectionStore, ABrowserRecordingFromTheMicrophoneStartsACall)
{
    struct Row {
        const char *tag;
        QStringList recording;
        QHash<QString, QList<CallBrowserTab>> tabs;
        bool call;
        const char *caller;
        const char *appName;
    } rows[] = {
        {"another program records while a browser runs", {}, {}, false, "", ""},
        {"the browser records, no meeting in its title", {chrome}, {}, true, "Ongoing Call", "Call"},
        {"the browser records a Meet tab", {chrome},
         {{chrome, {CallBrowserTab{u"Meet - abc-defg-hij"_s, u"https://meet.google.com/abc-defg-hij"_s, {}}}}}, true,
         "Google Meet (abc-defg-hij)", "Google Meet"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        ManualClock clock;
        Scheduler scheduler{clock};
        DefaultsStore defaults;
        FakeCallProbe probe;
        probe.snapshot.inputs = QList{CallInputDevice{u"Headset"_s, 1, true}};
        probe.snapshot.runningAppIds = {chrome};
        probe.snapshot.recordingAppIds = row.recording;
        probe.snapshot.browserTabs = row.tabs;
        CallDetectionStore store({scheduler, defaults, probe, nullptr, {}, {}, {}, {u"Sam Owner"_s, u"sam"_s}});
        EXPECT_EQ(store.isCallActive(), row.call);
        if (!row.call)
            continue;
        EXPECT_EQ(store.callerName(), QString::fromUtf8(row.caller));
        EXPECT_EQ(store.activeAppName(), QString::fromUtf8(row.appName));
    }
}

namespace {

// A browser window as a window manager lists it: title, process and the root's client list.
void showBrowserWindow(Display *display, const QByteArray &title, unsigned long pid)
{
    const Window root = DefaultRootWindow(display);
    Window window = XCreateSimpleWindow(display, root, 0, 0, 50, 50, 0, 0, 0);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title.constData()), int(title.size()));
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    XMapWindow(display, window);
    XChangeProperty(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&window), 1);
    XSync(display, False);
}

std::optional<CallSnapshot> readOnce(DesktopCallProbe &probe)
{
    QObject context;
    std::optional<std::optional<CallSnapshot>> answer;
    probe.read(&context, [&](std::optional<CallSnapshot> snapshot) { answer = std::move(snapshot); });
    if (!waitUntil([&] { return answer.has_value(); }))
        return std::nullopt;
    return *answer;
}

} // namespace

// The whole way on a real desktop: a Meet window title on the X server and Chrome recording from
// the microphone on the sound server make a call named after the meeting.
TEST(WebMeetingOnDesktop, aMeetWindowOfARecordingBrowserIsACall)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_DESKTOP"))
        GTEST_SKIP() << "runs under run-on-desktop.sh";
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const auto processes = std::make_shared<FakeRunningProcessList>();
    const qint64 browserPid = processes->start(u"chrome"_s);
    showBrowserWindow(display, "Meet - abc-defg-hij - Google Chrome", static_cast<unsigned long>(browserPid));
    DesktopCallProbe probe({processes});

    std::optional<CallSnapshot> quiet = readOnce(probe);
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->recordingAppIds.isEmpty());
    EXPECT_TRUE(quiet->browserTabs.isEmpty()) << "a browser that does not record is not asked";

    // Chrome's audio helper records, under Chrome's program name.
    QProcess recorder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PULSE_PROP"_s, u"application.process.binary=chrome"_s);
    recorder.setProcessEnvironment(environment);
    recorder.setStandardOutputFile(QProcess::nullDevice());
    recorder.start(u"parec"_s, {u"-d"_s, u"mic1"_s, u"--raw"_s});
    ASSERT_TRUE(recorder.waitForStarted());
    std::optional<CallSnapshot> recording;
    EXPECT_TRUE(waitUntil([&] {
        recording = readOnce(probe);
        return recording && recording->recordingAppIds.contains(chrome);
    }));
    ASSERT_TRUE(recording);
    ASSERT_EQ(recording->browserTabs.value(chrome).size(), 1);
    EXPECT_EQ(recording->browserTabs.value(chrome).first().url, u"https://meet.google.com/abc-defg-hij"_s);

    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
    // The first poll runs at once; its answer comes from the worker thread.
    CallDetectionStore store({scheduler, defaults, probe, nullptr, {}, {}, {}, {u"Sam Owner"_s, u"sam"_s}});
    EXPECT_TRUE(waitUntil([&] { return store.isCallActive(); }));
    EXPECT_EQ(store.callerName(), u"Google Meet (abc-defg-hij)"_s);
    EXPECT_EQ(store.callerNumber(), u"Google Meet Call"_s);
    EXPECT_EQ(store.activeAppName(), u"Google Meet"_s);
    EXPECT_EQ(store.activeBundleID(), chrome);

    // The browser lets go of the microphone: the meeting is over.
    recorder.kill();
    recorder.waitForFinished();
    // One poll a second: each answer is awaited before the next second passes.
    bool ended = false;
    for (int second = 0; second < 10 && !ended; ++second) {
        clock.advance(1s);
        ended = waitUntil([&] { return !store.isCallActive(); }, 1000);
    }
    EXPECT_TRUE(ended);
    XCloseDisplay(display);
}

namespace {

QString appIdOfExecutable(const QString &executable)
{
    return CallApps::appIdForExecutable(executable);
}

struct BrowserDesktop {
    BrowserDesktop()
        : tree(std::make_shared<AtSpiAccessibilityTree>(
              AtSpiAccessibilityTree::Services{QDBusConnection::sessionBus(), appIdOfExecutable}))
        , probe({RunningProcessList::shared(), true, {}, tree})
    {
    }
    // Polls once a second on the manual clock, each answer awaited, until the condition holds; a
    // browser starting on a loaded machine takes its time, so the limit is only against a hang.
    bool pollUntil(const std::function<bool()> &condition, int seconds = 90)
    {
        for (int second = 0; second < seconds; ++second) {
            if (waitUntil(condition, 1000))
                return true;
            clock.advance(1s);
        }
        return condition();
    }
    // Whether the browser lets go of the microphone, read after read; a page leaving on a loaded
    // machine takes its time, so the limit is only against a hang.
    bool stopsRecording(const QString &browser)
    {
        return waitUntil(
            [&] {
                const std::optional<CallSnapshot> now = readOnce(probe);
                return now && !now->recordingAppIds.contains(browser);
            },
            60000);
    }
    // The browser's page whose address holds `part`, once its accessibility tree shows it (a
    // loaded machine's browser may need several reads); empty when it never does.
    CallBrowserTab page(const QString &browser, const QString &part)
    {
        CallBrowserTab found;
        waitUntil(
            [&] {
                for (const CallBrowserTab &tab : BrowserCallAccessibility(*tree).tabs(browser)) {
                    if (tab.url.contains(part)) {
                        found = tab;
                        return true;
                    }
                }
                return false;
            },
            60000);
        return found;
    }
    // Whether the sound server says the microphone is muted.
    static bool microphoneMuted()
    {
        QProcess pactl;
        pactl.start(u"pactl"_s, {u"get-source-mute"_s, u"mic1"_s});
        pactl.waitForFinished();
        return pactl.readAllStandardOutput().contains("yes");
    }
    std::shared_ptr<AtSpiAccessibilityTree> tree;
    DesktopCallProbe probe;
    ManualClock clock;
    Scheduler scheduler{clock};
    DefaultsStore defaults;
};

} // namespace

// Debian's Chromium in a Meet tab beside a forum tab whose buttons say "Decline invitation" and
// "Leave group": the meeting is found by its program name with the page's real address, the
// caller named from the page, and "End" presses only the meeting page's own leave button, after
// which the call does not come back and the microphone is unmuted again.
TEST(BrowserMeeting, chromiumMeetingIsFoundNamedAndEndedThroughThePage)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_BROWSER"))
        GTEST_SKIP() << "runs under run-with-browser.sh";
    BrowserDesktop desktop;
    ASSERT_FALSE(BrowserDesktop::microphoneMuted());
    RealBrowser browser(u"chromium"_s, QStringList{u"https://forum.example.org/forum"_s, u"https://meet.google.com/abc-defg-hij"_s});
    ASSERT_TRUE(browser.started());
    CallDetectionStore store({desktop.scheduler, desktop.defaults, desktop.probe, nullptr, {}, {}, {},
                              {u"Sam Owner"_s, u"sam"_s}});
    ASSERT_TRUE(desktop.pollUntil([&] { return store.isCallActive() && store.activeAppName() == u"Google Meet"_s; }));
    EXPECT_EQ(store.activeAppName(), u"Google Meet"_s);
    EXPECT_EQ(store.activeBundleID(), u"org.chromium.Chromium"_s);
    EXPECT_EQ(store.callerName(), u"Google Meet (abc-defg-hij)"_s);

    EXPECT_EQ(desktop.page(u"org.chromium.Chromium"_s, u"meet.google.com"_s).url, u"https://meet.google.com/abc-defg-hij"_s)
        << "the page's own address, not one made from its title";
    ASSERT_EQ(desktop.page(u"org.chromium.Chromium"_s, u"forum"_s).title, u"Forum"_s) << "the decoy page is in the tree";

    // The page that left may give the microphone back at once: the mute is watched for, not
    // looked at after the end.
    bool mutedByEnd = false;
    QObject::connect(&store, &CallDetectionStore::changed, [&] { mutedByEnd = mutedByEnd || store.isMicrophoneMuted(); });
    store.disconnectCall();
    ASSERT_TRUE(waitUntil([&] { return !store.isCallActive(); })) << store.hangUpMessage().toStdString();
    EXPECT_TRUE(store.hangUpMessage().isEmpty());
    EXPECT_TRUE(mutedByEnd);
    // The page left the meeting: its title says so, and the follow-up polls find no call.
    EXPECT_TRUE(desktop.stopsRecording(u"org.chromium.Chromium"_s)) << "the page itself left the meeting";
    for (int second = 0; second < 3; ++second) {
        desktop.clock.advance(1s);
        EXPECT_FALSE(waitUntil([&] { return store.isCallActive(); }, 1000)) << "the call came back";
    }
    EXPECT_EQ(desktop.page(u"org.chromium.Chromium"_s, u"forum"_s).title, u"Forum"_s) << "no button of the forum was pressed";
    EXPECT_TRUE(desktop.pollUntil([&] { return !store.isMicrophoneMuted(); })) << "the microphone is given back";
    EXPECT_FALSE(BrowserDesktop::microphoneMuted());
}

namespace {

// The labels of the browser's tabs in its tab strips; with `press`, presses the first tab whose
// label starts with it, as a user's click brings it to the front, and gives its label alone.
QStringList tabLabels(AccessibilityTree &tree, const QString &browser, const QString &press = {})
{
    QStringList labels;
    const auto application = tree.applicationElement(browser, 2000);
    if (!application)
        return labels;
    QList<std::pair<AccessibilityTree::Element, int>> stack;
    for (const auto window : tree.elements(*application, u"AXWindows"_s, 8, 2000).value_or(QList<AccessibilityTree::Element>()))
        stack.append({window, 0});
    while (!stack.isEmpty()) {
        const auto [element, depth] = stack.takeLast();
        const QString role = tree.value(element, u"AXRole"_s, 2000).toString();
        if (role == u"AXWebArea"_s)
            continue;
        if (role == u"AX:page tab"_s) {
            const QString label = tree.value(element, u"AXTitle"_s, 2000).toString();
            if (press.isEmpty()) {
                labels.append(label);
                continue;
            }
            if (label.startsWith(press))
                return tree.perform(element, u"AXPress"_s, 2000) ? QStringList{label} : QStringList();
        }
        if (depth < 20) {
            for (const auto child : tree.elements(element, u"AXChildren"_s, 200, 2000).value_or(QList<AccessibilityTree::Element>()))
                stack.append({child, depth + 1});
        }
    }
    return press.isEmpty() ? labels : QStringList();
}

} // namespace

// Chromium shows only the front tab's page: the meeting, seen in front, goes on in a background
// tab behind a forum, and End still finds it (bringing its tab to the front) and leaves it.
TEST(BrowserMeeting, chromiumMeetingInABackgroundTabIsEnded)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_BROWSER"))
        GTEST_SKIP() << "runs under run-with-browser.sh";
    BrowserDesktop desktop;
    const QString chromium = u"org.chromium.Chromium"_s;
    RealBrowser browser(u"chromium"_s, QStringList{u"https://meet.google.com/abc-defg-hij"_s, u"https://forum.example.org/forum"_s},
                        RealBrowser::Accessibility::on, RealBrowser::Layout::tabs);
    ASSERT_TRUE(browser.started());
    CallDetectionStore store({desktop.scheduler, desktop.defaults, desktop.probe, nullptr, {}, {}, {},
                              {u"Sam Owner"_s, u"sam"_s}});
    ASSERT_TRUE(desktop.pollUntil([&] { return store.isCallActive() && store.activeAppName() == u"Google Meet"_s; }));
    // The forum's tab comes to the front: the meeting's page leaves the tree.
    ASSERT_TRUE(waitUntil([&] { return !tabLabels(*desktop.tree, chromium, u"Forum"_s).isEmpty(); }, 60000));
    ASSERT_TRUE(desktop.pollUntil([&] {
        for (const CallBrowserTab &tab : BrowserCallAccessibility(*desktop.tree).tabs(chromium)) {
            if (tab.url.contains(u"meet.google.com"_s))
                return false;
        }
        return true;
    }));
    desktop.clock.advance(1s);
    EXPECT_TRUE(waitUntil([&] { return store.activeAppName() == u"Google Meet"_s; })) << "still the meeting";

    store.disconnectCall();
    ASSERT_TRUE(waitUntil([&] { return !store.isCallActive() || !store.hangUpMessage().isEmpty(); }));
    EXPECT_TRUE(store.hangUpMessage().isEmpty()) << store.hangUpMessage().toStdString();
    EXPECT_TRUE(desktop.stopsRecording(chromium)) << "the page itself left the meeting";
    // The forum, now behind, still has its title: none of its buttons was pressed.
    const QStringList labels = tabLabels(*desktop.tree, chromium);
    EXPECT_EQ(labels.filter(QRegularExpression(u"^Forum( - |$)"_s)).size(), 1) << labels.join(u", "_s).toStdString();
}

// A meeting's title names nobody (Zoom's web client, a Meet code): the participant is named from
// the page, never from the title of the browser's other window (a forum page), in Chromium and in
// Firefox.
TEST(BrowserMeeting, theCallerIsNamedFromThePage)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_BROWSER"))
        GTEST_SKIP() << "runs under run-with-browser.sh";
    const QString plainPort = qEnvironmentVariable("BRIMLET_PLAIN_MEETING_PORT");
    // Firefox takes the plain-HTTP server, whose port a Zoom address would carry before its
    // path: it is given the Meet page, whose title (its code) names the call before the page does.
    const struct {
        QString program;
        QString browser;
        QStringList pages;
        QString service;
        QString caller;
    } rows[] = {
        {u"chromium"_s, u"org.chromium.Chromium"_s,
         {u"https://zoom.us/wc/123456789/join"_s, u"https://forum.example.org/forum"_s}, u"Zoom"_s, u"Ada Lovelace"_s},
        {u"firefox-esr"_s, u"org.mozilla.firefox"_s,
         {u"http://meet.google.com:%1/abc-defg-hij"_s.arg(plainPort), u"http://forum.example.org:%1/forum"_s.arg(plainPort)},
         u"Google Meet"_s, u"Google Meet (abc-defg-hij)"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.program.toStdString());
        BrowserDesktop desktop;
        RealBrowser browser(row.program, row.pages);
        ASSERT_TRUE(browser.started());
        CallDetectionStore store({desktop.scheduler, desktop.defaults, desktop.probe, nullptr, {}, {}, {},
                                  {u"Sam Owner"_s, u"sam"_s}});
        QStringList callers;
        QObject::connect(&store, &CallDetectionStore::changed, [&] {
            if (store.isCallActive() && !callers.contains(store.callerName()))
                callers.append(store.callerName());
        });
        ASSERT_TRUE(desktop.pollUntil([&] { return store.isCallActive() && store.callerName() == row.caller; }))
            << callers.join(u", "_s).toStdString();
        EXPECT_EQ(store.callerNumber(), row.service + u" Call"_s);
        EXPECT_EQ(store.activeAppName(), row.service);
        // The forum's window is there all along, and a few more polls do not change the name.
        // A loaded machine's Firefox opens its second window after the meeting's.
        ASSERT_TRUE(waitUntil([&] { return desktop.page(row.browser, u"forum"_s).title == u"Forum"_s; }, 60000))
            << "the other window is in the tree";
        for (int second = 0; second < 3; ++second) {
            desktop.clock.advance(1s);
            waitUntil([&] { return store.callerName() != row.caller; }, 1000);
        }
        EXPECT_EQ(store.callerName(), row.caller);
        EXPECT_FALSE(callers.contains(u"Forum"_s)) << callers.join(u", "_s).toStdString();
        EXPECT_FALSE(callers.contains(u"Leave call"_s)) << callers.join(u", "_s).toStdString();
    }
}

// Debian's Firefox ESR, which publishes its pages once the desktop's accessibility is on.
TEST(BrowserMeeting, firefoxMeetingIsFoundAndEndedThroughThePage)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_BROWSER"))
        GTEST_SKIP() << "runs under run-with-browser.sh";
    BrowserDesktop desktop;
    const QString port = qEnvironmentVariable("BRIMLET_PLAIN_MEETING_PORT");
    const QString address = u"http://meet.google.com:%1/abc-defg-hij"_s.arg(port);
    RealBrowser browser(u"firefox-esr"_s, QStringList{address, u"http://forum.example.org:%1/forum"_s.arg(port)});
    ASSERT_TRUE(browser.started());
    CallDetectionStore store({desktop.scheduler, desktop.defaults, desktop.probe, nullptr, {}, {}, {},
                              {u"Sam Owner"_s, u"sam"_s}});
    ASSERT_TRUE(desktop.pollUntil([&] { return store.isCallActive() && store.activeAppName() == u"Google Meet"_s; }));
    EXPECT_EQ(store.activeAppName(), u"Google Meet"_s);
    EXPECT_EQ(store.activeBundleID(), u"org.mozilla.firefox"_s);
    EXPECT_EQ(desktop.page(u"org.mozilla.firefox"_s, u"meet.google.com"_s).url, address);
    ASSERT_EQ(desktop.page(u"org.mozilla.firefox"_s, u"forum"_s).title, u"Forum"_s) << "the decoy page is in the tree";

    store.disconnectCall();
    ASSERT_TRUE(waitUntil([&] { return !store.isCallActive(); })) << store.hangUpMessage().toStdString();
    EXPECT_TRUE(desktop.stopsRecording(u"org.mozilla.firefox"_s)) << "the page itself left the meeting";
    for (int second = 0; second < 3; ++second) {
        desktop.clock.advance(1s);
        EXPECT_FALSE(waitUntil([&] { return store.isCallActive(); }, 1000)) << "the call came back";
    }
    EXPECT_EQ(desktop.page(u"org.mozilla.firefox"_s, u"forum"_s).title, u"Forum"_s) << "no button of the forum was pressed";
    EXPECT_TRUE(desktop.pollUntil([&] { return !store.isMicrophoneMuted(); })) << "the microphone is given back";
}

// A meeting page without a leave button: "End" mutes, keeps the call and says it could not end it.
TEST(BrowserMeeting, withoutALeaveButtonTheCallGoesOnMutedAndSaysSo)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_BROWSER"))
        GTEST_SKIP() << "runs under run-with-browser.sh";
    BrowserDesktop desktop;
    RealBrowser browser(u"chromium"_s, u"https://meet.google.com/xyz-wxyz-xyz?nobutton"_s);
    ASSERT_TRUE(browser.started());
    CallDetectionStore store({desktop.scheduler, desktop.defaults, desktop.probe, nullptr, {}, {}, {},
                              {u"Sam Owner"_s, u"sam"_s}});
    ASSERT_TRUE(desktop.pollUntil([&] { return store.isCallActive() && store.activeAppName() == u"Google Meet"_s; }));
    store.disconnectCall();
    ASSERT_TRUE(waitUntil([&] { return !store.hangUpMessage().isEmpty(); }));
    EXPECT_TRUE(store.isCallActive());
    EXPECT_TRUE(store.isMicrophoneMuted());
    EXPECT_TRUE(store.hangUpMessage().startsWith(u"This call could not be ended"_s));
    const int started = 0;
    QSignalSpy starts(&store, &CallDetectionStore::callStarted);
    for (int second = 0; second < 2; ++second) {
        desktop.clock.advance(1s);
        waitUntil([] { return false; }, 300);
    }
    EXPECT_EQ(starts.count(), started) << "no new call a moment later";
    EXPECT_TRUE(store.isCallActive());
}

// Chromium started without its accessibility flag shares no page: the call is still found from the
// recording, and the panel's message says how to let Brimlet see the pages.
TEST(BrowserMeeting, aChromiumThatSharesNoPageIsNamedInThePanel)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_CALLS_BROWSER"))
        GTEST_SKIP() << "runs under run-with-browser.sh";
    BrowserDesktop desktop;
    RealBrowser browser(u"chromium"_s, u"https://meet.google.com/abc-defg-hij"_s, RealBrowser::Accessibility::chromiumWithoutFlag);
    ASSERT_TRUE(browser.started());
    CallDetectionStore store({desktop.scheduler, desktop.defaults, desktop.probe, nullptr, {}, {}, {},
                              {u"Sam Owner"_s, u"sam"_s}});
    ASSERT_TRUE(desktop.pollUntil([&] { return store.isCallActive() && !store.pagesMessage().isEmpty(); }))
        << store.callerName().toStdString();
    EXPECT_EQ(store.pagesMessage(), CallDetectionStore::pagesMessageFor(u"org.chromium.Chromium"_s));
}
