#pragma once

#include "ConnectionGroup.h"
#include "Scheduler.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <list>

#include "FanModeControl.h"
#include "SystemMonitorStore.h"

// Everything the fan and hardware panel shows and does: its own state (refresh spin, details
// flag, manual target, manual controls) and the texts, colours and choices it derives from the
// system monitor and the fan-control store.
class FanHardwarePanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SystemMonitorStore *monitor READ monitor WRITE setMonitor NOTIFY changed)
    Q_PROPERTY(FanModeControl *fanControl READ fanControl WRITE setFanControl NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool showHardwareDetails READ showHardwareDetails NOTIFY changed)
    Q_PROPERTY(double sliderRPM READ sliderRPM WRITE setSliderRPM NOTIFY changed)
    Q_PROPERTY(bool isManualExpanded READ isManualExpanded NOTIFY changed)

    Q_PROPERTY(double minFanRPM READ minFanRPM NOTIFY changed)
    Q_PROPERTY(double maxFanRPM READ maxFanRPM NOTIFY changed)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString headerSubtitle READ headerSubtitle NOTIFY changed)
    Q_PROPERTY(QString unitText READ unitText NOTIFY changed)
    Q_PROPERTY(QString fanLayout READ fanLayout NOTIFY changed)
    Q_PROPERTY(QVariantList fans READ fans NOTIFY changed)
    Q_PROPERTY(bool showsFanControlCard READ showsFanControlCard NOTIFY changed)
    // The card shown in place of fans: passive cooling only when the profile knows the computer
    // is fanless, otherwise plain words that no fan could be read.
    Q_PROPERTY(QString passiveTitle READ passiveTitle NOTIFY changed)
    Q_PROPERTY(QString passiveBadge READ passiveBadge NOTIFY changed)
    Q_PROPERTY(QString passiveDescription READ passiveDescription NOTIFY changed)
    Q_PROPERTY(QString passiveSymbol READ passiveSymbol NOTIFY changed)
    // Green for a computer known to be fanless; grey where the fans are only unread.
    Q_PROPERTY(QColor passiveAccent READ passiveAccent NOTIFY changed)
    Q_PROPERTY(bool autoSelected READ autoSelected NOTIFY changed)
    Q_PROPERTY(bool manualSelected READ manualSelected NOTIFY changed)
    Q_PROPERTY(bool turboSelected READ turboSelected NOTIFY changed)
    Q_PROPERTY(QString manualChevron READ manualChevron NOTIFY changed)
    Q_PROPERTY(bool isApplying READ isApplying NOTIFY changed)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString targetText READ targetText NOTIFY changed)
    Q_PROPERTY(QVariantList presetChips READ presetChips NOTIFY changed)
    Q_PROPERTY(QString cpuTempStatusText READ cpuTempStatusText NOTIFY changed)
    Q_PROPERTY(QVariantList metricCards READ metricCards NOTIFY changed)
    Q_PROPERTY(QVariantList specRows READ specRows NOTIFY changed)
    Q_PROPERTY(QString detailsChevron READ detailsChevron NOTIFY changed)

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
    QVariantList fans() const;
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
    QVariantList presetChips() const;
    QString cpuTempStatusText() const;
    QVariantList metricCards() const;
    QVariantList specRows() const;
    QString detailsChevron() const;

    // Each time the panel comes on screen.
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

Q_SIGNALS:
    void changed();

private:
    bool modeIs(FanControlMode mode) const;
    bool passiveIsKnown() const;
    void applySlider();
    void modeChanged();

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
};
