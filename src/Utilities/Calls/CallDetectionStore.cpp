#include "CallDetectionStore.h"

#include "DefaultsStore.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;
using CallerNameCleaning::isPhoneLike;

namespace {
CallDetectionStore *sharedCallDetectionStore = nullptr;

const QStringList whatsAppIds = {u"net.whatsapp.WhatsApp"_s, u"net.whatsapp.WhatsApp.mac"_s, u"com.whatsapp.WhatsApp"_s};
} // namespace

CallDetectionStore::CallDetectionStore(Services services, QObject *parent)
    : IslandCallSource(parent)
    , m_services(std::move(services))
{
    m_services.probe.watchChanges(this, [this] { probeReportedChange(); });
    if (isEnabled())
        startMonitoring();
}

QString CallDetectionStore::windowLimitText() const
{
    if (m_services.readsWindowTitles)
        return {};
    return QStringLiteral("In a Wayland session Brimlet cannot read other windows' titles: calls are found by "
                          "their microphone use, running apps and browser tabs, and a caller's name shown only in "
                          "a window title is not seen.");
}

CallDetectionStore::~CallDetectionStore()
{
    if (sharedCallDetectionStore == this)
        sharedCallDetectionStore = nullptr;
}

CallDetectionStore *CallDetectionStore::shared()
{
    return sharedCallDetectionStore;
}

void CallDetectionStore::setShared(CallDetectionStore *store)
{
    sharedCallDetectionStore = store;
}

bool CallDetectionStore::isEnabled() const
{
    return m_services.defaults.boolean(enabledKey).value_or(true);
}

bool CallDetectionStore::autoPauseMedia() const
{
    return m_services.defaults.boolean(autoPauseKey).value_or(true);
}

bool CallDetectionStore::autoResumeMedia() const
{
    return m_services.defaults.boolean(autoResumeKey).value_or(false);
}

void CallDetectionStore::setAutoPauseMedia(bool on)
{
    m_services.defaults.setBool(autoPauseKey, on);
    Q_EMIT settingsChanged();
}

void CallDetectionStore::setAutoResumeMedia(bool on)
{
    m_services.defaults.setBool(autoResumeKey, on);
    Q_EMIT settingsChanged();
}

template <typename T>
void CallDetectionStore::set(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
    Q_EMIT readingsChanged();
}

template <typename T>
void CallDetectionStore::bounded(Duration limit, T fallback, std::function<void(std::function<void(T)>)> start,
                                 std::function<void(T)> done)
{
    auto answered = std::make_shared<bool>(false);
    auto finish = [answered, done](T value) {
        if (*answered)
            return;
        *answered = true;
        done(std::move(value));
    };
    std::erase_if(m_timeLimits, [](const ScheduledTask &task) { return !task.isActive(); });
    m_timeLimits.push_back(m_services.scheduler.after(limit, [finish, fallback] { finish(fallback); }));
    start(finish);
}

QString CallDetectionStore::formatDuration(double seconds)
{
    const qint64 s = qint64(seconds);
    if (s < 3600)
        return QString::asprintf("%02lld:%02lld", (s % 3600) / 60, s % 60);
    return QString::asprintf("%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

QString CallDetectionStore::initialsOf(const QString &name)
{
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    const auto alphanumeric = [](const QString &text) {
        return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    };
    // Whole characters, so a letter outside the basic plane is not split.
    const auto firstCharacters = [](const QString &word, int count) {
        qsizetype end = 0;
        for (int i = 0; i < count && end < word.size(); ++i)
            end += (word.at(end).isHighSurrogate() && end + 1 < word.size()) ? 2 : 1;
        return word.left(end);
    };
    if (words.size() >= 2) {
        const QString initials = firstCharacters(words.at(0), 1) + firstCharacters(words.at(1), 1);
        if (alphanumeric(initials))
            return initials.toUpper();
    } else if (words.size() == 1) {
        const QString initials = firstCharacters(words.at(0), 2);
        if (alphanumeric(initials))
            return initials.toUpper();
    }
    return u"📞"_s;
}

QString CallDetectionStore::callerInitials() const
{
    return initialsOf(m_callerName);
}

QString CallDetectionStore::callDurationFormatted() const
{
    return formatDuration(m_callDuration);
}

QString CallDetectionStore::subtitleOf(const QString &appName, const QString &duration, const QString &callerName,
                                       const QString &callerNumber)
{
    QStringList parts{appName, duration};
    if (!callerNumber.isEmpty() && callerNumber.toLower() != callerName.toLower())
        parts.append(callerNumber);
    return parts.join(u" · "_s);
}

QString CallDetectionStore::callSubtitle() const
{
    return subtitleOf(activeAppName(), callDurationFormatted(), m_callerName, m_callerNumber);
}

void CallDetectionStore::startMonitoring()
{
    if (m_monitoring)
        return;
    m_monitoring = true;
    poll();
}

void CallDetectionStore::stopMonitoring()
{
    m_monitoring = false;
    m_monitorTask.cancel();
    // A probe still out answers into nothing.
    ++m_generation;
    m_probeInFlight = false;
    m_durationTask.cancel();
    if (m_isCallActive)
        endCall();
}

void CallDetectionStore::scheduleNextPoll()
{
    if (m_monitoring && !m_monitorTask.isActive())
        m_monitorTask = m_services.scheduler.after(pollInterval, [this] { poll(); });
}

void CallDetectionStore::probeReportedChange()
{
    if (!m_monitoring || m_isSimulatedCall)
        return;
    // The probe out now may have read before the change: its answer looks again.
    if (m_probeInFlight) {
        m_changedDuringProbe = true;
        return;
    }
    m_monitorTask.cancel();
    poll();
}

bool CallDetectionStore::needsPolling(const std::optional<CallSnapshot> &snapshot) const
{
    if (!snapshot || !snapshot->changesWatched || !snapshot->inputs || m_isCallActive || m_hangingUp)
        return true;
    // While something records, a call can begin through windows and processes the probe does not watch.
    return !snapshot->recordingAppIds.isEmpty()
        || std::any_of(snapshot->inputs->cbegin(), snapshot->inputs->cend(),
                       [](const CallInputDevice &device) { return device.inUse; });
}

void CallDetectionStore::poll()
{
    // One probe at a time; the loop goes on from its answer or its time-out.
    if (m_probeInFlight)
        return;
    if (m_isSimulatedCall) {
        scheduleNextPoll();
        return;
    }
    m_probeInFlight = true;
    const quint64 generation = ++m_generation;
    QPointer<CallDetectionStore> self(this);
    bounded<std::optional<CallSnapshot>>(
        probeTimeLimit, std::nullopt,
        [self](auto answer) {
            if (self)
                self->m_services.probe.read(self, answer);
        },
        [self, generation](std::optional<CallSnapshot> snapshot) {
            if (!self || generation != self->m_generation)
                return;
            self->m_probeInFlight = false;
            // No answer within the limit (the probe's one worker may be busy pressing a leave
            // control) says nothing about the call: what was known stands until a reading comes.
            if (snapshot)
                self->applySnapshot(snapshot);
            const bool changed = std::exchange(self->m_changedDuringProbe, false);
            if (changed || self->needsPolling(snapshot))
                self->scheduleNextPoll();
        });
}

void CallDetectionStore::applySnapshot(const std::optional<CallSnapshot> &reading)
{
    // A test call started while the probe ran: nothing is measured during it.
    if (m_isSimulatedCall)
        return;
    const CallSnapshot snapshot = reading.value_or(CallSnapshot{});
    bool inputInUse = false;
    QString deviceName = u"Default microphone"_s;
    int channels = 0;
    for (const CallInputDevice &device : snapshot.inputs.value_or(QList<CallInputDevice>{})) {
        if (device.channels <= 0)
            continue;
        channels += device.channels;
        if (device.inUse) {
            inputInUse = true;
            deviceName = device.name.isEmpty() ? u"Default microphone"_s : device.name;
        }
    }
    set(m_inputDeviceName, deviceName);
    set(m_activeInputChannels, channels);
    set(m_isMicrophoneMuted, snapshot.defaultInputMuted.value_or(false));

    const bool knownAppRuns = std::any_of(snapshot.runningAppIds.cbegin(), snapshot.runningAppIds.cend(),
                                          [](const QString &id) { return CallApps::knownApp(id) != nullptr; });
    // A web call is a browser recording from the microphone, whatever its tab shows.
    const bool browserRecords = std::any_of(snapshot.recordingAppIds.cbegin(), snapshot.recordingAppIds.cend(),
                                            [](const QString &id) { return CallApps::browser(id) != nullptr; });
    const std::optional<BrowserCallInfo> meeting = scanBrowserCalls(snapshot);
    const bool meetingTab = meeting.has_value();
    bool callPresent = meetingTab || (inputInUse && (knownAppRuns || browserRecords));
    // A page whose leave button was just pressed may hold the microphone a moment longer: only
    // something else starts a call then.
    if (m_leftUntil && m_services.scheduler.now() >= *m_leftUntil)
        m_leftUntil.reset();
    restoreMuteAfterLeave(reading);
    if (callPresent && !m_isCallActive && m_leftUntil) {
        const bool onlyTheLeftPage = (!meeting || meeting->bundleID == m_leftBrowser)
            && !snapshot.recordingAppIds.isEmpty()
            && std::all_of(snapshot.recordingAppIds.cbegin(), snapshot.recordingAppIds.cend(),
                           [this](const QString &id) { return id == m_leftBrowser; });
        if (onlyTheLeftPage)
            callPresent = false;
    }
    if (callPresent) {
        if (m_isCallActive)
            detectActiveCallApp(snapshot);
        else
            startCall(snapshot);
        QString pagesMessage;
        for (const QString &id : snapshot.browsersWithoutPages) {
            pagesMessage = pagesMessageFor(id);
            if (!pagesMessage.isEmpty())
                break;
        }
        set(m_pagesMessage, pagesMessage);
    } else if (m_isCallActive) {
        // Ended by the user in its window after End could not: the microphone End muted comes back.
        const bool giveBack = m_unmuteWhenCallGone && m_isMicrophoneMuted;
        endCall();
        if (giveBack)
            giveMicrophoneBack();
    }
}

QString CallDetectionStore::pagesMessageFor(const QString &browserAppId)
{
    // Browsers of Chromium's family publish their pages only when started with this flag.
    static const QStringList chromiumFamily{u"org.chromium.Chromium"_s, u"com.google.Chrome"_s, u"com.brave.Browser"_s,
                                            u"com.microsoft.edgemac"_s, u"com.operasoftware.Opera"_s};
    const CallBrowser *browser = CallApps::browser(browserAppId);
    if (!browser || !chromiumFamily.contains(browserAppId))
        return {};
    // The step itself: the package installs no documentation to point at.
    return u"%1 shares none of its pages with Brimlet, so the caller's name and the meeting's own leave button "
           u"are out of reach. Turn on the desktop's accessibility (on GNOME: gsettings set "
           u"org.gnome.desktop.interface toolkit-accessibility true) and start %1 with --force-renderer-accessibility: "
           u"copy its desktop entry from /usr/share/applications into ~/.local/share/applications and add the flag "
           u"after the program on its Exec= line."_s
        .arg(browser->name);
}

void CallDetectionStore::restoreMuteAfterLeave(const std::optional<CallSnapshot> &reading)
{
    // Only a reading that shows the left page's browser no longer recording gives the microphone
    // back; a page that still records once the grace is over keeps it muted.
    if (!m_unmuteAfterLeave || !reading || !reading->inputs)
        return;
    if (reading->recordingAppIds.contains(m_leftBrowser)) {
        if (!m_leftUntil)
            m_unmuteAfterLeave = false;
        return;
    }
    m_unmuteAfterLeave = false;
    giveMicrophoneBack();
}

void CallDetectionStore::giveMicrophoneBack()
{
    QPointer<CallDetectionStore> self(this);
    bounded<bool>(
        actionTimeLimit, false,
        [self](auto answer) {
            if (self)
                self->m_services.probe.setInputMuted(false, self, answer);
        },
        [self](bool accepted) {
            if (self && accepted)
                self->set(self->m_isMicrophoneMuted, false);
        });
}

std::optional<BrowserCallInfo> CallDetectionStore::scanBrowserCalls(const CallSnapshot &snapshot) const
{
    for (const CallBrowser &browser : CallApps::supportedBrowsers()) {
        if (!snapshot.runningAppIds.contains(browser.bundleID))
            continue;
        for (const CallBrowserTab &tab : snapshot.browserTabs.value(browser.bundleID)) {
            if (auto info = CallApps::meetingFor(tab, browser.bundleID))
                return info;
        }
    }
    return std::nullopt;
}

std::optional<QString> CallDetectionStore::firstCleanedName(const QStringList &items) const
{
    for (const QString &item : items) {
        if (auto name = CallerNameCleaning::clean(item, m_services.user))
            return name;
    }
    return std::nullopt;
}

bool CallDetectionStore::isMeetingWindow(const QString &windowTitle, const BrowserCallInfo &info)
{
    if (!info.title.isEmpty() && CallApps::tabTitleOfWindow(windowTitle) == info.title)
        return true;
    // A title that names the same meeting: the same service, host and meeting path (a title gives
    // no port, and a folder where it names only the web client).
    const std::optional<CallBrowserTab> tab = CallApps::tabFromWindowTitle(windowTitle);
    const std::optional<BrowserCallInfo> meeting = tab ? CallApps::meetingFor(*tab, info.bundleID) : std::nullopt;
    if (!meeting || meeting->appName != info.appName)
        return false;
    const QUrl shown(tab->url);
    const QUrl page(info.url);
    if (shown.host().compare(page.host(), Qt::CaseInsensitive) != 0)
        return false;
    const QString path = page.path();
    return path == shown.path() || path == shown.path() + u'/' || (shown.path().endsWith(u'/') && path.startsWith(shown.path()));
}

std::optional<std::pair<QString, QString>> CallDetectionStore::inspectBrowserCallDetails(const BrowserCallInfo &info,
                                                                                        const CallSnapshot &snapshot) const
{
    const auto labelled = [&info](const QString &name) {
        return std::pair{name, info.appName + (isPhoneLike(name) ? u" Audio"_s : u" Call"_s)};
    };
    if (auto name = CallerNameCleaning::clean(info.title, m_services.user))
        return labelled(*name);
    // The texts on the meeting's page, as its accessibility tree shows them; the labels of the
    // page's own controls ("Leave call") name nobody.
    static const QStringList controlLabels{u"leave call"_s, u"leave meeting"_s, u"leave"_s, u"end call"_s,
                                           u"hang up"_s, u"mute"_s, u"unmute"_s};
    for (const CallBrowserTab &tab : snapshot.browserTabs.value(info.bundleID)) {
        if (tab.url != info.url)
            continue;
        QStringList texts;
        for (const QString &text : tab.texts) {
            if (!controlLabels.contains(text.trimmed().toLower()))
                texts.append(text);
        }
        if (auto name = firstCleanedName(texts))
            return labelled(*name);
        break;
    }
    // Then the title of the window that shows the meeting; the browser's other windows (a forum,
    // the mail) say nothing about the call.
    QStringList titles;
    for (const CallWindow &window : snapshot.windows) {
        if (window.appId == info.bundleID && isMeetingWindow(window.title, info))
            titles.append(window.title);
    }
    if (auto name = firstCleanedName(titles))
        return labelled(*name);
    if (info.appName == u"Google Meet"_s) {
        static const QRegularExpression code(uR"([a-z]{3}-[a-z]{4}-[a-z]{3})"_s);
        const QRegularExpressionMatch match = code.match(info.url);
        if (match.hasMatch())
            return std::pair{u"Google Meet ("_s + match.captured().toLower() + u')', u"Google Meet Call"_s};
    }
    return std::nullopt;
}

void CallDetectionStore::writeCaller(const Caller &caller)
{
    set(m_callerName, caller.name);
    set(m_callerNumber, caller.number);
    set(m_activeAppName, caller.appName);
    set(m_activeBundleID, caller.bundleID);
    set(m_activeAppIcon, caller.icon);
}

void CallDetectionStore::detectActiveCallApp(const CallSnapshot &snapshot)
{
    m_callWindow.reset();
    std::optional<BrowserCallInfo> info = scanBrowserCalls(snapshot);
    // A meeting tab sent to the background is still the call while its browser records: Chromium's
    // tree and its window's title then show the front tab only.
    if (!info && m_meeting && snapshot.recordingAppIds.contains(m_meeting->bundleID))
        info = m_meeting;
    m_meeting = info;
    if (info) {
        if (auto details = inspectBrowserCallDetails(*info, snapshot))
            writeCaller({details->first, details->second, info->appName, info->bundleID, info->icon});
        else if (!CallerNameCleaning::isSpecificPersonName(m_callerName))
            writeCaller({info->appName + u" Call"_s, info->appName + u" Audio"_s, info->appName, info->bundleID, info->icon});
        return;
    }

    const auto windowsOf = [&snapshot](const QStringList &ids) {
        QList<CallWindow> found;
        for (const CallWindow &window : snapshot.windows) {
            if (ids.contains(window.appId))
                found.append(window);
        }
        return found;
    };
    // Names the caller from the first window title that cleans to a name, and remembers that
    // window as the one that carries the call.
    const auto fromWindows = [this](const QList<CallWindow> &windows, const std::function<bool(const QString &)> &keep,
                                    const std::function<Caller(const QString &, const CallWindow &)> &row) {
        for (const CallWindow &window : windows) {
            if (!keep(window.title))
                continue;
            if (auto name = CallerNameCleaning::clean(window.title, m_services.user)) {
                writeCaller(row(*name, window));
                m_callWindow = CallHangUpTarget{window.appId, window.windowId, CallApps::hangUpShortcut(window.appId)};
                return true;
            }
        }
        return false;
    };
    const auto runs = [&snapshot](const QString &id) { return snapshot.runningAppIds.contains(id); };

    if (std::any_of(whatsAppIds.cbegin(), whatsAppIds.cend(), runs)) {
        const QList<CallWindow> windows = windowsOf(whatsAppIds);
        const auto whatsAppRow = [](const QString &name, const CallWindow &window) {
            return Caller{name, isPhoneLike(name) ? u"WhatsApp Audio"_s : u"WhatsApp Call"_s, u"WhatsApp"_s,
                          window.appId, u"phone.circle.fill"_s};
        };
        const bool named = fromWindows(
                               windows,
                               [](const QString &title) {
                                   return title.contains(u"Call"_s) && title != u"WhatsApp"_s
                                          && !title.contains(u"WhatsApp Call"_s);
                               },
                               whatsAppRow)
                           || fromWindows(
                               windows,
                               [](const QString &title) {
                                   return !title.isEmpty() && title != u"WhatsApp"_s && !title.contains(u"Preferences"_s)
                                          && !title.contains(u"Settings"_s);
                               },
                               whatsAppRow);
        if (named)
            return;
    }

    for (const CallAppIdentifier &app : CallApps::knownCallApps()) {
        if (!runs(app.bundleID))
            continue;
        const QList<CallWindow> windows = windowsOf({app.bundleID});
        bool named = false;
        if (app.bundleID == u"us.zoom.xos"_s) {
            named = fromWindows(
                windows, [](const QString &t) { return !t.isEmpty() && t != u"Zoom"_s && !t.contains(u"Settings"_s); },
                [](const QString &name, const CallWindow &) {
                    return Caller{name, u"Zoom Meeting"_s, u"Zoom"_s, u"us.zoom.xos"_s, u"video.fill"_s};
                });
        } else if (app.bundleID.startsWith(u"com.microsoft.teams"_s)) {
            named = fromWindows(
                windows, [](const QString &t) { return !t.isEmpty() && !t.contains(u"Settings"_s); },
                [&app](const QString &name, const CallWindow &) {
                    return Caller{name, u"Teams Meeting"_s, u"Teams"_s, app.bundleID, u"video.fill"_s};
                });
        } else if (app.bundleID == u"ru.keepcoder.Telegram"_s || app.bundleID == u"org.telegram.desktop"_s) {
            named = fromWindows(
                windows, [](const QString &t) { return !t.isEmpty() && t != u"Telegram"_s && !t.contains(u"Settings"_s); },
                [&app](const QString &name, const CallWindow &) {
                    return Caller{name, u"Telegram Audio"_s, u"Telegram"_s, app.bundleID, u"phone.fill"_s};
                });
        }
        if (named)
            return;
    }

    if (CallerNameCleaning::isSpecificPersonName(m_callerName))
        return;
    if (const CallAppIdentifier *front = CallApps::knownApp(snapshot.frontmostAppId)) {
        writeCaller({front->name + u" Call"_s, front->name + u" Audio"_s, front->name, front->bundleID, front->icon});
        for (const CallWindow &window : windowsOf({front->bundleID})) {
            m_callWindow = CallHangUpTarget{window.appId, window.windowId, CallApps::hangUpShortcut(window.appId)};
            break;
        }
        return;
    }
    writeCaller({u"Ongoing Call"_s, m_inputDeviceName, u"Call"_s, QString(), u"phone.fill"_s});
}

void CallDetectionStore::startCall(const CallSnapshot &snapshot)
{
    set(m_isCallActive, true);
    m_callStartTime = m_services.scheduler.now();
    set(m_callDuration, 0.0);
    if (!m_isSimulatedCall)
        detectActiveCallApp(snapshot);
    if (m_services.presentUtilities)
        m_services.presentUtilities(false);
    if (m_services.selectSection)
        m_services.selectSection(u"call-detection"_s);
    if (m_services.setShowingGallery)
        m_services.setShowingGallery(false);
    // Only a pause that the player took is remembered, so the end of the call resumes nothing else;
    // an answer that comes after this call ended belongs to no call.
    if (autoPauseMedia() && m_services.media && m_services.media->isPlaying()) {
        QPointer<CallDetectionStore> self(this);
        const quint64 call = ++m_callNumber;
        m_services.media->playPause([self, call](bool taken) {
            if (self && taken && self->m_isCallActive && self->m_callNumber == call)
                self->m_pausedMediaDueToCall = true;
        });
    }
    m_durationTask = m_services.scheduler.every(std::chrono::seconds(1), [this] {
        if (!m_callStartTime)
            return;
        set(m_callDuration, std::chrono::duration<double>(m_services.scheduler.now() - *m_callStartTime).count());
    });
    Q_EMIT callStarted();
}

void CallDetectionStore::endCall()
{
    set(m_isCallActive, false);
    m_callStartTime.reset();
    set(m_callDuration, 0.0);
    set(m_isSimulatedCall, false);
    set(m_activeBundleID, QString());
    m_durationTask.cancel();
    m_callWindow.reset();
    m_unmuteWhenCallGone = false;
    ++m_callNumber;
    set(m_hangUpMessage, QString());
    set(m_pagesMessage, QString());
    m_meeting.reset();
    if (autoResumeMedia() && m_pausedMediaDueToCall && m_services.media && !m_services.media->isPlaying())
        m_services.media->playPause([](bool) {});
    m_pausedMediaDueToCall = false;
    // The next call starts from a clean slate rather than the last caller's details.
    set(m_callerName, u"Ongoing Call"_s);
    set(m_callerNumber, QString());
    set(m_activeAppName, u"Call"_s);
    set(m_activeAppIcon, u"phone.fill"_s);
    Q_EMIT callEnded();
}

void CallDetectionStore::setMicrophoneMuted(bool muted)
{
    QPointer<CallDetectionStore> self(this);
    bounded<bool>(
        actionTimeLimit, false,
        [self, muted](auto answer) {
            if (self)
                self->m_services.probe.setInputMuted(muted, self, answer);
        },
        [self, muted](bool accepted) {
            if (self && accepted)
                self->set(self->m_isMicrophoneMuted, muted);
        });
}

void CallDetectionStore::toggleTestCall()
{
    if (m_isCallActive) {
        disconnectCall();
        return;
    }
    set(m_isSimulatedCall, true);
    // Named as a test call: there is no FaceTime here, the identifier stays as stored.
    writeCaller({u"Jane Doe"_s, u"Simulated audio"_s, u"Test Call"_s, u"com.apple.FaceTime"_s, u"video.fill"_s});
    startCall(CallSnapshot{});
}

std::optional<CallHangUpTarget> CallDetectionStore::hangUpTarget() const
{
    if (!m_callWindow || m_callWindow->shortcut.isEmpty() || m_callWindow->windowId == 0)
        return std::nullopt;
    return m_callWindow;
}

void CallDetectionStore::disconnectCall()
{
    if (m_isSimulatedCall) {
        endCall();
        return;
    }
    if (m_hangingUp)
        return;
    m_hangingUp = true;
    set(m_hangUpMessage, QString());
    // A mute an earlier End made is still End's, not the user's.
    const bool wasMuted = m_isMicrophoneMuted && !std::exchange(m_unmuteWhenCallGone, false);
    QPointer<CallDetectionStore> self(this);
    // Only a leave button that was pressed or keys that reached the call window end the call
    // here; with neither, it goes on (muted) and the user is told, rather than being dropped and
    // found again as a new call a moment later.
    const auto settled = [self, wasMuted](bool delivered) {
        if (!self)
            return;
        if (delivered) {
            self->finishHangUp();
            return;
        }
        self->m_hangingUp = false;
        self->m_unmuteWhenCallGone = !wasMuted && self->m_isMicrophoneMuted;
        self->set(self->m_hangUpMessage, self->m_isMicrophoneMuted
                                             ? u"This call could not be ended from here. The microphone is muted; end the call in its window."_s
                                             : u"This call could not be ended from here. End it in its window."_s);
    };
    // One step after the other, so the mute has landed before the keys reach the call window.
    const auto sendKeys = [self, settled, wasMuted] {
        if (!self)
            return;
        // A meeting in a browser: the leave control of the meeting's own page.
        if (CallApps::browser(self->m_activeBundleID)) {
            const QString browser = self->m_activeBundleID;
            const QString meeting = self->m_meeting ? self->m_meeting->url : QString();
            const QString title = self->m_meeting ? self->m_meeting->title : QString();
            self->bounded<bool>(
                leaveTimeLimit, false,
                [self, browser, meeting, title](auto answer) {
                    if (self)
                        self->m_services.probe.pressLeaveButton(browser, meeting, title, self, answer);
                },
                [self, browser, settled, wasMuted](bool pressed) {
                    if (self && pressed) {
                        self->m_leftBrowser = browser;
                        self->m_leftUntil = self->m_services.scheduler.now() + leaveGrace;
                        self->m_unmuteAfterLeave = !wasMuted;
                    }
                    settled(pressed);
                });
            return;
        }
        const std::optional<CallHangUpTarget> target = self->hangUpTarget();
        if (!target) {
            settled(false);
            return;
        }
        self->bounded<bool>(
            actionTimeLimit, false,
            [self, target](auto answer) {
                if (self)
                    self->m_services.probe.sendHangUp(*target, self, answer);
            },
            settled);
    };
    if (m_isMicrophoneMuted) {
        sendKeys();
        return;
    }
    bounded<bool>(
        actionTimeLimit, false,
        [self](auto answer) {
            if (self)
                self->m_services.probe.setInputMuted(true, self, answer);
        },
        [self, sendKeys](bool accepted) {
            if (!self)
                return;
            if (accepted)
                self->set(self->m_isMicrophoneMuted, true);
            sendKeys();
        });
}

void CallDetectionStore::finishHangUp()
{
    m_hangingUp = false;
    if (m_isCallActive)
        endCall();
    // The application or tab may still carry the call: look again shortly.
    m_followUpTask = m_services.scheduler.after(followUpDelay, [this] { poll(); });
}
