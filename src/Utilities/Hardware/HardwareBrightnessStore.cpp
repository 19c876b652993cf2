#include "HardwareBrightnessStore.h"

#include "BacklightDevice.h"

#include <QQmlEngine>

#include <algorithm>
#include <cmath>

HardwareBrightnessStore::HardwareBrightnessStore(Scheduler &scheduler, BacklightDevice &display,
                                                 BacklightDevice &keyboard, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
    , m_display(display)
    , m_keyboard(keyboard)
{
    m_canReadDisplay = m_display.canRead();
    m_canWriteDisplay = m_display.canWrite();
    initKeyboardBrightness();
    readDisplayBrightness();
    readKeyboardBrightness();
    startSyncTimer();
}

HardwareBrightnessStore *HardwareBrightnessStore::shared()
{
    static auto *store = new HardwareBrightnessStore(Scheduler::shared(), BacklightDevice::sharedDisplay(),
                                                     BacklightDevice::sharedKeyboard());
    return store;
}

HardwareBrightnessStore *HardwareBrightnessStore::create(QQmlEngine *, QJSEngine *)
{
    HardwareBrightnessStore *store = shared();
    QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
    return store;
}

void HardwareBrightnessStore::initKeyboardBrightness()
{
    const bool available = m_keyboard.canRead() && m_keyboard.canWrite();
    if (m_keyboardBacklightAvailable != available) {
        m_keyboardBacklightAvailable = available;
        Q_EMIT keyboardBacklightAvailableChanged();
    }
}

void HardwareBrightnessStore::startSyncTimer()
{
    // Each tick re-reads on a later turn, not inside the timer.
    m_syncTimer = m_scheduler.every(syncInterval, [this] {
        m_rereads.remove_if([](const ScheduledTask &task) { return !task.isActive(); });
        m_rereads.push_back(m_scheduler.after(Duration::zero(), [this] {
            readDisplayBrightness();
            readKeyboardBrightness();
        }));
    });
}

void HardwareBrightnessStore::storeDisplay(double level)
{
    if (m_displayBrightness == level)
        return;
    m_displayBrightness = level;
    Q_EMIT displayBrightnessChanged();
}

void HardwareBrightnessStore::storeKeyboard(double level)
{
    if (m_keyboardBrightness != level) {
        m_keyboardBrightness = level;
        Q_EMIT keyboardBrightnessChanged();
    }
    if (level > rememberedKeyboardFloor && m_lastNonZeroKeyboardLevel != level) {
        m_lastNonZeroKeyboardLevel = level;
        Q_EMIT lastNonZeroKeyboardLevelChanged();
    }
}

void HardwareBrightnessStore::setDisplayBrightness(double level)
{
    if (std::isnan(level))
        return;
    const double clamped = std::max(std::min(level, 1.0), displayFloor);
    storeDisplay(clamped);
    // Applied even when unchanged: the hardware may have drifted since the last reading.
    if (m_canWriteDisplay)
        m_display.writeLevel(static_cast<float>(clamped));
}

void HardwareBrightnessStore::setKeyboardBrightness(double level)
{
    if (!m_keyboardBacklightAvailable || std::isnan(level))
        return;
    double clamped = std::min(level, 1.0);
    if (clamped < 0.0)
        clamped = 0.0;
    storeKeyboard(clamped);
    m_keyboard.writeLevel(static_cast<float>(clamped));
}

void HardwareBrightnessStore::readDisplayBrightness()
{
    if (!m_canReadDisplay)
        return;
    const auto level = m_display.readLevel();
    if (!level || !std::isfinite(*level))
        return;
    // The floor of setting does not apply: a display the system dimmed further shows its level.
    storeDisplay(std::clamp(static_cast<double>(*level), 0.0, 1.0));
}

void HardwareBrightnessStore::readKeyboardBrightness()
{
    if (!m_keyboardBacklightAvailable)
        return;
    const auto level = m_keyboard.readLevel();
    if (!level || !std::isfinite(*level))
        return;
    storeKeyboard(std::clamp(static_cast<double>(*level), 0.0, 1.0));
}
