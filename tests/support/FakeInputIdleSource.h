#pragma once

#include "InputIdleSource.h"

// Idle seconds a test sets; none means unknown.
class FakeInputIdleSource : public InputIdleSource {
public:
    std::optional<double> secondsSinceLastInput() override
    {
        ++m_queryCount;
        return m_seconds;
    }
    void setSeconds(std::optional<double> seconds) { m_seconds = seconds; }
    int queryCount() const { return m_queryCount; }

private:
    std::optional<double> m_seconds;
    int m_queryCount = 0;
};
