#pragma once

#include "FileChooser.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

// The file chooser portal's stand-in (tests/Platform/filechooser-portal.py) that
// run-with-file-chooser-portal.sh puts on the test's private bus: its record of each call, its
// controls, and what a chooser steps aside for.
namespace FileChooserPortalStandIn {

// Each call as the stand-in logged it, one JSON object a line.
inline QList<QJsonObject> portalCalls()
{
    QFile file(qEnvironmentVariable("BRIMLET_FILE_CHOOSER_LOG"));
    QList<QJsonObject> calls;
    if (!file.open(QIODevice::ReadOnly))
        return calls;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (!line.isEmpty())
            calls.append(QJsonDocument::fromJson(line).object());
    return calls;
}

inline qsizetype callsOf(const QString &method)
{
    const QList<QJsonObject> all = portalCalls();
    return std::count_if(all.cbegin(), all.cend(),
                         [&method](const QJsonObject &call) { return call[QStringLiteral("method")].toString() == method; });
}

// One of its controls (SetResponse, SetOpenFiles, SetStalled, SetAnswerFirst, SetKeepDialogOnClose,
// Release, Answer), answered before this returns.
inline void control(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("app.fenwold.brimlet.test.FileChooser"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method.toStdString() << ": " << reply.errorMessage().toStdString();
}

// "aside" as the chooser steps aside for the desktop's dialog, "back" as it comes back.
inline void recordStepsAside(FileChooser &chooser, QStringList &steps)
{
    chooser.stepAsideForDesktopDialog = [&steps] {
        steps.append(QStringLiteral("aside"));
        return std::function<void()>([&steps] { steps.append(QStringLiteral("back")); });
    };
}

} // namespace FileChooserPortalStandIn
