#pragma once

#include "FrontmostApplicationSource.h"

// The frontmost application a test sets; setting it announces the change.
class FakeFrontmostApplicationSource : public FrontmostApplicationSource {
    Q_OBJECT
public:
    std::optional<FrontmostApplication> frontmost() const override { return m_frontmost; }
    bool seesEveryWindow() const override { return seesAll; }
    bool seesAll = true;
    void setFrontmost(std::optional<FrontmostApplication> application)
    {
        m_frontmost = std::move(application);
        Q_EMIT frontmostChanged();
    }
    void activate(const QString &identifier, const QString &name)
    {
        setFrontmost(FrontmostApplication{identifier, name, 4242});
    }

private:
    std::optional<FrontmostApplication> m_frontmost;
};
