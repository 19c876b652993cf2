#pragma once

#include "ConnectionGroup.h"
// Complete types: QML reads the two objects through properties.
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>


// What the island's prayer panel shows: the two banners, the header, the next-prayer card and the
// rows, all computed from the prayer store and the sound player.
class SalahPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SalahReminderStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(SalahAudioPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)

    Q_PROPERTY(bool showsAlertBanner READ showsAlertBanner NOTIFY changed)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY changed)
    Q_PROPERTY(QString alertSubtitle READ alertSubtitle NOTIFY changed)
    Q_PROPERTY(bool showsQazaBanner READ showsQazaBanner NOTIFY changed)
    Q_PROPERTY(QString qazaTitle READ qazaTitle NOTIFY changed)
    Q_PROPERTY(QString qazaSubtitle READ qazaSubtitle NOTIFY changed)
    // "Ends 4:12 PM"; empty when the current prayer's end is unknown.
    Q_PROPERTY(QString qazaEndText READ qazaEndText NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString locationIcon READ locationIcon NOTIFY changed)
    Q_PROPERTY(QString locationLine READ locationLine NOTIFY changed)
    Q_PROPERTY(QString optionsButtonText READ optionsButtonText NOTIFY showSettingsChanged)
    Q_PROPERTY(bool hasNextPrayer READ hasNextPrayer NOTIFY changed)
    Q_PROPERTY(QString nextName READ nextName NOTIFY changed)
    Q_PROPERTY(QString nextArabicName READ nextArabicName NOTIFY changed)
    Q_PROPERTY(QString nextTime READ nextTime NOTIFY changed)
    Q_PROPERTY(bool nextShowsTimeForPrayer READ nextShowsTimeForPrayer NOTIFY changed)
    Q_PROPERTY(QString nextStatus READ nextStatus NOTIFY changed)
    Q_PROPERTY(QString qiblaLine READ qiblaLine NOTIFY changed)
    Q_PROPERTY(QString methodTitle READ methodTitle NOTIFY changed)
    // One map per row: name, arabicName, icon, iconColor, time, isNext, showsActive.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent CONSTANT)

public:
    static QColor accent() { return QColor::fromRgbF(0.2f, 0.85f, 0.55f); }

    explicit SalahPanelModel(QObject *parent = nullptr);

    SalahReminderStore *store() const { return m_store; }
    void setStore(SalahReminderStore *store);
    SalahAudioPlayer *player() const { return m_player; }
    void setPlayer(SalahAudioPlayer *player);
    bool showSettings() const { return m_showSettings; }
    void setShowSettings(bool show);

    bool showsAlertBanner() const;
    QString alertTitle() const;
    QString alertSubtitle() const;
    bool showsQazaBanner() const;
    QString qazaTitle() const;
    QString qazaSubtitle() const;
    QString qazaEndText() const;
    QString headerTitle() const;
    QString locationIcon() const;
    QString locationLine() const;
    QString optionsButtonText() const { return m_showSettings ? QStringLiteral("Done") : QStringLiteral("Options"); }
    bool hasNextPrayer() const;
    QString nextName() const;
    QString nextArabicName() const;
    QString nextTime() const;
    bool nextShowsTimeForPrayer() const;
    QString nextStatus() const;
    QString qiblaLine() const;
    QString methodTitle() const;
    QVariantList rows() const;

    // The panel came on screen: the store recalculates.
    Q_INVOKABLE void panelShown();
    Q_INVOKABLE void toggleSettings() { setShowSettings(!m_showSettings); }
    // The alert banner's "Stop".
    Q_INVOKABLE void stopSound();

Q_SIGNALS:
    void storeChanged();
    void playerChanged();
    void showSettingsChanged();
    void changed();

private:
    QPointer<SalahReminderStore> m_store;
    QPointer<SalahAudioPlayer> m_player;
    ConnectionGroup m_storeConnections;
    QMetaObject::Connection m_playerConnection;
    bool m_showSettings = false;
};
