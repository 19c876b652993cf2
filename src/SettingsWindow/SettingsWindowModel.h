#pragma once

#include "BrimletSettings.h"
#include "ConnectionGroup.h"
#include "KeyedListModel.h"
#include "SettingsEnvironment.h"
#include "SettingsTab.h"
#include "SettingsTabSwipeRecognizer.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The settings window's shell: the onboarding gate, the selected tab and the tabs on offer, the
// swipe rule and the page each tab shows.
class SettingsWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(SettingsEnvironment *environment READ environment WRITE setEnvironment NOTIFY environmentChanged)
    Q_PROPERTY(BrimletSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // The raw value of the selected tab.
    Q_PROPERTY(QString selection READ selectionValue NOTIFY selectionChanged)
    // {tab, title, iconKind ("system" or "asset"), iconName, iconSource} per visible tab, in bar
    // order, keyed by tab.
    Q_PROPERTY(KeyedListModel *visibleTabs READ visibleTabItems CONSTANT)
    // The position of the selection among the visible tabs.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool isContentShown READ isContentShown NOTIFY isContentShownChanged)
    // The page file of the selected tab, relative to this module.
    Q_PROPERTY(QString pageSource READ pageSource NOTIFY selectionChanged)

public:
    explicit SettingsWindowModel(QObject *parent = nullptr);

    SettingsEnvironment *environment() const { return m_environment; }
    void setEnvironment(SettingsEnvironment *environment);
    BrimletSettings *settings() const { return m_settings; }
    void setSettings(BrimletSettings *settings);

    SettingsTab selection() const { return m_selection; }
    QString selectionValue() const { return SettingsTabs::valueOf(m_selection); }
    QList<SettingsTab> visibleTabs() const;
    KeyedListModel *visibleTabItems() { return &m_tabItems; }
    int selectedIndex() const { return int(visibleTabs().indexOf(m_selection)); }
    // Only once onboarding is complete; otherwise nothing of the window is built.
    bool isContentShown() const;
    QString pageSource() const;
    static QString pageSource(SettingsTab tab);

    // A click in the tab bar; unknown raw values change nothing.
    Q_INVOKABLE void select(const QString &tabValue);
    // "left" moves to the next visible tab, "right" to the previous one; no wrap-around.
    Q_INVOKABLE void selectAdjacentTab(const QString &direction);
    void selectAdjacentTab(SettingsTabSwipeDirection direction);
    // The window came on screen: with onboarding unfinished it asks to be dismissed at once.
    Q_INVOKABLE void windowDidAppear();
    Q_INVOKABLE void windowDidDisappear();
    // The content went away (window closed, or the gate replaced it): the next opening shows General.
    Q_INVOKABLE void contentDidDisappear();

Q_SIGNALS:
    void environmentChanged();
    void settingsChanged();
    void selectionChanged();
    void visibleTabsChanged();
    void selectedIndexChanged();
    void isContentShownChanged();
    void dismissRequested();

private:
    void updateVisibleTabs();
    void setSelection(SettingsTab tab);
    void onboardingFlagChanged();

    QPointer<SettingsEnvironment> m_environment;
    QPointer<BrimletSettings> m_settings;
    ConnectionGroup m_environmentConnections;
    ConnectionGroup m_settingsConnections;
    KeyedListModel m_tabItems{{"tab", "title", "iconKind", "iconName", "iconSource"}, "tab"};
    SettingsTab m_selection = SettingsTab::general;
    bool m_isWindowShown = false;
};
