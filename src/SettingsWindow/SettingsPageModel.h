#pragma once

#include "BrimletSettings.h"
#include "SessionLockedPageModel.h"

#include <QPointer>

// A locked page that also reads and writes the settings store: it follows a swap of the store
// by dropping its connections to the old one.
class SettingsPageModel : public SessionLockedPageModel {
    Q_OBJECT
    QML_ANONYMOUS

    Q_PROPERTY(BrimletSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)

public:
    using SessionLockedPageModel::SessionLockedPageModel;

    BrimletSettings *settings() const { return m_settings; }
    void setSettings(BrimletSettings *settings);

Q_SIGNALS:
    void settingsChanged();

protected:
    // Runs once the store is set (it may be null): connect to it and tell what it changes.
    virtual void settingsDidChange() {}
    // The page's connections to the settings store; dropped when the store changes.
    ConnectionGroup &settingsConnections() { return m_settingsConnections; }

private:
    QPointer<BrimletSettings> m_settings;
    ConnectionGroup m_settingsConnections;
};
