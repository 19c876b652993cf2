#pragma once

#include "AutoLockInterval.h"
#include "LivenessMode.h"
#include "OnboardingStep.h"
#include "UnlockAnimationStyle.h"
#include "UnlockTrigger.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class DefaultsStore;
class QJSEngine;
class QQmlEngine;

// The central settings model. Every assignment is written to the defaults at once and runs its
// effect, also when the value is unchanged; observers are notified only on a real change.
// Optional texts are null QStrings when absent. Enumerations reach QML as their raw values.
class BrimletSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool isFaceUnlockEnabled READ isFaceUnlockEnabled WRITE setIsFaceUnlockEnabled NOTIFY isFaceUnlockEnabledChanged)
    Q_PROPERTY(float matchThreshold READ matchThreshold WRITE setMatchThreshold NOTIFY matchThresholdChanged)
    Q_PROPERTY(bool livenessChecksEnabled READ livenessChecksEnabled WRITE setLivenessChecksEnabled NOTIFY livenessChecksEnabledChanged)
    Q_PROPERTY(QString livenessMode READ livenessModeValue WRITE setLivenessModeValue NOTIFY livenessModeChanged)
    Q_PROPERTY(float minimumFaceWidth READ minimumFaceWidth WRITE setMinimumFaceWidth NOTIFY minimumFaceWidthChanged)
    Q_PROPERTY(QString unlockAnimationStyle READ unlockAnimationStyleValue WRITE setUnlockAnimationStyleValue NOTIFY unlockAnimationStyleChanged)
    Q_PROPERTY(bool showUnlockAnimation READ showUnlockAnimation WRITE setShowUnlockAnimation NOTIFY showUnlockAnimationChanged)
    Q_PROPERTY(QStringList unlockTriggers READ unlockTriggerValues WRITE setUnlockTriggerValues NOTIFY unlockTriggersChanged)
    Q_PROPERTY(bool retryOnHover READ retryOnHover WRITE setRetryOnHover NOTIFY retryOnHoverChanged)
    Q_PROPERTY(int faceDetectionSeconds READ faceDetectionSeconds WRITE setFaceDetectionSeconds NOTIFY faceDetectionSecondsChanged)
    Q_PROPERTY(bool autoRetryOnce READ autoRetryOnce WRITE setAutoRetryOnce NOTIFY autoRetryOnceChanged)
    Q_PROPERTY(bool hapticFeedbackEnabled READ hapticFeedbackEnabled WRITE setHapticFeedbackEnabled NOTIFY hapticFeedbackEnabledChanged)
    Q_PROPERTY(bool showsInTray READ showsInTray WRITE setShowsInTray NOTIFY showsInTrayChanged)
    Q_PROPERTY(QString preferredDisplayID READ preferredDisplayID WRITE setPreferredDisplayID NOTIFY preferredDisplayIDChanged)
    Q_PROPERTY(QString preferredDisplayName READ preferredDisplayName WRITE setPreferredDisplayName NOTIFY preferredDisplayNameChanged)
    Q_PROPERTY(int autoLockIntervalDays READ autoLockIntervalDays WRITE setAutoLockIntervalDays NOTIFY autoLockIntervalChanged)
    Q_PROPERTY(QString defaultCameraID READ defaultCameraID WRITE setDefaultCameraID NOTIFY defaultCameraIDChanged)
    Q_PROPERTY(QString builtInDisplayCameraID READ builtInDisplayCameraID WRITE setBuiltInDisplayCameraID NOTIFY builtInDisplayCameraIDChanged)
    Q_PROPERTY(QString externalDisplayCameraID READ externalDisplayCameraID WRITE setExternalDisplayCameraID NOTIFY externalDisplayCameraIDChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE setHasCompletedOnboarding NOTIFY hasCompletedOnboardingChanged)
    Q_PROPERTY(QString onboardingResumeStep READ onboardingResumeStepValue WRITE setOnboardingResumeStepValue NOTIFY onboardingResumeStepChanged)
    Q_PROPERTY(bool hasAcknowledgedSecurityNotice READ hasAcknowledgedSecurityNotice WRITE setHasAcknowledgedSecurityNotice NOTIFY hasAcknowledgedSecurityNoticeChanged)
    Q_PROPERTY(bool notchWeatherEnabled READ notchWeatherEnabled WRITE setNotchWeatherEnabled NOTIFY notchWeatherEnabledChanged)
    // Why changes are not on disk, for the settings window's banner; empty while everything is saved.
    Q_PROPERTY(QString saveFailureText READ saveFailureText NOTIFY saveFailureTextChanged)
    // That the settings file was found damaged at this start, what was kept and where the damaged
    // file is, or that it could not be read, where it is and why; empty once dismissed (and at
    // every start that read the file whole).
    Q_PROPERTY(QString damagedFileNotice READ damagedFileNotice NOTIFY damagedFileNoticeChanged)
    Q_PROPERTY(QString damagedFileNoticeButtonTitle READ damagedFileNoticeButtonTitle CONSTANT)

public:
    // Reads every key once; writes nothing.
    explicit BrimletSettings(DefaultsStore &defaults, QObject *parent = nullptr);

    static BrimletSettings *shared();
    static BrimletSettings *create(QQmlEngine *, QJSEngine *);

    DefaultsStore &defaults() const { return m_defaults; }
    // Failed saves of `store` (a file the settings do not own, such as a list kept apart) are
    // reported too; the settings' own store always is.
    void watchSaves(DefaultsStore &store);
    QString saveFailureText() const;
    // The settings file was damaged or could not be read at this start: what it held is back to
    // its defaults but for what could still be read of it (nothing of a file that cannot be read,
    // which is left as it is).
    bool settingsFileWasDamaged() const;
    QString damagedFileNotice() const { return m_damagedFileNotice; }
    static QString damagedFileNoticeButtonTitle() { return QStringLiteral("OK"); }
    // The user has read it: it is said once.
    Q_INVOKABLE void dismissDamagedFileNotice();

    // Effects that reach other subsystems; each is filled in by the subsystem that owns the effect.
    std::function<void(bool)> trayVisibilityChanged;
    std::function<void(bool)> notchWeatherDidChange;   // starts (true) or stops the notch weather
    std::function<void()> restingStateNeedsUpdate;     // the overlay re-evaluates the resting island
    // Hands the minimum face width to the recognition pipeline, at once and after each assignment.
    void setMinimumFaceWidthHandler(std::function<void(float)> handler);

    bool isFaceUnlockEnabled() const { return m_isFaceUnlockEnabled; }
    void setIsFaceUnlockEnabled(bool value);
    float matchThreshold() const { return m_matchThreshold; }
    void setMatchThreshold(float value);
    bool livenessChecksEnabled() const { return m_livenessChecksEnabled; }
    void setLivenessChecksEnabled(bool value);
    LivenessMode livenessMode() const { return m_livenessMode; }
    void setLivenessMode(LivenessMode value);
    float minimumFaceWidth() const { return m_minimumFaceWidth; }
    void setMinimumFaceWidth(float value);
    UnlockAnimationStyle unlockAnimationStyle() const { return m_unlockAnimationStyle; }
    void setUnlockAnimationStyle(UnlockAnimationStyle value);
    bool showUnlockAnimation() const { return m_showUnlockAnimation; }
    void setShowUnlockAnimation(bool value);
    // none whenever the animation is switched off.
    UnlockAnimationStyle effectiveUnlockAnimationStyle() const;
    UnlockTriggerSet unlockTriggers() const { return m_unlockTriggers; }
    void setUnlockTriggers(const UnlockTriggerSet &value);
    bool retryOnHover() const { return m_retryOnHover; }
    void setRetryOnHover(bool value);
    int faceDetectionSeconds() const { return m_faceDetectionSeconds; }
    void setFaceDetectionSeconds(int value);
    bool autoRetryOnce() const { return m_autoRetryOnce; }
    void setAutoRetryOnce(bool value);
    bool hapticFeedbackEnabled() const { return m_hapticFeedbackEnabled; }
    void setHapticFeedbackEnabled(bool value);
    bool showsInTray() const { return m_showsInTray; }
    void setShowsInTray(bool value);
    QString preferredDisplayID() const { return m_preferredDisplayID; }
    void setPreferredDisplayID(const QString &value);
    QString preferredDisplayName() const { return m_preferredDisplayName; }
    void setPreferredDisplayName(const QString &value);
    AutoLockInterval autoLockInterval() const { return m_autoLockInterval; }
    void setAutoLockInterval(AutoLockInterval value);
    QString defaultCameraID() const { return m_defaultCameraID; }
    void setDefaultCameraID(const QString &value);
    QString builtInDisplayCameraID() const { return m_builtInDisplayCameraID; }
    void setBuiltInDisplayCameraID(const QString &value);
    QString externalDisplayCameraID() const { return m_externalDisplayCameraID; }
    void setExternalDisplayCameraID(const QString &value);
    bool hasCompletedOnboarding() const { return m_hasCompletedOnboarding; }
    void setHasCompletedOnboarding(bool value);
    std::optional<OnboardingStep> onboardingResumeStep() const { return m_onboardingResumeStep; }
    void setOnboardingResumeStep(std::optional<OnboardingStep> value);
    bool hasAcknowledgedSecurityNotice() const { return m_hasAcknowledgedSecurityNotice; }
    void setHasAcknowledgedSecurityNotice(bool value);
    bool notchWeatherEnabled() const { return m_notchWeatherEnabled; }
    void setNotchWeatherEnabled(bool value);

    // QML faces of the enumerations (raw values; unknown texts are ignored).
    QString livenessModeValue() const;
    void setLivenessModeValue(const QString &value);
    QString unlockAnimationStyleValue() const;
    void setUnlockAnimationStyleValue(const QString &value);
    QStringList unlockTriggerValues() const;
    void setUnlockTriggerValues(const QStringList &value);
    int autoLockIntervalDays() const;
    void setAutoLockIntervalDays(int days);
    QString onboardingResumeStepValue() const;
    void setOnboardingResumeStepValue(const QString &value);

Q_SIGNALS:
    void isFaceUnlockEnabledChanged();
    void matchThresholdChanged();
    void livenessChecksEnabledChanged();
    void livenessModeChanged();
    void minimumFaceWidthChanged();
    void unlockAnimationStyleChanged();
    void showUnlockAnimationChanged();
    void unlockTriggersChanged();
    void retryOnHoverChanged();
    void faceDetectionSecondsChanged();
    void autoRetryOnceChanged();
    void hapticFeedbackEnabledChanged();
    void showsInTrayChanged();
    void preferredDisplayIDChanged();
    void preferredDisplayNameChanged();
    void autoLockIntervalChanged();
    void defaultCameraIDChanged();
    void builtInDisplayCameraIDChanged();
    void externalDisplayCameraIDChanged();
    void hasCompletedOnboardingChanged();
    void onboardingResumeStepChanged();
    void hasAcknowledgedSecurityNoticeChanged();
    void notchWeatherEnabledChanged();
    void saveFailureTextChanged();
    void damagedFileNoticeChanged();

private:
    void load();
    void writeBool(const char *property, bool value);
    void writeOptionalText(const char *property, const QString &value);

    DefaultsStore &m_defaults;
    QList<DefaultsStore *> m_watchedStores;
    std::function<void(float)> m_minimumFaceWidthHandler;
    QString m_damagedFileNotice;

    bool m_isFaceUnlockEnabled = true;
    float m_matchThreshold = 0.66f;
    bool m_livenessChecksEnabled = true;
    LivenessMode m_livenessMode = LivenessMode::light;
    float m_minimumFaceWidth = 0.21f;  // fraction of the frame width
    UnlockAnimationStyle m_unlockAnimationStyle = UnlockAnimationStyle::original;
    bool m_showUnlockAnimation = true;
    UnlockTriggerSet m_unlockTriggers = UnlockTriggers::all();
    bool m_retryOnHover = true;
    int m_faceDetectionSeconds = 5;  // 3...10
    bool m_autoRetryOnce = false;
    bool m_hapticFeedbackEnabled = true;
    bool m_showsInTray = true;
    QString m_preferredDisplayID;
    QString m_preferredDisplayName;
    AutoLockInterval m_autoLockInterval = AutoLockInterval::thirtyDays;
    QString m_defaultCameraID;
    QString m_builtInDisplayCameraID;
    QString m_externalDisplayCameraID;
    bool m_hasCompletedOnboarding = false;
    std::optional<OnboardingStep> m_onboardingResumeStep;
    bool m_hasAcknowledgedSecurityNotice = false;
    bool m_notchWeatherEnabled = false;
};
