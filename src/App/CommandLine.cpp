#include "CommandLine.h"

#include "FanToolRoot.h"
#include "InstallLayout.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// The fan tool lives beside the program, not on PATH: the help says where.
QString fanToolText()
{
    QString text = QStringLiteral("Its fan tool, ventkeeper, is not on PATH: %1 (--help lists its commands).")
                       .arg(InstallLayout::forRunningProgram().fanToolPath());
    if (QFileInfo(QString::fromLatin1(FanToolRoot::installedPath)).isFile())
        text += QStringLiteral(" The administrators' set-user-ID copy is %1.").arg(QString::fromLatin1(FanToolRoot::installedPath));
    return text;
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Brimlet turns the top of the screen into an island of utilities and unlocks the lock screen "
                       "by face. A second start hands over to the running Brimlet.\n")
        + fanToolText());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(QCommandLineOption(QStringLiteral("island"),
                                        QStringLiteral("Shows Brimlet Island (in the running Brimlet, if one runs).")));
    parser.addOption(QCommandLineOption(QStringLiteral("settings"),
                                        QStringLiteral("Opens the settings window (in the running Brimlet, if one runs).")));
}

} // namespace

std::optional<int> CommandLine::answerWithoutStarting(int argc, char **argv)
{
    if (argc < 2)
        return std::nullopt;
    // A core application only: it needs no display, unlike the one the program runs on.
    QCoreApplication probe(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brimlet"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMLET_VERSION));
    QCommandLineParser parser;
    describe(parser);
    // Qt's own options (-platform, -style, ...) are not known yet; they are checked later.
    parser.parse(QCoreApplication::arguments());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

bool CommandLine::hasOnlyOwnOptions(int argc, char **argv)
{
    if (argc < 2)
        return true;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QCommandLineParser parser;
    describe(parser);
    return parser.parse(arguments) && parser.positionalArguments().isEmpty();
}

bool CommandLine::accepts(const QCoreApplication &app)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(app.arguments())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName().toLower()),
                     qPrintable(parser.errorText()));
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "%s: unexpected argument '%s'\n", qPrintable(QCoreApplication::applicationName().toLower()),
                     qPrintable(parser.positionalArguments().constFirst()));
        return false;
    }
    return true;
}

namespace {

InstanceChannel::Request requestOf(const QStringList &arguments)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments))
        return InstanceChannel::Request::reopen;
    if (parser.isSet(QStringLiteral("island")))
        return InstanceChannel::Request::showIsland;
    if (parser.isSet(QStringLiteral("settings")))
        return InstanceChannel::Request::showSettings;
    return InstanceChannel::Request::reopen;
}

} // namespace

InstanceChannel::Request CommandLine::request(const QCoreApplication &app)
{
    return requestOf(app.arguments());
}

InstanceChannel::Request CommandLine::request(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return requestOf(arguments);
}
