#pragma once

#include "ConnectionGroup.h"
// Complete types: QML reads the two objects through properties.
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>


// The prayer settings card: the location mode, city, method, school, sound with its test button
// and the Qaza switch. It holds no setting of its own: every choice is written to the store.
class SalahSettingsAccordionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SalahReminderStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(SalahAudioPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)

    Q_PROPERTY(bool autoLocation READ autoLocation NOTIFY changed)
    Q_PROPERTY(QString statusIcon READ statusIcon NOTIFY changed)
    Q_PROPERTY(bool statusIconIsAccent READ statusIconIsAccent NOTIFY changed)
    Q_PROPERTY(QString locationName READ locationName NOTIFY changed)
    Q_PROPERTY(bool isLocating READ isLocating NOTIFY changed)
    // "Mecca, Saudi Arabia", ... in table order.
    Q_PROPERTY(QStringList cityEntries READ cityEntries CONSTANT)
    Q_PROPERTY(int cityIndex READ cityIndex NOTIFY changed)
    Q_PROPERTY(QStringList methodTitles READ methodTitles CONSTANT)
    Q_PROPERTY(int methodIndex READ methodIndex NOTIFY changed)
    Q_PROPERTY(QStringList schoolTitles READ schoolTitles CONSTANT)
    Q_PROPERTY(int schoolIndex READ schoolIndex NOTIFY changed)
    // One map per option: text, icon.
    Q_PROPERTY(QVariantList soundEntries READ soundEntries CONSTANT)
    Q_PROPERTY(int soundIndex READ soundIndex NOTIFY changed)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY changed)
    Q_PROPERTY(QString testButtonText READ testButtonText NOTIFY changed)
    Q_PROPERTY(QString testButtonIcon READ testButtonIcon NOTIFY changed)
    Q_PROPERTY(bool qazaReminderEnabled READ qazaReminderEnabled NOTIFY changed)

public:
    explicit SalahSettingsAccordionModel(QObject *parent = nullptr);

    SalahReminderStore *store() const { return m_store; }
    void setStore(SalahReminderStore *store);
    SalahAudioPlayer *player() const { return m_player; }
    void setPlayer(SalahAudioPlayer *player);

    bool autoLocation() const;
    QString statusIcon() const;
    bool statusIconIsAccent() const;
    QString locationName() const;
    bool isLocating() const;
    static QStringList cityEntries();
    int cityIndex() const;  // -1 for a name that is no built-in city
    static QStringList methodTitles();
    int methodIndex() const;
    static QStringList schoolTitles();
    int schoolIndex() const;
    static QVariantList soundEntries();
    int soundIndex() const;
    bool isPlaying() const;
    QString testButtonText() const;
    QString testButtonIcon() const;
    bool qazaReminderEnabled() const;

    // The two mode buttons assign even the value held, so the store's effects run again.
    Q_INVOKABLE void chooseAutoLocation();
    Q_INVOKABLE void chooseCityMode();
    Q_INVOKABLE void refreshLocation();
    Q_INVOKABLE void chooseCity(int index);
    Q_INVOKABLE void chooseMethod(int index);
    Q_INVOKABLE void chooseSchool(int index);
    Q_INVOKABLE void chooseSound(int index);
    Q_INVOKABLE void setQazaReminderEnabled(bool enabled);
    // "Test" plays the store's sound (also the silent one); "Stop" stops whatever plays.
    Q_INVOKABLE void testOrStop();

Q_SIGNALS:
    void storeChanged();
    void playerChanged();
    void changed();

private:
    QPointer<SalahReminderStore> m_store;
    QPointer<SalahAudioPlayer> m_player;
    ConnectionGroup m_storeConnections;
    QMetaObject::Connection m_playerConnection;
};
