#include "XdgApplicationRegistry.h"

#include "ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>

namespace {

struct EntryKeys {
    QString exec;
    QString version;
    bool hidden = false;
};

// The main group's keys; localised variants and other groups are ignored.
std::optional<EntryKeys> readEntry(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    EntryKeys keys;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Exec"))
            keys.exec = value;
        else if (key == QLatin1String("X-AppImage-Version"))
            keys.version = value;
        else if (key == QLatin1String("Hidden"))
            keys.hidden = value == QLatin1String("true");
    }
    if (!sawMainGroup)
        return std::nullopt;
    return keys;
}

// Which desktop file a launch refers to is only known by its path; its Exec is read again then.
bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

ApplicationRegistry &ApplicationRegistry::shared()
{
    static XdgApplicationRegistry registry = XdgApplicationRegistry::forEnvironment();
    return registry;
}

XdgApplicationRegistry::XdgApplicationRegistry(QStringList applicationFolders, QStringList pathFolders,
                                               QString packageStatusFile, Starter starter)
    : m_applicationFolders(std::move(applicationFolders))
    , m_pathFolders(std::move(pathFolders))
    , m_packageStatusFile(std::move(packageStatusFile))
    , m_starter(std::move(starter))
{
    if (!m_starter)
        m_starter = [](const QString &program, const QStringList &arguments) {
            return startDetachedQuietly(program, arguments);
        };
}

XdgApplicationRegistry XdgApplicationRegistry::forEnvironment()
{
    QStringList path;
    for (const QString &folder : QString::fromLocal8Bit(qgetenv("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        path.append(folder);
    return XdgApplicationRegistry(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation), path,
                                  QStringLiteral("/var/lib/dpkg/status"));
}

std::optional<DesktopApplication> XdgApplicationRegistry::desktopEntry(const QString &desktopId) const
{
    // An id is a plain file name: nothing outside the applications folders is looked at.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')) || desktopId.startsWith(QLatin1Char('.')))
        return std::nullopt;
    for (const QString &folder : m_applicationFolders) {
        const QString path = QDir(folder).filePath(desktopId + QStringLiteral(".desktop"));
        if (!QFileInfo::exists(path))
            continue;
        // The first entry of an id wins, also when it hides the application.
        const auto keys = readEntry(path);
        if (!keys || keys->hidden)
            return std::nullopt;
        DesktopApplication application;
        application.desktopFilePath = path;
        if (!keys->version.isEmpty())
            application.version = keys->version;
        return application;
    }
    return std::nullopt;
}

std::optional<QString> XdgApplicationRegistry::executableOnPath(const QString &name) const
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return std::nullopt;
    for (const QString &folder : m_pathFolders) {
        const QString path = QDir(folder).filePath(name);
        if (isExecutableFile(path))
            return path;
    }
    return std::nullopt;
}

std::optional<QString> XdgApplicationRegistry::packageVersion(const QString &package) const
{
    QFile file(m_packageStatusFile);
    if (package.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Stanzas separated by blank lines; only an installed package's version counts.
    QString name;
    QString version;
    bool installed = false;
    const auto finish = [&]() -> std::optional<QString> {
        if (name == package && installed && !version.isEmpty())
            return version;
        return std::nullopt;
    };
    while (!file.atEnd()) {
        const QByteArray raw = file.readLine();
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty()) {
            if (auto found = finish())
                return found;
            name.clear();
            version.clear();
            installed = false;
            continue;
        }
        if (line.startsWith(QLatin1String("Package:")))
            name = line.mid(8).trimmed();
        else if (line.startsWith(QLatin1String("Version:")))
            version = line.mid(8).trimmed();
        else if (line.startsWith(QLatin1String("Status:")))
            installed = line.endsWith(QLatin1String(" installed"));
    }
    return finish();
}

std::optional<QStringList> XdgApplicationRegistry::execArguments(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    bool fieldCodeOnly = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current.append(exec.at(++i));
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current.append(c);
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument && !fieldCodeOnly)
                arguments.append(current);
            current.clear();
            inArgument = false;
            fieldCodeOnly = false;
            continue;
        }
        if (!inArgument) {
            inArgument = true;
            fieldCodeOnly = false;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            const QChar code = exec.at(++i);
            if (code == QLatin1Char('%')) {
                current.append(code);
            } else if (current.isEmpty()) {
                // A field code standing for files, URLs, the icon or the name: nothing is passed.
                fieldCodeOnly = true;
            }
        } else {
            current.append(c);
            fieldCodeOnly = false;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inArgument && !fieldCodeOnly)
        arguments.append(current);
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return std::nullopt;
    return arguments;
}

bool XdgApplicationRegistry::launch(const DesktopApplication &application)
{
    const auto keys = readEntry(application.desktopFilePath);
    if (!keys || keys->hidden)
        return false;
    auto arguments = execArguments(keys->exec);
    if (!arguments)
        return false;
    QString program = arguments->takeFirst();
    if (!program.contains(QLatin1Char('/'))) {
        const auto found = executableOnPath(program);
        if (!found)
            return false;
        program = *found;
    }
    return m_starter(program, *arguments);
}
