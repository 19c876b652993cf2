#pragma once

#include <QMetaType>
#include <QString>

// One fan as its driver reports it; speeds in revolutions per minute.
struct FanRPMReading {
    Q_GADGET
    Q_PROPERTY(int id READ id CONSTANT)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(int rpm MEMBER rpm CONSTANT)
    Q_PROPERTY(int minRPM MEMBER minRPM CONSTANT)
    Q_PROPERTY(int maxRPM MEMBER maxRPM CONSTANT)
    Q_PROPERTY(int targetRPM MEMBER targetRPM CONSTANT)
    Q_PROPERTY(double percentOfMax READ percentOfMax CONSTANT)
    Q_PROPERTY(QString statusDescription READ statusDescription CONSTANT)

public:
    int index = 0;
    QString name;
    int rpm = 0;
    int minRPM = 0;     // 0 when unreadable
    int maxRPM = 0;     // 0 when unreadable
    int targetRPM = 0;  // the actual speed when unreadable

    int id() const { return index; }
    // The speed a gauge measures the fan against: its maximum, or where the driver reports none
    // that is plausible (nct6775, it87, thinkpad_acpi) the fan tool's own, as the panel's slider.
    int gaugeMaximum() const;
    // The speed as a share of gaugeMaximum(), 0 to 1.
    double percentOfMax() const;
    QString statusDescription() const;
    // A speed limit as every view shows it: a limit the driver does not report (0) is unknown,
    // "—", never 0 RPM.
    static QString limitText(int rpm, bool withUnit);

    bool operator==(const FanRPMReading &) const = default;
};

Q_DECLARE_METATYPE(FanRPMReading)
