#include "TerminalNoise.h"

#include <QMessageLogContext>

#include <cstring>

namespace {

QtMessageHandler nextHandler = nullptr;

void dropNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (TerminalNoise::isNoise(type, context.category, message))
        return;
    nextHandler(type, context, message);
}

} // namespace

bool TerminalNoise::isNoise(QtMsgType type, const char *category, const QString &message)
{
    if (type != QtWarningMsg || !category)
        return false;
    if (std::strcmp(category, "qt.qpa.xcb") == 0)
        return message.startsWith(QStringLiteral("Unhandled client message"));
    if (std::strcmp(category, "default") == 0)
        return message == QStringLiteral("PulseAudioService: pa_context_connect() failed");
    return false;
}

void TerminalNoise::keepOffTheTerminal()
{
    nextHandler = qInstallMessageHandler(&dropNoise);
}
