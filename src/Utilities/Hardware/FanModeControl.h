#pragma once

#include "FanControlMode.h"
#include "FanRPMReading.h"
#include "FanToolRoot.h"
#include "InstallSourceCheck.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

class ProcessRunner;
class QJSEngine;
class QQmlEngine;
class FanSensorSource;
struct ProcessResult;

// Where the fan tool lives and how an administrator installs it.
struct FanToolLocations {
    // The installed copy, owned by root and the administrators' group, set-user-ID.
    QString installedPath = QString::fromLatin1(FanToolRoot::installedPath);
    // The application's own copy; the only source an install copies from.
    QString bundledPath;
    // The application runs from the folder it was built in: its copy runs, but is never installed,
    // however well its folders are guarded (a build tree is not an installed tool).
    bool fromBuildFolder = false;
    QString pkexecPath = QStringLiteral("/usr/bin/pkexec");
    QString installProgramPath = QStringLiteral("/usr/bin/install");
    QString administratorGroup = QStringLiteral("sudo");
    // What the application's copy must satisfy before an administrator is asked to install it.
    InstallSourceCheck sourceCheck;

    // The application's own copy: the installed one (../libexec/brimlet) or the build folder's;
    // a packaged copy that is already set-user-ID root is the installed tool as well.
    static FanToolLocations forApplication();
    static FanToolLocations forBundledCopy(const QString &path);
};

// The fan mode the user last asked for, its target speed and the outcome of the last command.
// Commands run the fan tool as a child process, one at a time; the application never writes
// to the controller itself. Absent messages are null strings.
class FanModeControl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString activeMode READ activeModeValue NOTIFY activeModeChanged)
    Q_PROPERTY(int targetRPM READ targetRPM NOTIFY targetRPMChanged)
    Q_PROPERTY(bool isApplying READ isApplying NOTIFY isApplyingChanged)
    Q_PROPERTY(QString lastErrorMessage READ lastErrorMessage NOTIFY lastErrorMessageChanged)
    Q_PROPERTY(QString lastSuccessMessage READ lastSuccessMessage NOTIFY lastSuccessMessageChanged)

public:
    static constexpr std::chrono::seconds toolTimeLimit{30};
    // Long enough for an administrator to type a password.
    static constexpr std::chrono::seconds administratorTimeLimit{300};

    // Reads the fans once to seed the target speed.
    FanModeControl(FanSensorSource &sensors, ProcessRunner &runner, FanToolLocations locations, QObject *parent = nullptr);

    // The system's, made on first use, unless another was set.
    static FanModeControl *shared();
    // Makes `store` the instance shared() and the views hand out; null goes back to the system's.
    static void setShared(FanModeControl *store);
    static FanModeControl *create(QQmlEngine *, QJSEngine *);

    struct SpeedLimits {
        int minimum;
        int maximum;
    };
    // The speeds the fans may be held between: the smallest known minimum and the largest known
    // maximum, the fan tool's own defaults (1200 and 6000 RPM) where no fan reports one.
    static SpeedLimits limits(const QList<FanRPMReading> &fans);

    // Called after every successful command so that the new speeds show at once; the system
    // monitor fills it in with one sampling pass.
    std::function<void()> fansDidChange;

    FanControlMode activeMode() const { return m_activeMode; }
    QString activeModeValue() const { return FanControlModes::valueOf(m_activeMode); }
    int targetRPM() const { return m_targetRPM; }
    bool isApplying() const { return m_isApplying; }
    QString lastErrorMessage() const { return m_lastErrorMessage; }
    QString lastSuccessMessage() const { return m_lastSuccessMessage; }

    // Each does nothing while a command is applying.
    Q_INVOKABLE void setAutoMode();
    Q_INVOKABLE void setTurboMode();
    Q_INVOKABLE void applyTargetRPM(int rpm);
    Q_INVOKABLE void increaseRPM(int step);
    Q_INVOKABLE void decreaseRPM(int step);
    Q_INVOKABLE void dismissMessages();

Q_SIGNALS:
    void activeModeChanged();
    void targetRPMChanged();
    void isApplyingChanged();
    void lastErrorMessageChanged();
    void lastSuccessMessageChanged();

private:
    struct Outcome {
        bool success = false;
        QString message;
        // The tool ran and could not open a control for lack of permission: the one failure root cures.
        bool controlAccessDenied = false;
    };
    using OutcomeHandler = std::function<void(const Outcome &)>;
    static Outcome toolOutcome(const ProcessResult &result);

    void runCommand(FanControlMode mode, const QStringList &arguments, const QString &successMessage,
                    std::function<void()> onSuccess);
    void executeHelperCommand(const QStringList &arguments, OutcomeHandler done);
    void runDirectProcess(const QString &path, const QStringList &arguments, OutcomeHandler done);
    void installAndRun(const QStringList &arguments, OutcomeHandler done);

    void setActiveMode(FanControlMode mode);
    void setTargetRPM(int rpm);
    void setIsApplying(bool applying);
    void setLastErrorMessage(const QString &message);
    void setLastSuccessMessage(const QString &message);

    FanSensorSource &m_fans;
    ProcessRunner &m_runner;
    FanToolLocations m_locations;
    FanControlMode m_activeMode = FanControlMode::automatic;
    int m_targetRPM = 2600;  // RPM of the last custom or turbo command; never 0
    bool m_isApplying = false;
    QString m_lastErrorMessage;
    QString m_lastSuccessMessage;
};
