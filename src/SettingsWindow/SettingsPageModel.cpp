#include "SettingsPageModel.h"

void SettingsPageModel::setSettings(BrimletSettings *settings)
{
    if (m_settings == settings)
        return;
    m_settingsConnections.disconnectAll();
    m_settings = settings;
    Q_EMIT settingsChanged();
    settingsDidChange();
}
