#pragma once

#include "ConnectionGroup.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "HardwareBrightnessStore.h"

// What the brightness panel shows of the store and what its chips do.
class BrightnessPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(HardwareBrightnessStore *store READ store WRITE setStore NOTIFY changed)
    Q_PROPERTY(QString displayPercentText READ displayPercentText NOTIFY changed)
    Q_PROPERTY(bool displayAvailable READ displayAvailable NOTIFY changed)
    // The slider's level: the display's, or 0 without a backlight.
    Q_PROPERTY(double displayLevel READ displayLevel NOTIFY changed)
    Q_PROPERTY(QVariantList displayPresets READ displayPresets NOTIFY changed)
    Q_PROPERTY(QVariantList keyboardPresets READ keyboardPresets NOTIFY changed)
    Q_PROPERTY(bool keyboardIsOn READ keyboardIsOn NOTIFY changed)
    Q_PROPERTY(QString keyboardChipSymbol READ keyboardChipSymbol NOTIFY changed)
    Q_PROPERTY(QString keyboardChipText READ keyboardChipText NOTIFY changed)

public:
    // A keyboard above this level counts as on.
    static constexpr double keyboardOnThreshold = 0.01;
    static constexpr double keyboardOnMinimum = 0.4;

    explicit BrightnessPanelModel(QObject *parent = nullptr);

    HardwareBrightnessStore *store() const { return m_store; }
    void setStore(HardwareBrightnessStore *store);

    // "Unavailable" without a display backlight, rather than a level nobody set.
    QString displayPercentText() const;
    bool displayAvailable() const;
    double displayLevel() const;
    // {label, percent, selected} for 25, 50, 75 and 100.
    QVariantList displayPresets() const;
    // The "Off" chip (percent 0), then the same four.
    QVariantList keyboardPresets() const;
    bool keyboardIsOn() const;
    QString keyboardChipSymbol() const;
    QString keyboardChipText() const;

    // The panel coming on screen and its refresh button.
    Q_INVOKABLE void readLevels();
    Q_INVOKABLE void toggleKeyboard();
    Q_INVOKABLE void chooseDisplayPreset(int percent);
    Q_INVOKABLE void chooseKeyboardPreset(int percent);

Q_SIGNALS:
    void changed();

private:
    QPointer<HardwareBrightnessStore> m_store;
    ConnectionGroup m_storeConnections;
};
