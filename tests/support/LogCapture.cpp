#include "LogCapture.h"

#include <QMutex>
#include <QtGlobal>

namespace {
QMutex captureMutex;
QStringList capturedLines;
QStringList capturedWarnings;
QtMessageHandler previousHandler = nullptr;
int captureDepth = 0;

void captureHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&captureMutex);
        const QString line = QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ") + message;
        capturedLines.append(line);
        // QtInfoMsg sorts after the warnings: name them.
        if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
            capturedWarnings.append(line);
    }
    if (previousHandler && type >= QtWarningMsg)
        previousHandler(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&captureMutex);
    if (captureDepth++ == 0) {
        capturedLines.clear();
        capturedWarnings.clear();
        previousHandler = qInstallMessageHandler(captureHandler);
    }
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&captureMutex);
    if (--captureDepth == 0)
        qInstallMessageHandler(previousHandler);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&captureMutex);
    return capturedLines;
}

QStringList LogCapture::warnings() const
{
    QMutexLocker lock(&captureMutex);
    return capturedWarnings;
}

bool LogCapture::contains(const QString &text) const
{
    const QStringList all = lines();
    for (const QString &line : all)
        if (line.contains(text))
            return true;
    return false;
}
