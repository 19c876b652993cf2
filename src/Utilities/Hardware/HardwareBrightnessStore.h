#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <list>

class BacklightDevice;
class QJSEngine;
class QQmlEngine;

// The main display's brightness and the built-in keyboard's backlight as fractions 0 to 1,
// re-read every 2 seconds so that changes made elsewhere show. What can be read and set is
// decided once, when the store is made.
class HardwareBrightnessStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(double displayBrightness READ displayBrightness NOTIFY displayBrightnessChanged)
    Q_PROPERTY(double keyboardBrightness READ keyboardBrightness NOTIFY keyboardBrightnessChanged)
    Q_PROPERTY(bool keyboardBacklightAvailable READ keyboardBacklightAvailable NOTIFY keyboardBacklightAvailableChanged)
    // False on a machine whose display has no backlight the system can read or set.
    Q_PROPERTY(bool displayBacklightAvailable READ displayBacklightAvailable CONSTANT)
    Q_PROPERTY(double lastNonZeroKeyboardLevel READ lastNonZeroKeyboardLevel NOTIFY lastNonZeroKeyboardLevelChanged)

public:
    static constexpr std::chrono::seconds syncInterval{2};
    static constexpr double displayFloor = 0.02;
    // Keyboard levels at or below this are not remembered for switching back on.
    static constexpr double rememberedKeyboardFloor = 0.05;

    HardwareBrightnessStore(Scheduler &scheduler, BacklightDevice &display, BacklightDevice &keyboard,
                            QObject *parent = nullptr);

    // Over the machine's backlights; the application shell makes it at launch.
    static HardwareBrightnessStore *shared();
    static HardwareBrightnessStore *create(QQmlEngine *, QJSEngine *);

    double displayBrightness() const { return m_displayBrightness; }
    double keyboardBrightness() const { return m_keyboardBrightness; }
    bool keyboardBacklightAvailable() const { return m_keyboardBacklightAvailable; }
    bool displayBacklightAvailable() const { return m_canReadDisplay || m_canWriteDisplay; }
    double lastNonZeroKeyboardLevel() const { return m_lastNonZeroKeyboardLevel; }

    Q_INVOKABLE void setDisplayBrightness(double level);
    Q_INVOKABLE void setKeyboardBrightness(double level);
    Q_INVOKABLE void readDisplayBrightness();
    Q_INVOKABLE void readKeyboardBrightness();

Q_SIGNALS:
    void displayBrightnessChanged();
    void keyboardBrightnessChanged();
    void keyboardBacklightAvailableChanged();
    void lastNonZeroKeyboardLevelChanged();

private:
    void initKeyboardBrightness();
    void startSyncTimer();
    void storeDisplay(double level);
    void storeKeyboard(double level);

    Scheduler &m_scheduler;
    BacklightDevice &m_display;
    BacklightDevice &m_keyboard;
    bool m_canReadDisplay = false;
    bool m_canWriteDisplay = false;
    double m_displayBrightness = 0.5;
    double m_keyboardBrightness = 0.5;
    bool m_keyboardBacklightAvailable = false;
    double m_lastNonZeroKeyboardLevel = 0.5;
    ScheduledTask m_syncTimer;
    std::list<ScheduledTask> m_rereads;
};
