#pragma once

#include "ConnectionGroup.h"
#include "DerivedProperties.h"
#include "KeyedListModel.h"
// Complete types: QML reads the two objects through properties.
#include "SalahAudioPlayer.h"
#include "SalahReminderStore.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>


// What the island's prayer panel shows: the two banners, the header, the next-prayer card and the
// rows, all computed from the prayer store and the sound player. Each part is announced on its own
// signal when it changed; the rows change in place.
class SalahPanelModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(SalahReminderStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(SalahAudioPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)

    Q_PROPERTY(bool showsAlertBanner READ showsAlertBanner NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitle READ alertTitle NOTIFY alertChanged)
    Q_PROPERTY(QString alertSubtitle READ alertSubtitle NOTIFY alertChanged)
    Q_PROPERTY(bool showsQazaBanner READ showsQazaBanner NOTIFY qazaChanged)
    Q_PROPERTY(QString qazaTitle READ qazaTitle NOTIFY qazaChanged)
    Q_PROPERTY(QString qazaSubtitle READ qazaSubtitle NOTIFY qazaChanged)
    // "Ends 4:12 PM"; empty when the current prayer's end is unknown.
    Q_PROPERTY(QString qazaEndText READ qazaEndText NOTIFY qazaChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerTitleChanged)
    Q_PROPERTY(QString locationIcon READ locationIcon NOTIFY locationChanged)
    Q_PROPERTY(QString locationLine READ locationLine NOTIFY locationChanged)
    Q_PROPERTY(QString optionsButtonText READ optionsButtonText NOTIFY showSettingsChanged)
    Q_PROPERTY(bool hasNextPrayer READ hasNextPrayer NOTIFY nextPrayerChanged)
    Q_PROPERTY(QString nextName READ nextName NOTIFY nextPrayerChanged)
    Q_PROPERTY(QString nextArabicName READ nextArabicName NOTIFY nextPrayerChanged)
    Q_PROPERTY(QString nextTime READ nextTime NOTIFY nextPrayerChanged)
    Q_PROPERTY(bool nextShowsTimeForPrayer READ nextShowsTimeForPrayer NOTIFY nextPrayerChanged)
    Q_PROPERTY(QString nextStatus READ nextStatus NOTIFY nextPrayerChanged)
    Q_PROPERTY(QString qiblaLine READ qiblaLine NOTIFY qiblaLineChanged)
    Q_PROPERTY(QString methodTitle READ methodTitle NOTIFY methodTitleChanged)
    // One row per prayer of the day: name, arabicName, icon, iconColor, time, isNext, showsActive.
    Q_PROPERTY(KeyedListModel *rows READ rows CONSTANT)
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
    KeyedListModel *rows() { return &m_rows; }

    // The panel came on screen: the store recalculates. A view's model is shown as the view's
    // creation completes.
    Q_INVOKABLE void panelShown();
    Q_INVOKABLE void toggleSettings() { setShowSettings(!m_showSettings); }
    // The alert banner's "Stop".
    Q_INVOKABLE void stopSound();

    void classBegin() override {}
    void componentComplete() override { panelShown(); }

Q_SIGNALS:
    void storeChanged();
    void playerChanged();
    void showSettingsChanged();
    void alertChanged();
    void qazaChanged();
    void headerTitleChanged();
    void locationChanged();
    void nextPrayerChanged();
    void qiblaLineChanged();
    void methodTitleChanged();

private:
    // Announces what changed since the last look and brings the rows up to date.
    void update();
    QList<QVariantMap> rowValues() const;

    QPointer<SalahReminderStore> m_store;
    QPointer<SalahAudioPlayer> m_player;
    ConnectionGroup m_storeConnections;
    QMetaObject::Connection m_playerConnection;
    bool m_showSettings = false;
    DerivedProperties m_derived;
    KeyedListModel m_rows{{"name", "arabicName", "icon", "iconColor", "time", "isNext", "showsActive"}, "name", this};
};
