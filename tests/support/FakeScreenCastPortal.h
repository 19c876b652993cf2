#pragma once

#include "ScreenCastPortal.h"

#include <vector>

// A screen-sharing portal that keeps each start until the test answers it, as the desktop's dialog
// would, and counts the sessions closed.
class FakeScreenCastPortal : public ScreenCastPortal {
    Q_OBJECT
public:
    using ScreenCastPortal::ScreenCastPortal;

    void start(const QString &restoreToken, std::function<void(const Result &)> done) override
    {
        close();
        tokens.push_back(restoreToken);
        starts.push_back(std::move(done));
        open = true;
    }
    void close() override
    {
        if (!open)
            return;
        open = false;
        ++closes;
        if (!starts.empty())
            starts.back() = {};
    }

    void answerLast(const Result &result)
    {
        if (auto done = std::exchange(starts.back(), {}))
            done(result);
    }
    // The desktop ends the shared session by itself.
    void endByDesktop()
    {
        open = false;
        Q_EMIT closedByDesktop();
    }

    std::vector<std::function<void(const Result &)>> starts;
    // The restore token each start was given.
    std::vector<QString> tokens;
    bool open = false;
    int closes = 0;
};
