#pragma once

#include "LivenessCue.h"

#include <optional>

// confirmed (with the confirming cue in heavy mode, none in light mode), denied with the
// denying cue, or pending.
class LivenessDecision {
public:
    enum class Kind { pending, confirmed, denied };

    static LivenessDecision pending() { return LivenessDecision(Kind::pending, std::nullopt); }
    static LivenessDecision confirmed(std::optional<LivenessCue> cue = std::nullopt)
    {
        return LivenessDecision(Kind::confirmed, cue);
    }
    static LivenessDecision denied(LivenessCue cue) { return LivenessDecision(Kind::denied, cue); }

    LivenessDecision() = default;

    Kind kind() const { return m_kind; }
    bool isPending() const { return m_kind == Kind::pending; }
    bool isConfirmed() const { return m_kind == Kind::confirmed; }
    bool isDenied() const { return m_kind == Kind::denied; }
    // The confirming or denying cue; none when pending or confirmed in light mode.
    std::optional<LivenessCue> cue() const { return m_cue; }

    friend bool operator==(const LivenessDecision &, const LivenessDecision &) = default;

private:
    LivenessDecision(Kind kind, std::optional<LivenessCue> cue) : m_kind(kind), m_cue(cue) {}

    Kind m_kind = Kind::pending;
    std::optional<LivenessCue> m_cue;
};
