#pragma once

#include "ScreenshotPortal.h"

#include <vector>

// A screenshot portal that keeps each request until the test answers it, as the desktop's dialog
// would: with a file, a cancel, an error, or no service at all.
class FakeScreenshotPortal : public ScreenshotPortal {
    Q_OBJECT
public:
    using ScreenshotPortal::ScreenshotPortal;

    struct Request {
        bool interactive = false;
        std::function<void(const Result &)> done;
    };

    void take(bool interactive, std::function<void(const Result &)> done) override
    {
        requests.push_back({interactive, std::move(done)});
    }

    void answer(std::size_t index, const Result &result)
    {
        if (auto done = std::exchange(requests.at(index).done, {}))
            done(result);
    }
    void answerLast(const Result &result) { answer(requests.size() - 1, result); }

    std::vector<Request> requests;
};
