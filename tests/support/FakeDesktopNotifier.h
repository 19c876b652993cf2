#pragma once

#include "DesktopNotifier.h"

#include <QList>
#include <QPair>

#include <functional>

// Notifications a test inspects; onPost runs inside post() (to record the order of steps).
class FakeDesktopNotifier : public DesktopNotifier {
public:
    QList<QPair<QString, QString>> posted;  // title, body
    int authorizationRequests = 0;
    std::function<void()> onPost;

    void requestAuthorization() override { ++authorizationRequests; }
    void post(const QString &title, const QString &body) override
    {
        posted.append({title, body});
        if (onPost)
            onPost();
    }
};
