#include "LaunchAtLogin.h"

#include "SafeFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The value of key in the [Desktop Entry] group; empty when absent.
QString entryValue(const QString &contents, const QString &key)
{
    bool inEntry = false;
    for (const QString &rawLine : contents.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        if (!inEntry || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QString turnOnFailure(const QString &reason)
{
    return QCoreApplication::translate("LaunchAtLogin", "Brimlet could not be set to open at login: %1").arg(reason);
}

QString turnOffFailure(const QString &reason)
{
    return QCoreApplication::translate("LaunchAtLogin", "Brimlet could not be kept from opening at login: %1").arg(reason);
}

} // namespace

LaunchAtLogin::LaunchAtLogin()
    : LaunchAtLogin(defaultAutostartDirectory(), QCoreApplication::applicationFilePath())
{
}

LaunchAtLogin::LaunchAtLogin(const QString &autostartDirectory, const QString &programPath)
    : m_directory(autostartDirectory)
    , m_programPath(programPath)
{
}

QString LaunchAtLogin::defaultAutostartDirectory()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/autostart");
}

QString LaunchAtLogin::filePath() const
{
    return QDir(m_directory).filePath(fileName);
}

LaunchAtLogin::Status LaunchAtLogin::status() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return Status::notRegistered;
    const QString contents = QString::fromUtf8(file.readAll());
    // A hidden entry counts as deleted; a switched-off one is what the desktop's own settings leave.
    if (entryValue(contents, QStringLiteral("Hidden")) == QStringLiteral("true")
        || entryValue(contents, QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false"))
        return Status::notRegistered;
    return Status::enabled;
}

QString LaunchAtLogin::execValue(const QString &programPath)
{
    // Inside double quotes, ", `, $ and \ take a backslash; % is doubled for field codes; then the
    // string-value escapes apply to the whole value (so a quoted backslash is written four times).
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    QString value;
    for (const QChar c : u'"' + quoted + u'"') {
        switch (c.unicode()) {
        case u'\\': value += QStringLiteral("\\\\"); break;
        case u'\n': value += QStringLiteral("\\n"); break;
        case u'\t': value += QStringLiteral("\\t"); break;
        case u'\r': value += QStringLiteral("\\r"); break;
        default: value += c;
        }
    }
    return value;
}

void LaunchAtLogin::setEnabled(bool enabled)
{
    if (enabled == (status() == Status::enabled))
        return;
    if (!enabled) {
        QFile file(filePath());
        if (!file.remove())
            throw LaunchAtLoginError(turnOffFailure(QStringLiteral("%1: %2").arg(filePath(), file.errorString())));
        return;
    }
    if (!QDir().mkpath(m_directory))
        throw LaunchAtLoginError(turnOnFailure(QCoreApplication::translate("LaunchAtLogin", "the folder %1 could not be created").arg(m_directory)));
    const QString contents = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Brimlet\n"
                                            "Exec=%1\n"
                                            "Icon=app.fenwold.brimlet\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(execValue(m_programPath));
    QString error;
    if (!SafeFileWriter::write(filePath(), contents.toUtf8(), &error))
        throw LaunchAtLoginError(turnOnFailure(QStringLiteral("%1: %2").arg(filePath(), error)));
}
