#include "SettingsPageModel.h"

void SettingsPageModel::setSettings(BrimletSettings *settings)
{
    if (m_settings == settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    Q_EMIT settingsChanged();
    settingsDidChange();
}
