#include "LockStateSource.h"

namespace {

// No session monitor is connected: the session counts as unlocked and never reports a change.
class UnmonitoredLockStateSource final : public LockStateSource {
public:
    bool isScreenLocked() const override { return false; }
};

} // namespace

LockStateSource *LockStateSource::shared()
{
    static auto *source = new UnmonitoredLockStateSource;
    return source;
}
