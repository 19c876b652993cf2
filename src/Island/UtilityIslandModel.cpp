#include "UtilityIslandModel.h"

#include "IslandRuntime.h"
#include "IslandSectionDefinition.h"
#include "IslandSectionPanels.h"
#include "NotchOverlayController.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
const QString callSection = u"call-detection"_s;
const QString mediaSection = u"media-controls"_s;

std::optional<qreal> primaryScreenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return qreal(screen->availableGeometry().height());
}
} // namespace

UtilityIslandModel::UtilityIslandModel(QObject *parent)
    : QObject(parent)
    , m_screenHeight(primaryScreenHeight)
{
    using Model = UtilityIslandModel;
    m_derived.add(this, &Model::customizingTools, &Model::customizingToolsChanged);
    m_derived.add(this, &Model::contentKind, &Model::contentKindChanged);
    m_derived.add(this, &Model::title, &Model::titleChanged);
    m_derived.add(this, &Model::showHome, &Model::showHomeChanged);
    m_derived.add(this, &Model::pinned, &Model::pinnedChanged);
    m_derived.add(this, &Model::panelWidth, &Model::panelWidthChanged);
    m_derived.add(this, &Model::cameraInset, &Model::cameraInsetChanged);
    m_derived.add(this, &Model::sectionPanelUrl, &Model::sectionChanged);
    m_derived.add(this, &Model::sectionID, &Model::sectionChanged);
    m_derived.add(this, &Model::sectionDescription, &Model::sectionChanged);
    m_derived.add(this, &Model::sectionIcon, &Model::sectionChanged);
    m_derived.add(this, &Model::reminderAlertUrl, &Model::reminderAlertUrlChanged);
    setRuntime(IslandRuntime::shared());
    update();
}

void UtilityIslandModel::update()
{
    m_derived.update();
}

UtilityIslandModel::~UtilityIslandModel()
{
    disappear();
}

void UtilityIslandModel::setController(NotchOverlayController *controller)
{
    if (m_controller == controller)
        return;
    m_controller = controller;
    Q_EMIT controllerChanged();
    update();
}

void UtilityIslandModel::setRuntime(IslandRuntime *runtime)
{
    if (m_runtime == runtime)
        return;
    m_runtime = runtime;
    reconnect();
    Q_EMIT runtimeChanged();
    update();
}

void UtilityIslandModel::reconnect()
{
    m_connections.disconnectAll();
    m_lastPinned = m_runtime && m_runtime->pinned();
    m_lastCallActive = false;
    if (!m_runtime)
        return;
    IslandRuntime *runtime = m_runtime;
    m_connections.connectEach(runtime, {&IslandRuntime::selectedSectionChanged, &IslandRuntime::showingGalleryChanged}, this,
                              &UtilityIslandModel::runtimeChangedContent);
    m_connections.connectEach(runtime, {&IslandRuntime::pinnedChanged}, this, &UtilityIslandModel::followPin);
    m_connections.connectEach(runtime->preferences(), {&IslandSectionPreferences::enabledIDsChanged}, this,
                              &UtilityIslandModel::runtimeChangedContent);
    m_connections.connectEach(runtime, {&IslandRuntime::storesChanged}, this, [this] {
        reconnect();
        update();
    });
    if (IslandCallSource *call = runtime->stores().call) {
        m_lastCallActive = call->isEnabled() && call->isCallActive();
        m_connections.connectEach(call, {&IslandCallSource::readingsChanged}, this, &UtilityIslandModel::callChanged);
    }
}

void UtilityIslandModel::runtimeChangedContent()
{
    update();
    writeWidth();
}

void UtilityIslandModel::callChanged()
{
    IslandCallSource *call = m_runtime ? m_runtime->stores().call.data() : nullptr;
    const bool active = call && call->isCallActive();
    if (active == m_lastCallActive) {
        update();  // the title may name the call
        return;
    }
    m_lastCallActive = active;
    if (active) {
        m_runtime->setSelectedSection(callSection);
        m_runtime->setShowingGallery(false);
    } else if (m_runtime->selectedSection() == callSection) {
        IslandMediaSource *media = m_runtime->stores().media;
        m_runtime->setSelectedSection(media && media->isPlaying() ? std::optional<QString>(mediaSection) : std::nullopt);
        m_runtime->setShowingGallery(false);
    }
    update();
}

void UtilityIslandModel::followPin()
{
    const bool pinnedNow = m_runtime && m_runtime->pinned();
    const bool released = m_lastPinned && !pinnedNow;
    m_lastPinned = pinnedNow;
    update();
    if (released && m_controller)
        m_controller->scheduleUtilityCollapse();
}

void UtilityIslandModel::setCustomizingTools(bool customizing)
{
    if (m_customizingTools == customizing)
        return;
    m_customizingTools = customizing;
    update();
}

std::optional<QString> UtilityIslandModel::selectedTileSection() const
{
    if (!m_runtime || !m_runtime->selectedSection())
        return std::nullopt;
    const QString &id = *m_runtime->selectedSection();
    if (!m_runtime->preferences()->isEnabled(id) || !IslandSectionDefinition::find(id))
        return std::nullopt;
    return id;
}

QString UtilityIslandModel::contentKind() const
{
    if (m_runtime && m_runtime->showingGallery())
        return m_customizingTools ? u"editor"_s : u"gallery"_s;
    return selectedTileSection() ? u"section"_s : u"home"_s;
}

QString UtilityIslandModel::title() const
{
    if (m_runtime && m_runtime->showingGallery())
        return m_customizingTools ? u"Customize tools"_s : u"All tools"_s;
    if (m_runtime && m_runtime->selectedSection() == callSection) {
        const IslandCallSource *call = m_runtime->stores().call;
        if (call && call->isCallActive())
            return u"Ongoing call"_s;
    }
    if (const auto section = selectedTileSection())
        return IslandSectionDefinition::find(*section)->title;
    return u"Controls"_s;
}

bool UtilityIslandModel::showHome() const
{
    return m_runtime && (m_runtime->hasSelectedSection() || m_runtime->showingGallery());
}

bool UtilityIslandModel::pinned() const
{
    return m_runtime && m_runtime->pinned();
}

void UtilityIslandModel::setPinned(bool pinned)
{
    if (m_runtime)
        m_runtime->setPinned(pinned);
}

qreal UtilityIslandModel::panelWidth() const
{
    if (!m_runtime)
        return panelWidth(false, std::nullopt);
    return panelWidth(m_runtime->showingGallery(), m_runtime->selectedSection());
}

qreal UtilityIslandModel::panelWidth(bool showingGallery, const std::optional<QString> &selectedSection)
{
    if (showingGallery)
        return 500;
    if (!selectedSection)
        return 520;
    static const QHash<QString, qreal> widths{
        {u"everyday"_s, 420},       {u"quick-notes"_s, 460},     {u"reminders"_s, 460},
        {u"audio-control"_s, 460},  {u"calendar"_s, 560},        {u"clipboard-shelf"_s, 560},
        {u"salah-reminder"_s, 480}, {u"brightness-control"_s, 480}, {u"ai-token-tracker"_s, 500},
    };
    return widths.value(*selectedSection, 520);
}

qreal UtilityIslandModel::maximumHeight(std::optional<qreal> visibleScreenHeight)
{
    qreal height = 740;
    if (visibleScreenHeight) {
        height = *visibleScreenHeight - 60;
        if (std::isnan(height) || height < 240)
            height = 240;
    }
    return std::min(height, qreal(640));
}

qreal UtilityIslandModel::panelHeight(qreal measured, qreal maximum)
{
    return std::min(std::max(std::ceil(measured), qreal(180)), maximum);
}

qreal UtilityIslandModel::cameraInset() const
{
    if (m_controller && m_controller->isPhysicalNotch())
        return m_controller->closedHeight() + 6;
    return 14;
}

QString UtilityIslandModel::sectionID() const
{
    return selectedTileSection().value_or(QString());
}

QUrl UtilityIslandModel::reminderAlertUrl() const
{
    return m_runtime && m_runtime->stores().reminders ? IslandSectionPanels::reminderAlertUrl() : QUrl();
}

QUrl UtilityIslandModel::sectionPanelUrl() const
{
    const auto section = selectedTileSection();
    return section ? IslandSectionPanels::panelUrl(*section) : QUrl();
}

QString UtilityIslandModel::sectionDescription() const
{
    const auto section = selectedTileSection();
    return section ? IslandSectionDefinition::find(*section)->subtitle : QString();
}

QString UtilityIslandModel::sectionIcon() const
{
    const auto section = selectedTileSection();
    return section ? IslandSectionDefinition::find(*section)->icon : QString();
}

void UtilityIslandModel::writeWidth()
{
    if (!m_appeared || !m_controller)
        return;
    const qreal width = panelWidth();
    if (width == m_lastWidth)
        return;
    m_lastWidth = width;
    m_controller->setUtilityPanelWidth(width);
}

void UtilityIslandModel::appear()
{
    if (m_appeared)
        return;
    m_appeared = true;
    m_lastWidth = panelWidth();
    if (m_controller && m_controller->utilityPanelWidth() != m_lastWidth)
        m_controller->setUtilityPanelWidth(m_lastWidth);
    if (m_runtime)
        m_runtime->setVisible(true, IslandRuntime::islandOwner);
}

void UtilityIslandModel::disappear()
{
    if (!m_appeared)
        return;
    m_appeared = false;
    if (m_runtime)
        m_runtime->setVisible(false, IslandRuntime::islandOwner);
}

void UtilityIslandModel::goHome()
{
    setCustomizingTools(false);
    if (!m_runtime)
        return;
    m_runtime->setSelectedSection(std::nullopt);
    m_runtime->setShowingGallery(false);
}

void UtilityIslandModel::openGallery()
{
    setCustomizingTools(false);
    if (!m_runtime)
        return;
    m_runtime->setSelectedSection(std::nullopt);
    m_runtime->setShowingGallery(true);
}

void UtilityIslandModel::close()
{
    if (m_controller)
        m_controller->dismissUtilities();
}

void UtilityIslandModel::select(const QString &sectionID)
{
    if (!m_runtime)
        return;
    m_runtime->setSelectedSection(sectionID);
    m_runtime->setShowingGallery(false);
}

void UtilityIslandModel::customize()
{
    setCustomizingTools(true);
}

qreal UtilityIslandModel::frameHeight(qreal panelHeight, qreal cameraInset)
{
    return panelHeight + cameraInset + 38;
}

void UtilityIslandModel::contentHeightChanged(qreal height)
{
    // Nothing laid out yet: keep the previous height.
    if (!m_controller || !(height > 0))
        return;
    const qreal clamped = panelHeight(frameHeight(height, cameraInset()), maximumHeight(m_screenHeight ? m_screenHeight() : std::nullopt));
    if (std::abs(clamped - m_controller->utilityPanelHeight()) > 1)
        m_controller->setUtilityPanelHeight(clamped);
}
