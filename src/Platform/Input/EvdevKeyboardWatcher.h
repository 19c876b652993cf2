#pragma once

#include "KeyboardWatcher.h"

#include <QList>
#include <QString>

#include <memory>

struct libevdev;
class QSocketNotifier;

// Keyboards read through libevdev from the input device folder. "Access" means that the keyboard
// devices can be opened for reading: granted when one can, denied when keyboards exist but none
// may be opened, not determined when no keyboard is found.
class EvdevKeyboardWatcher final : public KeyboardWatcher {
    Q_OBJECT
public:
    explicit EvdevKeyboardWatcher(QString deviceFolder = QStringLiteral("/dev/input"), QObject *parent = nullptr);
    ~EvdevKeyboardWatcher() override;

    InputAccess access() const override;
    bool requestAccess() override { return access() == InputAccess::granted; }
    bool start(QString *failure) override;
    // The devices that may not be opened and why, else that no keyboard is among them.
    QString unreadableReason() const override;
    void stop() override;
    bool isStarted() const override { return !m_devices.isEmpty(); }

    // The key an input event stands for: a press (value 1) of Space, Return or Escape; keypad
    // Enter, releases, repeats and every other key give none.
    static std::optional<WatchedKey> watchedKeyFor(unsigned type, unsigned code, int value);

private:
    struct Device;
    void drain(Device *device);
    // Why none of these opens gave a keyboard: the devices refused (path and the system's words),
    // else how many were looked at.
    QString noKeyboardReason(const QStringList &refused, int devices) const;

    QString m_folder;
    QList<Device *> m_devices;
};
