#pragma once

#include "TestWait.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

// The hostile accessibility service of accessibility-stand-in/main.cpp on the test's private
// session bus (run-with-accessibility-stand-in.sh names its program): an application whose
// children never answer ("silent") or a list of children too long to ask about ("huge").
class AccessibilityStandIn {
public:
    AccessibilityStandIn(const QString &mode, int children, bool playsMedia = false)
    {
        QStringList arguments{mode, QString::number(children)};
        if (playsMedia)
            arguments << QStringLiteral("--mpris");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program(), arguments);
    }
    ~AccessibilityStandIn()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    static QString program() { return qEnvironmentVariable("BRIMLET_ACCESSIBILITY_STAND_IN"); }
    // The file name of its executable, as the process list gives it.
    static QString executable() { return QFileInfo(program()).fileName(); }

    // Its names are on the bus.
    bool ready() { return saw("ready\n"); }
    // Somebody asked for its application's children.
    bool asked() { return saw("asked\n"); }
    // Somebody asked about one of those children: the list arrived.
    bool childAsked() { return saw("child asked\n"); }

private:
    bool saw(const QByteArray &line)
    {
        return waitUntil([&] {
            m_output += m_process.readAllStandardOutput();
            return m_output.contains(line) || m_process.state() == QProcess::NotRunning;
        }) && m_output.contains(line);
    }

    QProcess m_process;
    QByteArray m_output;
};
