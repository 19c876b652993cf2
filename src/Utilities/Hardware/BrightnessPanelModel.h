#pragma once

#include "ConnectionGroup.h"
#include "DerivedProperties.h"
#include "KeyedListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "HardwareBrightnessStore.h"

// What the brightness panel shows of the store and what its chips do. The display's and the
// keyboard's properties are announced on their own signals when they changed; the chips change in
// place.
class BrightnessPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(HardwareBrightnessStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString displayPercentText READ displayPercentText NOTIFY displayChanged)
    Q_PROPERTY(bool displayAvailable READ displayAvailable NOTIFY displayChanged)
    // The slider's level: the display's, or 0 without a backlight.
    Q_PROPERTY(double displayLevel READ displayLevel NOTIFY displayChanged)
    // label, percent, selected.
    Q_PROPERTY(KeyedListModel *displayPresets READ displayPresets CONSTANT)
    Q_PROPERTY(KeyedListModel *keyboardPresets READ keyboardPresets CONSTANT)
    Q_PROPERTY(bool keyboardIsOn READ keyboardIsOn NOTIFY keyboardChanged)
    Q_PROPERTY(QString keyboardChipSymbol READ keyboardChipSymbol NOTIFY keyboardChanged)
    Q_PROPERTY(QString keyboardChipText READ keyboardChipText NOTIFY keyboardChanged)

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
    KeyedListModel *displayPresets() { return &m_displayPresets; }
    // The "Off" chip (percent 0), then the same four.
    KeyedListModel *keyboardPresets() { return &m_keyboardPresets; }
    bool keyboardIsOn() const;
    QString keyboardChipSymbol() const;
    QString keyboardChipText() const;

    // The panel coming on screen and its refresh button.
    Q_INVOKABLE void readLevels();
    Q_INVOKABLE void toggleKeyboard();
    Q_INVOKABLE void chooseDisplayPreset(int percent);
    Q_INVOKABLE void chooseKeyboardPreset(int percent);

Q_SIGNALS:
    void storeChanged();
    void displayChanged();
    void keyboardChanged();

private:
    void update();

    QPointer<HardwareBrightnessStore> m_store;
    ConnectionGroup m_storeConnections;
    DerivedProperties m_derived;
    KeyedListModel m_displayPresets{{"label", "percent", "selected"}, "label", this};
    KeyedListModel m_keyboardPresets{{"label", "percent", "selected"}, "label", this};
};
