#pragma once

#include "ScreenCatalog.h"

// Screens a test sets; setScreens() reports a change like a real (dis)connection.
class FakeScreenCatalog : public ScreenCatalog {
    Q_OBJECT
public:
    using ScreenCatalog::ScreenCatalog;
    QList<ScreenInfo> screens() const override { return m_screens; }
    void switchDesktop() { Q_EMIT activeSpaceChanged(); }
    void setScreens(const QList<ScreenInfo> &screens)
    {
        m_screens = screens;
        Q_EMIT screensChanged();
    }

private:
    QList<ScreenInfo> m_screens;
};
