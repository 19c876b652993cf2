#pragma once

#include "SettingsTabIcon.h"

#include <QList>
#include <QString>

#include <optional>

// The pages of the settings window, in the order of the tab bar. The face lab is offered only
// once the debug section is revealed.
enum class SettingsTab { general, utilities, yourFace, password, camera, recognition, about, debugFaceLab };

namespace SettingsTabs {

QList<SettingsTab> allCases();
// Every case but debugFaceLab unless the debug section is revealed, in declaration order.
QList<SettingsTab> visibleTabs(bool includingDebug);

QString valueOf(SettingsTab tab);
// Exactly the eight case names; anything else is no tab.
std::optional<SettingsTab> fromValue(const QString &value);
QString title(SettingsTab tab);
SettingsTabIcon icon(SettingsTab tab);

} // namespace SettingsTabs
