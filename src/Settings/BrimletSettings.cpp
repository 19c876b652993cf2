#include "BrimletSettings.h"

#include "DefaultsStore.h"

#include <QDir>
#include <QQmlEngine>

#include <algorithm>

namespace {

QString keyFor(const char *property)
{
    return QStringLiteral("BrimletSettings.") + QLatin1String(property);
}

const QString autoLockKey = QStringLiteral("BrimletSettings.autoLockIntervalDays");
const QString legacyPlayAnimationKey = QStringLiteral("BrimletSettings.playUnlockAnimation");

template <typename T>
bool assign(T &member, const T &value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

// Optional texts compare by content and by presence.
bool assignText(QString &member, const QString &value)
{
    if (member.isNull() == value.isNull() && member == value)
        return false;
    member = value;
    return true;
}

// A path in the home folder as "~/…": shorter to read, and the notice fits where it is said.
QString shownPath(const QString &path)
{
    const QString home = QDir::homePath() + u'/';
    return path.startsWith(home) && home.size() > 2 ? QStringLiteral("~/") + path.mid(home.size()) : path;
}

} // namespace

BrimletSettings::BrimletSettings(DefaultsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    load();
    watchSaves(m_defaults);
    if (const QString copy = m_defaults.corruptCopyPath(); !copy.isEmpty()) {
        const int kept = m_defaults.salvagedEntryCount();
        m_damagedFileNotice = kept == 0
            ? QStringLiteral("Brimlet's settings file was damaged, so every setting is back to its default. "
                             "The damaged file is kept as %1.").arg(shownPath(copy))
            : QStringLiteral("Brimlet's settings file was damaged: %1 could still be read and kept, the rest is "
                             "back to its default. The damaged file is kept as %2.")
                  .arg(kept == 1 ? QStringLiteral("1 setting") : QStringLiteral("%1 settings").arg(kept),
                       shownPath(copy));
    } else if (const QString error = m_defaults.unreadableFileError(); !error.isEmpty()) {
        m_damagedFileNotice = QStringLiteral("Brimlet cannot read its settings file %1 (%2), so every setting is at its "
                                             "default for now. The file is left as it is; changes are saved to it once "
                                             "it can be read.")
                                  .arg(shownPath(m_defaults.filePath()), error);
    }
}

bool BrimletSettings::settingsFileWasDamaged() const
{
    return !m_defaults.corruptCopyPath().isEmpty() || !m_defaults.unreadableFileError().isEmpty();
}

void BrimletSettings::dismissDamagedFileNotice()
{
    if (m_damagedFileNotice.isEmpty())
        return;
    m_damagedFileNotice.clear();
    Q_EMIT damagedFileNoticeChanged();
}

void BrimletSettings::watchSaves(DefaultsStore &store)
{
    if (m_watchedStores.contains(&store))
        return;
    m_watchedStores.append(&store);
    connect(&store, &DefaultsStore::saveErrorChanged, this, &BrimletSettings::saveFailureTextChanged);
    connect(&store, &QObject::destroyed, this, [this, &store] {
        m_watchedStores.removeOne(&store);
        Q_EMIT saveFailureTextChanged();
    });
}

QString BrimletSettings::saveFailureText() const
{
    for (const DefaultsStore *store : m_watchedStores) {
        const QString error = store->saveError();
        if (!error.isEmpty())
            return QStringLiteral("Changes are not saved yet: %1. Brimlet keeps trying.").arg(error);
    }
    return {};
}

BrimletSettings *BrimletSettings::shared()
{
    static BrimletSettings *settings = new BrimletSettings(*DefaultsStore::shared());
    return settings;
}

BrimletSettings *BrimletSettings::create(QQmlEngine *, QJSEngine *)
{
    BrimletSettings *settings = shared();
    QQmlEngine::setObjectOwnership(settings, QQmlEngine::CppOwnership);
    return settings;
}

void BrimletSettings::load()
{
    const auto boolOr = [this](const char *property, bool fallback) {
        return m_defaults.boolean(keyFor(property)).value_or(fallback);
    };
    const auto optionalText = [this](const char *property) {
        return m_defaults.string(keyFor(property)).value_or(QString());
    };

    m_isFaceUnlockEnabled = boolOr("isFaceUnlockEnabled", true);
    m_matchThreshold = m_defaults.floatValue(keyFor("matchThreshold")).value_or(0.66f);
    m_livenessChecksEnabled = boolOr("livenessChecksEnabled", true);
    m_livenessMode = m_defaults.string(keyFor("livenessMode")) == QStringLiteral("heavy") ? LivenessMode::heavy
                                                                                         : LivenessMode::light;
    m_minimumFaceWidth = m_defaults.floatValue(keyFor("minimumFaceWidth")).value_or(0.21f);

    // An earlier "no animation" choice survives as the switch, never as the style.
    bool animationFallback = true;
    const auto storedStyle = UnlockAnimationStyles::fromValue(m_defaults.string(keyFor("unlockAnimationStyle")).value_or(QString()));
    if (storedStyle) {
        m_unlockAnimationStyle = *storedStyle == UnlockAnimationStyle::none ? UnlockAnimationStyle::original : *storedStyle;
        animationFallback = *storedStyle != UnlockAnimationStyle::none;
    } else {
        m_unlockAnimationStyle = UnlockAnimationStyle::original;
        animationFallback = m_defaults.boolean(legacyPlayAnimationKey).value_or(true);
    }
    m_showUnlockAnimation = boolOr("showUnlockAnimation", animationFallback);

    UnlockTriggerSet triggers;
    if (const auto stored = m_defaults.array(keyFor("unlockTriggers"))) {
        const bool allTexts = std::all_of(stored->begin(), stored->end(),
                                          [](const QVariant &item) { return item.typeId() == QMetaType::QString; });
        if (allTexts) {
            for (const QVariant &item : *stored) {
                const QString text = item.toString();
                if (text == QStringLiteral("onActivity"))
                    triggers.insert(UnlockTrigger::onWake);
                else if (const auto trigger = UnlockTriggers::fromValue(text))
                    triggers.insert(*trigger);
            }
        }
    }
    m_unlockTriggers = triggers.isEmpty() ? UnlockTriggers::all() : triggers;

    m_retryOnHover = boolOr("retryOnHover", true);
    if (const auto seconds = m_defaults.integer(keyFor("faceDetectionSeconds")))
        m_faceDetectionSeconds = int(std::clamp<qint64>(*seconds, 3, 10));
    else
        m_faceDetectionSeconds = 5;
    m_autoRetryOnce = boolOr("autoRetryOnce", false);
    m_hapticFeedbackEnabled = boolOr("hapticFeedbackEnabled", true);
    m_showsInTray = boolOr("showsInMenuBar", true);
    m_preferredDisplayID = optionalText("preferredDisplayID");
    m_preferredDisplayName = optionalText("preferredDisplayName");
    const auto days = m_defaults.integer(autoLockKey);
    m_autoLockInterval = days ? AutoLockIntervals::fromValue(*days).value_or(AutoLockInterval::thirtyDays)
                              : AutoLockInterval::thirtyDays;
    m_defaultCameraID = optionalText("defaultCameraID");
    m_builtInDisplayCameraID = optionalText("builtInDisplayCameraID");
    m_externalDisplayCameraID = optionalText("externalDisplayCameraID");
    m_hasCompletedOnboarding = boolOr("hasCompletedOnboarding", false);
    m_onboardingResumeStep = OnboardingSteps::fromValue(optionalText("onboardingResumeStep"));
    m_hasAcknowledgedSecurityNotice = boolOr("hasAcknowledgedSecurityNotice", false);
    m_notchWeatherEnabled = boolOr("notchWeatherEnabled", false);
}

void BrimletSettings::setMinimumFaceWidthHandler(std::function<void(float)> handler)
{
    m_minimumFaceWidthHandler = std::move(handler);
    if (m_minimumFaceWidthHandler)
        m_minimumFaceWidthHandler(m_minimumFaceWidth);
}

void BrimletSettings::writeBool(const char *property, bool value)
{
    m_defaults.setBool(keyFor(property), value);
}

void BrimletSettings::writeOptionalText(const char *property, const QString &value)
{
    if (value.isNull())
        m_defaults.remove(keyFor(property));
    else
        m_defaults.setString(keyFor(property), value);
}

void BrimletSettings::setIsFaceUnlockEnabled(bool value)
{
    if (assign(m_isFaceUnlockEnabled, value))
        Q_EMIT isFaceUnlockEnabledChanged();
    writeBool("isFaceUnlockEnabled", value);
}

void BrimletSettings::setMatchThreshold(float value)
{
    if (assign(m_matchThreshold, value))
        Q_EMIT matchThresholdChanged();
    m_defaults.setFloat(keyFor("matchThreshold"), value);
}

void BrimletSettings::setLivenessChecksEnabled(bool value)
{
    if (assign(m_livenessChecksEnabled, value))
        Q_EMIT livenessChecksEnabledChanged();
    writeBool("livenessChecksEnabled", value);
}

void BrimletSettings::setLivenessMode(LivenessMode value)
{
    if (assign(m_livenessMode, value))
        Q_EMIT livenessModeChanged();
    m_defaults.setString(keyFor("livenessMode"), LivenessModes::valueOf(value));
}

void BrimletSettings::setMinimumFaceWidth(float value)
{
    if (assign(m_minimumFaceWidth, value))
        Q_EMIT minimumFaceWidthChanged();
    m_defaults.setFloat(keyFor("minimumFaceWidth"), value);
    if (m_minimumFaceWidthHandler)
        m_minimumFaceWidthHandler(value);
}

void BrimletSettings::setUnlockAnimationStyle(UnlockAnimationStyle value)
{
    if (assign(m_unlockAnimationStyle, value))
        Q_EMIT unlockAnimationStyleChanged();
    m_defaults.setString(keyFor("unlockAnimationStyle"), UnlockAnimationStyles::valueOf(value));
}

void BrimletSettings::setShowUnlockAnimation(bool value)
{
    if (assign(m_showUnlockAnimation, value))
        Q_EMIT showUnlockAnimationChanged();
    writeBool("showUnlockAnimation", value);
}

UnlockAnimationStyle BrimletSettings::effectiveUnlockAnimationStyle() const
{
    return m_showUnlockAnimation ? m_unlockAnimationStyle : UnlockAnimationStyle::none;
}

void BrimletSettings::setUnlockTriggers(const UnlockTriggerSet &value)
{
    // Never empty: an empty assignment keeps the previous set.
    UnlockTriggerSet effective = value;
    if (effective.isEmpty())
        effective = m_unlockTriggers.isEmpty() ? UnlockTriggers::all() : m_unlockTriggers;
    if (assign(m_unlockTriggers, effective))
        Q_EMIT unlockTriggersChanged();
    QVariantList texts;
    for (const QString &text : unlockTriggerValues())
        texts.append(text);
    m_defaults.setArray(keyFor("unlockTriggers"), texts);
}

void BrimletSettings::setRetryOnHover(bool value)
{
    if (assign(m_retryOnHover, value))
        Q_EMIT retryOnHoverChanged();
    writeBool("retryOnHover", value);
}

void BrimletSettings::setFaceDetectionSeconds(int value)
{
    const int bounded = std::clamp(value, 3, 10);
    if (assign(m_faceDetectionSeconds, bounded))
        Q_EMIT faceDetectionSecondsChanged();
    m_defaults.setInteger(keyFor("faceDetectionSeconds"), bounded);
}

void BrimletSettings::setAutoRetryOnce(bool value)
{
    if (assign(m_autoRetryOnce, value))
        Q_EMIT autoRetryOnceChanged();
    writeBool("autoRetryOnce", value);
}

void BrimletSettings::setHapticFeedbackEnabled(bool value)
{
    if (assign(m_hapticFeedbackEnabled, value))
        Q_EMIT hapticFeedbackEnabledChanged();
    writeBool("hapticFeedbackEnabled", value);
}

void BrimletSettings::setShowsInTray(bool value)
{
    if (assign(m_showsInTray, value))
        Q_EMIT showsInTrayChanged();
    writeBool("showsInMenuBar", value);
    if (trayVisibilityChanged)
        trayVisibilityChanged(value);
}

void BrimletSettings::setPreferredDisplayID(const QString &value)
{
    if (assignText(m_preferredDisplayID, value))
        Q_EMIT preferredDisplayIDChanged();
    writeOptionalText("preferredDisplayID", value);
}

void BrimletSettings::setPreferredDisplayName(const QString &value)
{
    if (assignText(m_preferredDisplayName, value))
        Q_EMIT preferredDisplayNameChanged();
    writeOptionalText("preferredDisplayName", value);
}

void BrimletSettings::setAutoLockInterval(AutoLockInterval value)
{
    if (assign(m_autoLockInterval, value))
        Q_EMIT autoLockIntervalChanged();
    m_defaults.setInteger(autoLockKey, AutoLockIntervals::valueOf(value));
}

void BrimletSettings::setDefaultCameraID(const QString &value)
{
    if (assignText(m_defaultCameraID, value))
        Q_EMIT defaultCameraIDChanged();
    writeOptionalText("defaultCameraID", value);
}

void BrimletSettings::setBuiltInDisplayCameraID(const QString &value)
{
    if (assignText(m_builtInDisplayCameraID, value))
        Q_EMIT builtInDisplayCameraIDChanged();
    writeOptionalText("builtInDisplayCameraID", value);
}

void BrimletSettings::setExternalDisplayCameraID(const QString &value)
{
    if (assignText(m_externalDisplayCameraID, value))
        Q_EMIT externalDisplayCameraIDChanged();
    writeOptionalText("externalDisplayCameraID", value);
}

void BrimletSettings::setHasCompletedOnboarding(bool value)
{
    if (assign(m_hasCompletedOnboarding, value))
        Q_EMIT hasCompletedOnboardingChanged();
    writeBool("hasCompletedOnboarding", value);
}

void BrimletSettings::setOnboardingResumeStep(std::optional<OnboardingStep> value)
{
    if (assign(m_onboardingResumeStep, value))
        Q_EMIT onboardingResumeStepChanged();
    if (value)
        m_defaults.setString(keyFor("onboardingResumeStep"), OnboardingSteps::valueOf(*value));
    else
        m_defaults.remove(keyFor("onboardingResumeStep"));
}

void BrimletSettings::setHasAcknowledgedSecurityNotice(bool value)
{
    if (assign(m_hasAcknowledgedSecurityNotice, value))
        Q_EMIT hasAcknowledgedSecurityNoticeChanged();
    writeBool("hasAcknowledgedSecurityNotice", value);
}

void BrimletSettings::setNotchWeatherEnabled(bool value)
{
    if (assign(m_notchWeatherEnabled, value))
        Q_EMIT notchWeatherEnabledChanged();
    writeBool("notchWeatherEnabled", value);
    if (notchWeatherDidChange)
        notchWeatherDidChange(value);
    if (restingStateNeedsUpdate)
        restingStateNeedsUpdate();
}

QString BrimletSettings::livenessModeValue() const
{
    return LivenessModes::valueOf(m_livenessMode);
}

void BrimletSettings::setLivenessModeValue(const QString &value)
{
    if (const auto mode = LivenessModes::fromValue(value))
        setLivenessMode(*mode);
}

QString BrimletSettings::unlockAnimationStyleValue() const
{
    return UnlockAnimationStyles::valueOf(m_unlockAnimationStyle);
}

void BrimletSettings::setUnlockAnimationStyleValue(const QString &value)
{
    if (const auto style = UnlockAnimationStyles::fromValue(value))
        setUnlockAnimationStyle(*style);
}

QStringList BrimletSettings::unlockTriggerValues() const
{
    QStringList texts;
    for (UnlockTrigger trigger : UnlockTriggers::allCases())
        if (m_unlockTriggers.contains(trigger))
            texts.append(UnlockTriggers::valueOf(trigger));
    return texts;
}

void BrimletSettings::setUnlockTriggerValues(const QStringList &value)
{
    UnlockTriggerSet triggers;
    for (const QString &text : value)
        if (const auto trigger = UnlockTriggers::fromValue(text))
            triggers.insert(*trigger);
    setUnlockTriggers(triggers);
}

int BrimletSettings::autoLockIntervalDays() const
{
    return AutoLockIntervals::valueOf(m_autoLockInterval);
}

void BrimletSettings::setAutoLockIntervalDays(int days)
{
    if (const auto interval = AutoLockIntervals::fromValue(days))
        setAutoLockInterval(*interval);
}

QString BrimletSettings::onboardingResumeStepValue() const
{
    return m_onboardingResumeStep ? OnboardingSteps::valueOf(*m_onboardingResumeStep) : QString();
}

void BrimletSettings::setOnboardingResumeStepValue(const QString &value)
{
    setOnboardingResumeStep(OnboardingSteps::fromValue(value));
}
