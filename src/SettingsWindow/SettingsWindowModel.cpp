#include "SettingsWindowModel.h"

#include "BrimletSettings.h"

SettingsWindowModel::SettingsWindowModel(QObject *parent)
    : QObject(parent)
{
    connect(this, &SettingsWindowModel::selectionChanged, this, &SettingsWindowModel::selectedIndexChanged);
    connect(this, &SettingsWindowModel::visibleTabsChanged, this, &SettingsWindowModel::selectedIndexChanged);
    updateVisibleTabs();
}

void SettingsWindowModel::setEnvironment(SettingsEnvironment *environment)
{
    if (m_environment == environment)
        return;
    m_environmentConnections.disconnectAll();
    m_environment = environment;
    m_environmentConnections.connectEach(environment, {&SettingsEnvironment::isDebugSectionRevealedChanged}, this,
                                         &SettingsWindowModel::updateVisibleTabs);
    Q_EMIT environmentChanged();
    updateVisibleTabs();
}

void SettingsWindowModel::setSettings(BrimletSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settingsConnections.disconnectAll();
    m_settings = settings;
    m_settingsConnections.connectEach(settings, {&BrimletSettings::hasCompletedOnboardingChanged}, this,
                                      &SettingsWindowModel::onboardingFlagChanged);
    Q_EMIT settingsChanged();
    Q_EMIT isContentShownChanged();
}

QList<SettingsTab> SettingsWindowModel::visibleTabs() const
{
    return SettingsTabs::visibleTabs(m_environment && m_environment->isDebugSectionRevealed());
}

// The bar keeps the buttons of tabs that stay: revealing the lab adds one.
void SettingsWindowModel::updateVisibleTabs()
{
    QList<QVariantMap> items;
    for (SettingsTab tab : visibleTabs()) {
        const SettingsTabIcon icon = SettingsTabs::icon(tab);
        items.append(QVariantMap{
            {QStringLiteral("tab"), SettingsTabs::valueOf(tab)},
            {QStringLiteral("title"), SettingsTabs::title(tab)},
            {QStringLiteral("iconKind"),
             icon.kind() == SettingsTabIcon::Kind::system ? QStringLiteral("system") : QStringLiteral("asset")},
            {QStringLiteral("iconName"), icon.name()},
            {QStringLiteral("iconSource"), icon.kind() == SettingsTabIcon::Kind::asset
                                               ? QStringLiteral("qrc:/brimlet/settings/") + icon.name() + QStringLiteral(".svg")
                                               : QString()},
        });
    }
    if (m_tabItems.setRows(std::move(items)))
        Q_EMIT visibleTabsChanged();
}

bool SettingsWindowModel::isContentShown() const
{
    return m_settings && m_settings->hasCompletedOnboarding();
}

QString SettingsWindowModel::pageSource() const
{
    return pageSource(m_selection);
}

QString SettingsWindowModel::pageSource(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::general: return QStringLiteral("GeneralSettingsPage.qml");
    case SettingsTab::utilities: return QStringLiteral("UtilitiesSettingsPage.qml");
    case SettingsTab::yourFace: return QStringLiteral("YourFaceSettingsPage.qml");
    case SettingsTab::password: return QStringLiteral("PasswordSettingsPage.qml");
    case SettingsTab::camera: return QStringLiteral("CameraSettingsPage.qml");
    case SettingsTab::recognition: return QStringLiteral("RecognitionSettingsPage.qml");
    case SettingsTab::about: return QStringLiteral("AboutSettingsPage.qml");
    case SettingsTab::debugFaceLab: return QStringLiteral("LazyFaceLabPage.qml");
    }
    return {};
}

void SettingsWindowModel::setSelection(SettingsTab tab)
{
    if (m_selection == tab)
        return;
    m_selection = tab;
    Q_EMIT selectionChanged();
}

void SettingsWindowModel::select(const QString &tabValue)
{
    const auto tab = SettingsTabs::fromValue(tabValue);
    if (tab && visibleTabs().contains(*tab))
        setSelection(*tab);
}

void SettingsWindowModel::selectAdjacentTab(const QString &direction)
{
    if (direction == u"left")
        selectAdjacentTab(SettingsTabSwipeDirection::left);
    else if (direction == u"right")
        selectAdjacentTab(SettingsTabSwipeDirection::right);
}

void SettingsWindowModel::selectAdjacentTab(SettingsTabSwipeDirection direction)
{
    const QList<SettingsTab> tabs = visibleTabs();
    const qsizetype index = tabs.indexOf(m_selection);
    if (index < 0)
        return;
    const qsizetype next = direction == SettingsTabSwipeDirection::left ? index + 1 : index - 1;
    if (next < 0 || next >= tabs.size())
        return;
    setSelection(tabs.at(next));
}

void SettingsWindowModel::windowDidAppear()
{
    m_isWindowShown = true;
    if (!isContentShown())
        Q_EMIT dismissRequested();
}

void SettingsWindowModel::windowDidDisappear()
{
    m_isWindowShown = false;
    contentDidDisappear();
}

void SettingsWindowModel::contentDidDisappear()
{
    setSelection(SettingsTab::general);
}

void SettingsWindowModel::onboardingFlagChanged()
{
    Q_EMIT isContentShownChanged();
    if (!isContentShown()) {
        setSelection(SettingsTab::general);
        if (m_isWindowShown)
            Q_EMIT dismissRequested();
    }
}
