#include "FanHardwarePanelModel.h"

#include "FanModeControl.h"
#include "FanSpeedLimits.h"
#include "HardwarePalette.h"
#include "HardwarePanelFormat.h"
#include "SystemMonitorStore.h"

#include <algorithm>
#include <cmath>

namespace {

// 2001-01-01T00:00:00Z in milliseconds since 1970.
constexpr double referenceDateMs = 978307200000.0;

int truncated(double rpm)
{
    return static_cast<int>(std::trunc(rpm));
}

} // namespace

FanHardwarePanelModel::FanHardwarePanelModel(QObject *parent)
    : QObject(parent)
{
    using Model = FanHardwarePanelModel;
    m_derived.add(this, &Model::minFanRPM, &Model::fanLimitsChanged);
    m_derived.add(this, &Model::maxFanRPM, &Model::fanLimitsChanged);
    m_derived.add(this, &Model::headerTitle, &Model::headerChanged);
    m_derived.add(this, &Model::headerSubtitle, &Model::headerChanged);
    m_derived.add(this, &Model::unitText, &Model::unitTextChanged);
    m_derived.add(this, &Model::fanLayout, &Model::fanLayoutChanged);
    m_derived.add(this, &Model::showsFanControlCard, &Model::showsFanControlCardChanged);
    m_derived.add(this, &Model::passiveIsKnown, &Model::passiveChanged);
    m_derived.add(this, &Model::autoSelected, &Model::activeModeChanged);
    m_derived.add(this, &Model::manualSelected, &Model::activeModeChanged);
    m_derived.add(this, &Model::turboSelected, &Model::activeModeChanged);
    m_derived.add(this, &Model::manualChevron, &Model::manualChevronChanged);
    m_derived.add(this, &Model::isApplying, &Model::isApplyingChanged);
    m_derived.add(this, &Model::successMessage, &Model::successMessageChanged);
    m_derived.add(this, &Model::errorMessage, &Model::errorMessageChanged);
    m_derived.add(this, &Model::cpuTempStatusText, &Model::cpuTempStatusTextChanged);
    update();
}

void FanHardwarePanelModel::setMonitor(SystemMonitorStore *monitor)
{
    if (m_monitor == monitor)
        return;
    m_monitor = monitor;
    m_monitorConnections.disconnectAll();
    m_monitorConnections.connectEach(
        monitor,
        {&SystemMonitorStore::fanReadingsChanged, &SystemMonitorStore::hardwareProfileChanged,
         &SystemMonitorStore::sensorsChanged, &SystemMonitorStore::thermalChanged, &SystemMonitorStore::batteryChanged,
         &SystemMonitorStore::isChargerConnectedChanged, &SystemMonitorStore::useFahrenheitChanged},
        this, &FanHardwarePanelModel::update);
    Q_EMIT monitorChanged();
    update();
}

void FanHardwarePanelModel::setFanControl(FanModeControl *fanControl)
{
    if (m_fanControl == fanControl)
        return;
    m_fanControl = fanControl;
    m_fanControlConnections.disconnectAll();
    m_fanControlConnections.connectEach(fanControl, {&FanModeControl::activeModeChanged}, this,
                                        &FanHardwarePanelModel::followMode);
    m_fanControlConnections.connectEach(fanControl,
                                        {&FanModeControl::isApplyingChanged,
                                         &FanModeControl::lastErrorMessageChanged,
                                         &FanModeControl::lastSuccessMessageChanged},
                                        this, &FanHardwarePanelModel::update);
    Q_EMIT fanControlChanged();
    update();
}

void FanHardwarePanelModel::followMode()
{
    // Leaving manual mode, from here or anywhere else, closes the manual controls.
    if (!modeIs(FanControlMode::custom))
        setManualExpanded(false);
    update();
}

void FanHardwarePanelModel::update()
{
    m_derived.update();
    m_fans.setRows(fanRowValues());
    m_presetChips.setRows(presetChipValues());
    m_metricCards.setRows(metricCardValues());
    m_specRows.setRows(specRowValues());
}

bool FanHardwarePanelModel::modeIs(FanControlMode mode) const
{
    return m_fanControl && m_fanControl->activeMode() == mode;
}

void FanHardwarePanelModel::setSliderRPM(double rpm)
{
    if (m_sliderRPM == rpm)
        return;
    m_sliderRPM = rpm;
    Q_EMIT sliderRPMChanged();
    update();
}

void FanHardwarePanelModel::setManualExpanded(bool expanded)
{
    if (m_isManualExpanded == expanded)
        return;
    m_isManualExpanded = expanded;
    Q_EMIT isManualExpandedChanged();
    update();
}

void FanHardwarePanelModel::setRefreshing(bool refreshing)
{
    if (m_isRefreshing == refreshing)
        return;
    m_isRefreshing = refreshing;
    Q_EMIT isRefreshingChanged();
}

// The fan control's own limits: most drivers report no maximum (thinkpad_acpi, nct6775, it87)
// and Super I/O chips no floor, and a range of 0 would leave nothing to choose.
double FanHardwarePanelModel::minFanRPM() const
{
    if (!m_monitor || m_monitor->fanReadings().isEmpty())
        return FanSpeedLimits::panelMinimumWithoutReadings;
    return FanModeControl::limits(m_monitor->fanReadings()).minimum;
}

double FanHardwarePanelModel::maxFanRPM() const
{
    if (!m_monitor || m_monitor->fanReadings().isEmpty())
        return FanSpeedLimits::panelMaximumWithoutReadings;
    return FanModeControl::limits(m_monitor->fanReadings()).maximum;
}

double FanHardwarePanelModel::sliderMaximum() const
{
    return std::max(minFanRPM(), maxFanRPM());
}

QString FanHardwarePanelModel::headerTitle() const
{
    return m_monitor ? m_monitor->hardwareProfile().marketingName : QString();
}

QString FanHardwarePanelModel::headerSubtitle() const
{
    if (!m_monitor)
        return {};
    const HardwareProfile profile = m_monitor->hardwareProfile();
    return profile.chipName + QStringLiteral(" · ") + profile.memoryFormatted;
}

QString FanHardwarePanelModel::unitText() const
{
    return m_monitor && m_monitor->useFahrenheit() ? QStringLiteral("°F") : QStringLiteral("°C");
}

QString FanHardwarePanelModel::fanLayout() const
{
    const qsizetype count = m_monitor ? m_monitor->fanReadings().size() : 0;
    // Without readings the passive card says whether the machine is fanless or its fans unread.
    if (count == 0)
        return QStringLiteral("passive");
    return count == 2 ? QStringLiteral("pair") : QStringLiteral("list");
}

QList<QVariantMap> FanHardwarePanelModel::fanRowValues() const
{
    QList<QVariantMap> rows;
    if (!m_monitor)
        return rows;
    const QList<FanRPMReading> readings = m_monitor->fanReadings();
    for (qsizetype position = 0; position < readings.size(); ++position) {
        const FanRPMReading &fan = readings[position];
        rows.append({{QStringLiteral("fanId"), fan.id()},
                     {QStringLiteral("name"), fan.name},
                     {QStringLiteral("statusDescription"), fan.statusDescription()},
                     {QStringLiteral("rpm"), fan.rpm},
                     {QStringLiteral("minRPM"), fan.minRPM},
                     {QStringLiteral("maxRPM"), fan.maxRPM},
                     {QStringLiteral("percentOfMax"), fan.percentOfMax()},
                     {QStringLiteral("accentColor"), fanAccent(int(position))}});
    }
    return rows;
}

bool FanHardwarePanelModel::showsFanControlCard() const
{
    return m_monitor && !m_monitor->fanReadings().isEmpty();
}

bool FanHardwarePanelModel::passiveIsKnown() const
{
    return m_monitor && m_monitor->hardwareProfile().isFanless;
}

QString FanHardwarePanelModel::passiveTitle() const
{
    return passiveIsKnown() ? QStringLiteral("Passive Cooling Architecture") : QStringLiteral("No Fan Readings");
}

QString FanHardwarePanelModel::passiveBadge() const
{
    return passiveIsKnown() ? QStringLiteral("0 dB Silent") : QStringLiteral("Unavailable");
}

QString FanHardwarePanelModel::passiveDescription() const
{
    if (passiveIsKnown())
        return QStringLiteral("Fanless design with custom aluminum heat spreaders · Pure silent operation.");
    return QStringLiteral("The kernel's hardware monitors report no fan on this computer, so fan speeds and fan "
                          "control are unavailable.");
}

QColor FanHardwarePanelModel::passiveAccent() const
{
    return passiveIsKnown() ? HardwarePalette::emeraldGreen() : HardwarePalette::dimmed();
}

QString FanHardwarePanelModel::passiveSymbol() const
{
    return passiveIsKnown() ? QStringLiteral("leaf.fill") : QStringLiteral("fanblades");
}

bool FanHardwarePanelModel::autoSelected() const { return modeIs(FanControlMode::automatic); }
bool FanHardwarePanelModel::manualSelected() const { return modeIs(FanControlMode::custom); }
bool FanHardwarePanelModel::turboSelected() const { return modeIs(FanControlMode::turbo); }

QString FanHardwarePanelModel::manualChevron() const
{
    if (!manualSelected())
        return {};
    return m_isManualExpanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
}

bool FanHardwarePanelModel::isApplying() const { return m_fanControl && m_fanControl->isApplying(); }
QString FanHardwarePanelModel::successMessage() const { return m_fanControl ? m_fanControl->lastSuccessMessage() : QString(); }
QString FanHardwarePanelModel::errorMessage() const { return m_fanControl ? m_fanControl->lastErrorMessage() : QString(); }

QString FanHardwarePanelModel::targetText() const
{
    return QString::asprintf("%lld", static_cast<long long>(std::trunc(m_sliderRPM))) + QStringLiteral(" RPM");
}

QList<QVariantMap> FanHardwarePanelModel::presetChipValues() const
{
    const int value = truncated(m_sliderRPM);
    const auto chip = [](const QString &label, int rpm, bool selected) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("rpm"), rpm}, {QStringLiteral("selected"), selected}};
    };
    return {chip(QStringLiteral("Quiet"), truncated(minFanRPM()), value <= 1800),
            chip(QStringLiteral("Balanced"), 2800, value >= 2400 && value <= 3200),
            chip(QStringLiteral("High Flow"), 3800, value >= 3400 && value <= 4100),
            chip(QStringLiteral("Max Turbo"), truncated(maxFanRPM()), turboSelected())};
}

QString FanHardwarePanelModel::cpuTempStatusText() const
{
    return HardwarePanelFormat::cpuTempStatusText(m_monitor ? m_monitor->cpuTemperatureCelsius() : std::nullopt);
}

QList<QVariantMap> FanHardwarePanelModel::metricCardValues() const
{
    if (!m_monitor)
        return {};
    const auto card = [](const char *key, const HardwarePanelFormat::MetricCard &card) {
        QVariantMap row = card.toMap();
        row.insert(QStringLiteral("key"), QString::fromLatin1(key));
        return row;
    };
    return {card("cpu", HardwarePanelFormat::cpuCard(*m_monitor)), card("thermal", HardwarePanelFormat::thermalCard(*m_monitor)),
            card("power", HardwarePanelFormat::powerCard(*m_monitor)),
            card("battery", HardwarePanelFormat::batteryCard(*m_monitor))};
}

QList<QVariantMap> FanHardwarePanelModel::specRowValues() const
{
    QList<QVariantMap> rows;
    if (!m_monitor)
        return rows;
    for (const auto &row : HardwarePanelFormat::specRows(*m_monitor))
        rows.append({{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return rows;
}

QString FanHardwarePanelModel::detailsChevron() const
{
    return m_showHardwareDetails ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
}

void FanHardwarePanelModel::shown()
{
    if (m_monitor) {
        m_monitor->refresh();
        const auto fans = m_monitor->fanReadings();
        if (!fans.isEmpty() && manualSelected())
            // In manual mode the slider shows the speed the fans are held at, as the message does.
            setSliderRPM(std::clamp<double>(m_fanControl->targetRPM(), minFanRPM(), sliderMaximum()));
        else if (!fans.isEmpty())
            // Within the range the slider offers: a fan turning below the fan control's floor
            // (or reporting no limits) starts the slider at the floor.
            setSliderRPM(std::clamp<double>(std::max(fans.first().rpm, fans.first().minRPM), minFanRPM(), sliderMaximum()));
    }
    setManualExpanded(manualSelected());
}

void FanHardwarePanelModel::refreshPressed()
{
    setRefreshing(true);
    if (m_monitor)
        m_monitor->refresh();
    // Every press ends the spin half a second later; none is cancelled.
    Scheduler &scheduler = m_scheduler ? *m_scheduler : Scheduler::shared();
    m_spinResets.remove_if([](const ScheduledTask &task) { return !task.isActive(); });
    m_spinResets.push_back(scheduler.after(refreshSpin, [this] { setRefreshing(false); }));
}

void FanHardwarePanelModel::toggleUnit()
{
    if (m_monitor)
        m_monitor->setUseFahrenheit(!m_monitor->useFahrenheit());
}

void FanHardwarePanelModel::applySlider()
{
    if (m_fanControl)
        m_fanControl->applyTargetRPM(truncated(m_sliderRPM));
}

void FanHardwarePanelModel::autoPressed()
{
    setManualExpanded(false);
    if (m_fanControl)
        m_fanControl->setAutoMode();
}

void FanHardwarePanelModel::manualPressed()
{
    if (manualSelected()) {
        setManualExpanded(!m_isManualExpanded);
        return;
    }
    setManualExpanded(true);
    applySlider();
}

void FanHardwarePanelModel::turboPressed()
{
    setManualExpanded(false);
    if (m_fanControl)
        m_fanControl->setTurboMode();
}

void FanHardwarePanelModel::decreasePressed()
{
    setSliderRPM(std::max(m_sliderRPM - stepRPM, minFanRPM()));
    applySlider();
}

void FanHardwarePanelModel::increasePressed()
{
    setSliderRPM(std::min(m_sliderRPM + stepRPM, maxFanRPM()));
    applySlider();
}

void FanHardwarePanelModel::sliderReleased()
{
    applySlider();
}

void FanHardwarePanelModel::presetChosen(int index, int rpm)
{
    if (index == 3) {
        setManualExpanded(false);
        setSliderRPM(rpm);
        if (m_fanControl)
            m_fanControl->setTurboMode();
        return;
    }
    setSliderRPM(rpm);
    if (m_fanControl)
        m_fanControl->applyTargetRPM(rpm);
}

void FanHardwarePanelModel::dismissMessages()
{
    if (m_fanControl)
        m_fanControl->dismissMessages();
}

void FanHardwarePanelModel::toggleHardwareDetails()
{
    m_showHardwareDetails = !m_showHardwareDetails;
    Q_EMIT showHardwareDetailsChanged();
}

QColor FanHardwarePanelModel::fanAccent(int position) const
{
    return fanLayout() == QLatin1String("pair") && position == 1 ? HardwarePalette::teal() : HardwarePalette::cyan();
}

QColor FanHardwarePanelModel::fanTint(int rpm, const QColor &accent) const
{
    return HardwarePanelFormat::fanIsHot(rpm) ? HardwarePalette::orange() : accent;
}

double FanHardwarePanelModel::fanAngle(double msSinceEpoch, int rpm) const
{
    return HardwarePanelFormat::fanAngle((msSinceEpoch - referenceDateMs) / 1000.0, rpm);
}

double FanHardwarePanelModel::fanBarWidth(double trackWidth, double percentOfMax) const
{
    return HardwarePanelFormat::fanBarWidth(trackWidth, percentOfMax);
}
