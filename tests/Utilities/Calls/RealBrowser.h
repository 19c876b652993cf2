#pragma once

#include "TestWait.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real browser (Debian's chromium or firefox-esr) on the desktop of run-with-browser.sh, on
// pages that the script's server gives under a service's host name (Meet, Zoom, the video site,
// a forum), each in a window of its own; it records from the sound server's default input and plays to its output.
class RealBrowser {
public:
    enum class Accessibility { on, chromiumWithoutFlag };
    // Each page in a window of its own, or all in one window as tabs (the first in front).
    enum class Layout { windows, tabs };

    RealBrowser(const QString &program, const QString &page, Accessibility accessibility = Accessibility::on)
        : RealBrowser(program, QStringList{page}, accessibility)
    {
    }
    RealBrowser(const QString &program, const QStringList &pages, Accessibility accessibility = Accessibility::on,
                Layout layout = Layout::windows)
        : m_profile(QDir(qEnvironmentVariable("BRIMLET_BROWSER_SCRATCH")).filePath(QStringLiteral("browser-XXXXXX")))
    {
        // Browsers leave read-only files in their profiles; the script's scratch folder goes with it.
        m_profile.setAutoRemove(false);
        const QString port = qEnvironmentVariable("BRIMLET_MEETING_PORT");
        QStringList arguments;
        if (program == QStringLiteral("chromium")) {
            arguments = {QStringLiteral("--no-sandbox"), QStringLiteral("--no-first-run"), QStringLiteral("--password-store=basic"), QStringLiteral("--disable-gpu"),
                         QStringLiteral("--user-data-dir=") + m_profile.path(), QStringLiteral("--use-fake-ui-for-media-stream"),
                         QStringLiteral("--ignore-certificate-errors"),
                         QStringLiteral("--autoplay-policy=no-user-gesture-required"),
                         QStringLiteral("--host-resolver-rules=MAP meet.google.com:443 127.0.0.1:%1, "
                                        "MAP zoom.us:443 127.0.0.1:%1, MAP www.youtube.com:443 127.0.0.1:%1, "
                                        "MAP forum.example.org:443 127.0.0.1:%1")
                             .arg(port)};
            if (accessibility == Accessibility::on)
                arguments << QStringLiteral("--force-renderer-accessibility");
        } else {
            // Firefox: the service hosts resolve to loopback, where the plain-HTTP server answers;
            // the microphone is granted without asking.
            QFile prefs(m_profile.filePath(QStringLiteral("user.js")));
            if (prefs.open(QIODevice::WriteOnly)) {
                prefs.write("user_pref(\"network.dns.localDomains\", \"meet.google.com,zoom.us,www.youtube.com,forum.example.org\");\n"
                            "user_pref(\"network.stricttransportsecurity.preloadlist\", false);\n"
                            "user_pref(\"dom.security.https_first\", false);\n"
                            "user_pref(\"media.devices.insecure.enabled\", true);\n"
                            "user_pref(\"media.getusermedia.insecure.enabled\", true);\n"
                            "user_pref(\"media.navigator.permission.disabled\", true);\n"
                            "user_pref(\"media.autoplay.default\", 0);\n"
                            "user_pref(\"media.autoplay.blocking_policy\", 0);\n"
                            "user_pref(\"browser.shell.checkDefaultBrowser\", false);\n"
                            "user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);\n"
                            "user_pref(\"browser.aboutwelcome.enabled\", false);\n"
                            // No first-run or policy tab may come in front of the test's page.
                            "user_pref(\"toolkit.telemetry.reportingpolicy.firstRun\", false);\n"
                            "user_pref(\"datareporting.policy.firstRunURL\", \"\");\n"
                            "user_pref(\"startup.homepage_welcome_url\", \"\");\n"
                            "user_pref(\"startup.homepage_welcome_url.additional\", \"\");\n"
                            "user_pref(\"browser.startup.homepage_override.mstone\", \"ignore\");\n");
                prefs.close();
            }
            arguments = {QStringLiteral("--no-remote"), QStringLiteral("--profile"), m_profile.path()};
        }
        // Chromium publishes only the shown tab of each window: every further page gets a window,
        // unless the test wants them as tabs.
        const QStringList more = layout == Layout::tabs ? QStringList() : pages.mid(1);
        QStringList first = arguments;
        first << (layout == Layout::tabs ? pages : QStringList{pages.value(0)});
        if (program != QStringLiteral("chromium")) {
            for (const QString &page : more)
                first << QStringLiteral("-new-window") << page;
        }
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(m_profile.filePath(QStringLiteral("browser.log")));
        m_process.start(program, first);
        if (program != QStringLiteral("chromium") || more.isEmpty())
            return;
        // Chromium hands a second start on the same profile to the running one, once that one has
        // taken the profile.
        m_windowsOpened = waitUntil([this] { return QFileInfo(m_profile.filePath(QStringLiteral("SingletonLock"))).isSymLink(); },
                                    60000);
        for (const QString &page : more) {
            QProcess window;
            window.setProcessChannelMode(QProcess::MergedChannels);
            window.setStandardOutputFile(m_profile.filePath(QStringLiteral("window.log")), QIODevice::Append);
            window.start(program, QStringList(arguments) << QStringLiteral("--new-window") << page);
            m_windowsOpened = window.waitForFinished(60000) && window.exitCode() == 0 && m_windowsOpened;
        }
    }
    ~RealBrowser()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool started() { return m_process.waitForStarted() && m_windowsOpened; }

private:
    QTemporaryDir m_profile;
    QProcess m_process;
    bool m_windowsOpened = true;
};

