#include "FanModeControl.h"

#include "InstallLayout.h"
#include "ProcessRunner.h"
#include "FanSpeedLimits.h"
#include "HwmonFanSource.h"
#include "VentKeeper.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

// Limits the fan tool itself falls back to when a fan's own limit is unknown.
constexpr int defaultMinimumRPM = FanSpeedLimits::toolMinimum;
constexpr int defaultMaximumRPM = FanSpeedLimits::toolMaximum;

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isFile() && info.isExecutable();
}

std::optional<QByteArray> sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return hash.result();
}

// Invalid UTF-8 reads as no text.
QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

} // namespace

FanToolLocations FanToolLocations::forApplication()
{
    const InstallLayout layout = InstallLayout::forRunningProgram();
    FanToolLocations locations = forBundledCopy(layout.fanToolPath());
    locations.fromBuildFolder = layout.runsFromBuildFolder();
    return locations;
}

FanToolLocations FanToolLocations::forBundledCopy(const QString &path)
{
    FanToolLocations locations;
    locations.bundledPath = path;
    // The package manager installs the application's own copy set-user-ID root: that copy is
    // the installed tool, and no administrator needs to copy it anywhere.
    struct stat status {};
    const QByteArray bundled = QFile::encodeName(locations.bundledPath);
    if (::lstat(bundled.constData(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == 0
        && (status.st_mode & S_ISUID))
        locations.installedPath = locations.bundledPath;
    return locations;
}

FanModeControl::FanModeControl(FanSensorSource &sensors, ProcessRunner &runner, FanToolLocations locations,
                                       QObject *parent)
    : QObject(parent)
    , m_fans(sensors)
    , m_runner(runner)
    , m_locations(std::move(locations))
{
    const QList<FanRPMReading> fans = m_fans.readFans();
    if (!fans.isEmpty()) {
        const int seed = std::max(fans.first().rpm, fans.first().minRPM);
        if (seed > 0)
            m_targetRPM = seed;
    }
}

namespace {
FanModeControl *sharedFanModeControl = nullptr;
} // namespace

FanModeControl *FanModeControl::shared()
{
    if (sharedFanModeControl)
        return sharedFanModeControl;
    static auto *store = new FanModeControl(HwmonFanSource::system(), SystemProcessRunner::shared(),
                                                FanToolLocations::forApplication());
    return store;
}

void FanModeControl::setShared(FanModeControl *store)
{
    sharedFanModeControl = store;
}

FanModeControl *FanModeControl::create(QQmlEngine *, QJSEngine *)
{
    FanModeControl *store = shared();
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

FanModeControl::SpeedLimits FanModeControl::limits(const QList<FanRPMReading> &fans)
{
    // Only plausible limits count, by the rule the fan tool itself applies.
    std::optional<int> minimum;
    std::optional<int> maximum;
    for (const FanRPMReading &fan : fans) {
        if (FanSpeedLimits::isPlausibleLimit(fan.minRPM))
            minimum = std::min(minimum.value_or(fan.minRPM), fan.minRPM);
        if (FanSpeedLimits::isPlausibleLimit(fan.maxRPM))
            maximum = std::max(maximum.value_or(fan.maxRPM), fan.maxRPM);
    }
    return {minimum.value_or(defaultMinimumRPM), maximum.value_or(defaultMaximumRPM)};
}

void FanModeControl::setAutoMode()
{
    if (m_isApplying)
        return;
    runCommand(FanControlMode::automatic, {QStringLiteral("auto")},
               QStringLiteral("Restored the firmware's automatic fan control"), {});
}

void FanModeControl::setTurboMode()
{
    if (m_isApplying)
        return;
    const QList<FanRPMReading> fans = m_fans.readFans();
    if (fans.isEmpty()) {
        setLastErrorMessage(QStringLiteral("No fans were found in this computer's hardware monitors, so there is no fan to run at full speed."));
        return;
    }
    int largestMaximum = 0;
    for (const FanRPMReading &fan : fans)
        if (FanSpeedLimits::isPlausibleLimit(fan.maxRPM))
            largestMaximum = std::max(largestMaximum, fan.maxRPM);
    runCommand(FanControlMode::turbo, {QStringLiteral("turbo")}, QStringLiteral("Turbo Mode engaged (Maximum cooling)"),
               [this, largestMaximum] {
                   if (largestMaximum > 0)
                       setTargetRPM(largestMaximum);
               });
}

void FanModeControl::applyTargetRPM(int rpm)
{
    if (m_isApplying)
        return;
    const QList<FanRPMReading> fans = m_fans.readFans();
    if (fans.isEmpty())
        return;
    const SpeedLimits bounds = limits(fans);
    int held = rpm;
    if (held < bounds.minimum)
        held = bounds.minimum;
    if (held > bounds.maximum)
        held = bounds.maximum;
    setTargetRPM(held);
    runCommand(FanControlMode::custom, {QStringLiteral("set"), QString::number(held)},
               QStringLiteral("Target set to %1 RPM").arg(held), {});
}

void FanModeControl::increaseRPM(int step)
{
    if (m_isApplying)
        return;
    const QList<FanRPMReading> fans = m_fans.readFans();
    if (fans.isEmpty())
        return;
    const qint64 next = qint64(m_targetRPM) + step;
    applyTargetRPM(int(std::min<qint64>(next, limits(fans).maximum)));
}

void FanModeControl::decreaseRPM(int step)
{
    if (m_isApplying)
        return;
    const QList<FanRPMReading> fans = m_fans.readFans();
    if (fans.isEmpty())
        return;
    const qint64 next = qint64(m_targetRPM) - step;
    applyTargetRPM(int(std::max<qint64>(next, limits(fans).minimum)));
}

void FanModeControl::dismissMessages()
{
    setLastErrorMessage({});
    setLastSuccessMessage({});
}

void FanModeControl::runCommand(FanControlMode mode, const QStringList &arguments, const QString &successMessage,
                                    std::function<void()> onSuccess)
{
    const FanControlMode previous = m_activeMode;
    setActiveMode(mode);
    setIsApplying(true);
    setLastErrorMessage({});
    setLastSuccessMessage({});
    executeHelperCommand(arguments, [this, mode, previous, successMessage, onSuccess](const Outcome &outcome) {
        setIsApplying(false);
        if (outcome.success) {
            setActiveMode(mode);
            if (onSuccess)
                onSuccess();
            setLastSuccessMessage(successMessage);
            if (fansDidChange)
                fansDidChange();
        } else {
            setActiveMode(previous);
            setLastErrorMessage(outcome.message);
        }
    });
}

// The installed copy runs when it is the application's own build; otherwise the application's
// copy runs directly, and only when that run may not open a fan's control is it installed by an
// administrator and run. No controller, bad usage, no maximum, a crash or a time-out stay the
// same with root privileges, so they never bring up the administrator prompt.
void FanModeControl::executeHelperCommand(const QStringList &arguments, OutcomeHandler done)
{
    const QString &installed = m_locations.installedPath;
    const QString &bundled = m_locations.bundledPath;

    if (!isExecutableFile(bundled)) {
        const Outcome missing{false, QStringLiteral("The fan control tool is missing from the application.")};
        if (!isExecutableFile(installed)) {
            done(missing);
            return;
        }
        runDirectProcess(installed, arguments, [done, missing](const Outcome &outcome) {
            done(outcome.success ? outcome : missing);
        });
        return;
    }

    const auto installedDigest = isExecutableFile(installed) ? sha256(installed) : std::nullopt;
    const auto bundledDigest = sha256(bundled);
    if (installedDigest && bundledDigest && *installedDigest == *bundledDigest) {
        // Installed and current: its own answer stands, failure included, without a prompt.
        runDirectProcess(installed, arguments, done);
        return;
    }

    runDirectProcess(bundled, arguments, [this, arguments, done](const Outcome &outcome) {
        if (outcome.controlAccessDenied)
            installAndRun(arguments, done);
        else
            done(outcome);
    });
}

void FanModeControl::runDirectProcess(const QString &path, const QStringList &arguments, OutcomeHandler done)
{
    ProcessRequest request;
    request.program = path;
    request.arguments = arguments;
    request.timeLimit = toolTimeLimit;
    m_runner.run(request, this, [done](const ProcessResult &result) { done(toolOutcome(result)); });
}

// Copies the application's own tool to the installed path, owned by root and the
// administrators' group with mode 4750, through one administrator-approved program run. The copy
// becomes a set-user-ID root program, so its source must be out of every other user's reach
// until the copy is made, and the installed file must be what was checked.
void FanModeControl::installAndRun(const QStringList &arguments, OutcomeHandler done)
{
    const QString &source = m_locations.bundledPath;
    const QString refusal = m_locations.fromBuildFolder
        ? QStringLiteral("%1 is the build folder's copy, not an installed tool").arg(source)
        : m_locations.sourceCheck.refusal(source);
    if (!refusal.isNull()) {
        done({false, QStringLiteral("The fan control tool was not installed: %1. Only a copy that root alone can change "
                                    "is installed, so a development build cannot install the tool.")
                         .arg(refusal)});
        return;
    }
    const auto sourceDigest = sha256(source);
    if (!sourceDigest) {
        done({false, QStringLiteral("The fan control tool was not installed: %1 cannot be read.").arg(source)});
        return;
    }

    ProcessRequest request;
    request.program = m_locations.pkexecPath;
    request.arguments = {m_locations.installProgramPath, QStringLiteral("-D"),
                         QStringLiteral("-o"), QStringLiteral("root"),
                         QStringLiteral("-g"), m_locations.administratorGroup,
                         QStringLiteral("-m"), QStringLiteral("4750"),
                         QStringLiteral("--"), source, m_locations.installedPath};
    request.timeLimit = administratorTimeLimit;
    m_runner.run(request, this, [this, arguments, done, sourceDigest](const ProcessResult &result) {
        if (result.outcome == ProcessResult::Outcome::failedToStart) {
            done({false, QStringLiteral("Failed to initialize administrator prompt.")});
            return;
        }
        if (!result.succeeded()) {
            const QString message = strictUtf8(result.standardError + result.standardOutput).trimmed();
            done({false, message.isEmpty() ? QStringLiteral("Authorization was not granted") : message});
            return;
        }
        if (sha256(m_locations.installedPath) != sourceDigest) {
            done({false, QStringLiteral("The installed fan control tool does not match the application's checked copy, "
                                        "so it was not run.")});
            return;
        }
        runDirectProcess(m_locations.installedPath, arguments, done);
    });
}

// A run succeeds with exit status 0 and no "Error" anywhere in its output.
FanModeControl::Outcome FanModeControl::toolOutcome(const ProcessResult &result)
{
    const QString output = strictUtf8(result.standardOutput + result.standardError);
    const QString message = output.trimmed();
    if (result.succeeded() && !output.contains(QStringLiteral("Error")))
        return {true, message};
    const bool controlAccessDenied =
        result.outcome == ProcessResult::Outcome::exited && result.exitStatus == VentKeeper::controlAccessDenied;
    if (!message.isEmpty())
        return {false, message, controlAccessDenied};
    switch (result.outcome) {
    case ProcessResult::Outcome::timedOut:
        return {false, QStringLiteral("The fan control tool did not finish in time.")};
    case ProcessResult::Outcome::failedToStart:
        return {false, result.errorText};
    case ProcessResult::Outcome::crashed:
        return {false, QStringLiteral("The fan control tool crashed.")};
    case ProcessResult::Outcome::outputTooLarge:
        return {false, QStringLiteral("The fan control tool wrote more output than expected.")};
    case ProcessResult::Outcome::exited:
        break;
    }
    return {false, QStringLiteral("The fan control tool failed with exit status %1.").arg(result.exitStatus),
            controlAccessDenied};
}

void FanModeControl::setActiveMode(FanControlMode mode)
{
    if (m_activeMode == mode)
        return;
    m_activeMode = mode;
    Q_EMIT activeModeChanged();
}

void FanModeControl::setTargetRPM(int rpm)
{
    if (m_targetRPM == rpm)
        return;
    m_targetRPM = rpm;
    Q_EMIT targetRPMChanged();
}

void FanModeControl::setIsApplying(bool applying)
{
    if (m_isApplying == applying)
        return;
    m_isApplying = applying;
    Q_EMIT isApplyingChanged();
}

void FanModeControl::setLastErrorMessage(const QString &message)
{
    if (m_lastErrorMessage == message && m_lastErrorMessage.isNull() == message.isNull())
        return;
    m_lastErrorMessage = message;
    Q_EMIT lastErrorMessageChanged();
}

void FanModeControl::setLastSuccessMessage(const QString &message)
{
    if (m_lastSuccessMessage == message && m_lastSuccessMessage.isNull() == message.isNull())
        return;
    m_lastSuccessMessage = message;
    Q_EMIT lastSuccessMessageChanged();
}
