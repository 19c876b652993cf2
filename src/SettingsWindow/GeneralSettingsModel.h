#pragma once

#include "BrimletSettings.h"
#include "KeyedListModel.h"
#include "Scheduler.h"
#include "SettingsPageModel.h"
#include "SpaceKeyMonitor.h"
#include "UnlockTrigger.h"

#include <QPointer>

// Everything the General page shows and changes: launch at login, the notch display, the live
// status of face unlock, the keyboard permission the Space trigger needs, and the detection time.
class GeneralSettingsModel : public SettingsPageModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool launchAtLoginEnabled READ launchAtLoginEnabled NOTIFY launchAtLoginChanged)
    // The description of the last failed change; empty after a successful one.
    Q_PROPERTY(QString launchAtLoginError READ launchAtLoginError NOTIFY launchAtLoginChanged)

    Q_PROPERTY(QString displayLabel READ displayLabel NOTIFY displayLabelChanged)
    // {choiceId: the display's id, title: its name} per connected display, in the catalogue's order.
    Q_PROPERTY(KeyedListModel *displayChoices READ displayChoices CONSTANT)

    Q_PROPERTY(QString statusSubtitle READ statusSubtitle NOTIFY statusChanged)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY statusChanged)
    Q_PROPERTY(bool hasCameraError READ hasCameraError NOTIFY statusChanged)

    // "granted", "denied" or "notDetermined".
    Q_PROPERTY(QString inputDeviceAccess READ inputDeviceAccessName NOTIFY inputDeviceAccessChanged)
    Q_PROPERTY(bool showsInputDeviceAccessNotice READ showsInputDeviceAccessNotice NOTIFY inputDeviceAccessChanged)

    Q_PROPERTY(double detectionIndex READ detectionIndex NOTIFY detectionChanged)
    Q_PROPERTY(QString detectionLabel READ detectionLabel NOTIFY detectionChanged)

public:
    static constexpr int detectionStopCount = 8;
    static constexpr Duration accessRereadDelay = std::chrono::seconds(1);

    explicit GeneralSettingsModel(QObject *parent = nullptr);

    bool launchAtLoginEnabled() const { return m_launchAtLoginEnabled; }
    QString launchAtLoginError() const { return m_launchAtLoginError; }
    // Shows the new position at once and puts it back when the change fails.
    Q_INVOKABLE void setLaunchAtLoginEnabled(bool enabled);

    QString displayLabel() const;
    KeyedListModel *displayChoices() { return &m_displayChoices; }
    Q_INVOKABLE void chooseMainDisplay();
    Q_INVOKABLE void chooseDisplay(const QString &displayID, const QString &name);

    QString statusSubtitle() const;
    QString statusSymbol() const;
    bool hasCameraError() const;

    SpaceKeyMonitor::InputDeviceAccess inputDeviceAccess() const { return m_inputDeviceAccess; }
    QString inputDeviceAccessName() const { return SpaceKeyMonitor::accessName(m_inputDeviceAccess); }
    bool showsInputDeviceAccessNotice() const;
    // Asks for keyboard access again and reads the answer a second later.
    Q_INVOKABLE void checkInputDeviceAccessAgain();
    // The application became active: the permissions may have changed meanwhile.
    Q_INVOKABLE void applicationActivated();

    double detectionIndex() const;
    QString detectionLabel() const;
    Q_INVOKABLE void setDetectionIndex(double index);

    static QString describe(const UnlockTriggerSet &triggers);

Q_SIGNALS:
    void launchAtLoginChanged();
    void displayLabelChanged();
    void statusChanged();
    void inputDeviceAccessChanged();
    void detectionChanged();

protected:
    void environmentDidChange() override;
    void settingsDidChange() override;

private:
    void screensChanged();
    void triggersChanged();
    void rereadInputDeviceAccessLater();
    void setInputDeviceAccess(SpaceKeyMonitor::InputDeviceAccess access);
    bool hasSpaceTrigger() const;

    KeyedListModel m_displayChoices{{"choiceId", "title"}, "choiceId"};
    bool m_launchAtLoginEnabled = false;
    QString m_launchAtLoginError;
    SpaceKeyMonitor::InputDeviceAccess m_inputDeviceAccess = SpaceKeyMonitor::InputDeviceAccess::notDetermined;
    UnlockTriggerSet m_lastTriggers;
    ScheduledTask m_reread;
};
