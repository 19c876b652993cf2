#pragma once

#include "ConnectionGroup.h"
#include "DerivedProperties.h"
#include "Scheduler.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <list>

#include "FanModeControl.h"
#include "KeyedListModel.h"
#include "SystemMonitorStore.h"

// Everything the fan and hardware panel shows and does: its own state (refresh spin, details
// flag, manual target, manual controls) and the texts, colours and choices it derives from the
// system monitor and the fan-control store. Each property is announced on its own signal, and
// only when its value changed; the fans, chips, cards and specifications are rows updated in
// place, so a reading every few seconds never rebuilds what the panel lays out. Made by its view,
// it comes on screen (shown()) as the view's creation completes, before the view is laid out.
class FanHardwarePanelModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    Q_PROPERTY(SystemMonitorStore *monitor READ monitor WRITE setMonitor NOTIFY monitorChanged)
    Q_PROPERTY(FanModeControl *fanControl READ fanControl WRITE setFanControl NOTIFY fanControlChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(bool showHardwareDetails READ showHardwareDetails NOTIFY showHardwareDetailsChanged)
    Q_PROPERTY(double sliderRPM READ sliderRPM WRITE setSliderRPM NOTIFY sliderRPMChanged)
    Q_PROPERTY(bool isManualExpanded READ isManualExpanded NOTIFY isManualExpandedChanged)

    Q_PROPERTY(double minFanRPM READ minFanRPM NOTIFY fanLimitsChanged)
    Q_PROPERTY(double maxFanRPM READ maxFanRPM NOTIFY fanLimitsChanged)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY fanLimitsChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerChanged)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY headerChanged)
    Q_PROPERTY(QString unitText READ unitText NOTIFY unitTextChanged)
    Q_PROPERTY(QString fanLayout READ fanLayout NOTIFY fanLayoutChanged)
    // One row per fan: fanId, name, statusDescription, rpm, minRPM, maxRPM, percentOfMax, accentColor.
    Q_PROPERTY(KeyedListModel *fans READ fanRows CONSTANT)
    Q_PROPERTY(bool showsFanControlCard READ showsFanControlCard NOTIFY showsFanControlCardChanged)
    // The card shown in place of fans: passive cooling only when the profile knows the computer
    // is fanless, otherwise plain words that no fan could be read.
    Q_PROPERTY(QString passiveTitle READ passiveTitle NOTIFY passiveChanged)
    Q_PROPERTY(QString passiveBadge READ passiveBadge NOTIFY passiveChanged)
    Q_PROPERTY(QString passiveDescription READ passiveDescription NOTIFY passiveChanged)
    Q_PROPERTY(QString passiveSymbol READ passiveSymbol NOTIFY passiveChanged)
    // Green for a computer known to be fanless; grey where the fans are only unread.
    Q_PROPERTY(QColor passiveAccent READ passiveAccent NOTIFY passiveChanged)
    Q_PROPERTY(bool autoSelected READ autoSelected NOTIFY activeModeChanged)
    Q_PROPERTY(bool manualSelected READ manualSelected NOTIFY activeModeChanged)
    Q_PROPERTY(bool turboSelected READ turboSelected NOTIFY activeModeChanged)
    Q_PROPERTY(QString manualChevron READ manualChevron NOTIFY manualChevronChanged)
    Q_PROPERTY(bool isApplying READ isApplying NOTIFY isApplyingChanged)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY successMessageChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString targetText READ targetText NOTIFY sliderRPMChanged)
    // Quiet, Balanced, High Flow and Max Turbo: label, rpm, selected.
    Q_PROPERTY(KeyedListModel *presetChips READ presetChipRows CONSTANT)
    Q_PROPERTY(QString cpuTempStatusText READ cpuTempStatusText NOTIFY cpuTempStatusTextChanged)
    // The processor, thermal, power and battery cards: key, icon, iconColor, title, value, badge,
    // badgeColor.
    Q_PROPERTY(KeyedListModel *metricCards READ metricCardRows CONSTANT)
    // The specifications: label, value.
    Q_PROPERTY(KeyedListModel *specRows READ specRowModel CONSTANT)
    Q_PROPERTY(QString detailsChevron READ detailsChevron NOTIFY showHardwareDetailsChanged)

public:
    static constexpr double defaultSliderRPM = 2600;
    static constexpr int stepRPM = 300;
    static constexpr std::chrono::milliseconds refreshSpin{500};

    explicit FanHardwarePanelModel(QObject *parent = nullptr);

    SystemMonitorStore *monitor() const { return m_monitor; }
    void setMonitor(SystemMonitorStore *monitor);
    FanModeControl *fanControl() const { return m_fanControl; }
    void setFanControl(FanModeControl *fanControl);
    // The panel's one timer (the refresh spin) runs here; the process scheduler unless set.
    void setScheduler(Scheduler *scheduler) { m_scheduler = scheduler; }

    bool isRefreshing() const { return m_isRefreshing; }
    bool showHardwareDetails() const { return m_showHardwareDetails; }
    double sliderRPM() const { return m_sliderRPM; }
    void setSliderRPM(double rpm);
    bool isManualExpanded() const { return m_isManualExpanded; }

    double minFanRPM() const;
    double maxFanRPM() const;
    // The slider's upper end; never below its lower end.
    double sliderMaximum() const;
    QString headerTitle() const;
    QString headerSubtitle() const;
    QString unitText() const;
    QString fanLayout() const;
    KeyedListModel *fanRows() { return &m_fans; }
    bool showsFanControlCard() const;
    QString passiveTitle() const;
    QString passiveBadge() const;
    QString passiveDescription() const;
    QString passiveSymbol() const;
    QColor passiveAccent() const;
    bool autoSelected() const;
    bool manualSelected() const;
    bool turboSelected() const;
    QString manualChevron() const;
    bool isApplying() const;
    QString successMessage() const;
    QString errorMessage() const;
    QString targetText() const;
    KeyedListModel *presetChipRows() { return &m_presetChips; }
    QString cpuTempStatusText() const;
    KeyedListModel *metricCardRows() { return &m_metricCards; }
    KeyedListModel *specRowModel() { return &m_specRows; }
    QString detailsChevron() const;

    // Each time the panel comes on screen: a view's model is shown as its creation completes.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void refreshPressed();
    Q_INVOKABLE void toggleUnit();
    Q_INVOKABLE void autoPressed();
    Q_INVOKABLE void manualPressed();
    Q_INVOKABLE void turboPressed();
    Q_INVOKABLE void decreasePressed();
    Q_INVOKABLE void increasePressed();
    Q_INVOKABLE void sliderReleased();
    // The chip at `index` of presetChips hands over its own rpm.
    Q_INVOKABLE void presetChosen(int index, int rpm);
    Q_INVOKABLE void dismissMessages();
    Q_INVOKABLE void toggleHardwareDetails();

    // Fan gauge helpers for the cards.
    Q_INVOKABLE QColor fanAccent(int position) const;
    Q_INVOKABLE QColor fanTint(int rpm, const QColor &accent) const;
    Q_INVOKABLE double fanAngle(double msSinceEpoch, int rpm) const;
    Q_INVOKABLE double fanBarWidth(double trackWidth, double percentOfMax) const;
    // A limit the driver does not report (0) is shown as unknown, never as 0 RPM.
    Q_INVOKABLE QString minimumText(int rpm) const { return QStringLiteral("Min: ") + FanRPMReading::limitText(rpm, true); }
    Q_INVOKABLE QString maximumText(int rpm) const { return QStringLiteral("Max: ") + FanRPMReading::limitText(rpm, true); }

    void classBegin() override {}
    void componentComplete() override { shown(); }

Q_SIGNALS:
    void monitorChanged();
    void fanControlChanged();
    void isRefreshingChanged();
    void showHardwareDetailsChanged();
    void sliderRPMChanged();
    void isManualExpandedChanged();
    void fanLimitsChanged();
    void headerChanged();
    void unitTextChanged();
    void fanLayoutChanged();
    void showsFanControlCardChanged();
    void passiveChanged();
    void activeModeChanged();
    void manualChevronChanged();
    void isApplyingChanged();
    void successMessageChanged();
    void errorMessageChanged();
    void cpuTempStatusTextChanged();

private:
    bool modeIs(FanControlMode mode) const;
    bool passiveIsKnown() const;
    void applySlider();
    void followMode();
    void setManualExpanded(bool expanded);
    void setRefreshing(bool refreshing);
    // Announces what changed since the last call and brings the rows up to date.
    void update();
    QList<QVariantMap> fanRowValues() const;
    QList<QVariantMap> presetChipValues() const;
    QList<QVariantMap> metricCardValues() const;
    QList<QVariantMap> specRowValues() const;

    QPointer<SystemMonitorStore> m_monitor;
    QPointer<FanModeControl> m_fanControl;
    ConnectionGroup m_monitorConnections;
    ConnectionGroup m_fanControlConnections;
    Scheduler *m_scheduler = nullptr;
    bool m_isRefreshing = false;
    bool m_showHardwareDetails = false;
    double m_sliderRPM = defaultSliderRPM;
    bool m_isManualExpanded = false;
    std::list<ScheduledTask> m_spinResets;
    DerivedProperties m_derived;
    KeyedListModel m_fans{{"fanId", "name", "statusDescription", "rpm", "minRPM", "maxRPM", "percentOfMax", "accentColor"}, "fanId", this};
    KeyedListModel m_presetChips{{"label", "rpm", "selected"}, "label", this};
    KeyedListModel m_metricCards{{"key", "icon", "iconColor", "title", "value", "badge", "badgeColor"}, "key", this};
    KeyedListModel m_specRows{{"label", "value"}, "label", this};
};
