#pragma once

#include "Clock.h"
#include "GeometryLivenessResult.h"
#include "LivenessEvaluator.h"
#include "LivenessFrame.h"

#include <QList>

#include <functional>
#include <set>

// Liveness over a sliding window of frames, for one scan or one face-lab session; used on the
// main thread only. The providers are read on every frame, so a changed setting applies at once.
class LivenessAnalyzer {
public:
    using ModeProvider = std::function<LivenessMode()>;
    using TuningProvider = std::function<LivenessTuning()>;
    using EnabledCuesProvider = std::function<std::set<LivenessCue>()>;

    explicit LivenessAnalyzer(Duration windowDuration);

    void setModeProvider(ModeProvider provider) { m_modeProvider = std::move(provider); }
    void setTuningProvider(TuningProvider provider) { m_tuningProvider = std::move(provider); }
    void setEnabledCuesProvider(EnabledCuesProvider provider) { m_enabledCuesProvider = std::move(provider); }

    LivenessSnapshot observe(const LivenessFrame &frame);
    void reset();

    Duration windowDuration() const { return m_windowDuration; }
    const QList<LivenessFrame> &frames() const { return m_frames; }
    const LivenessSnapshot &lastSnapshot() const { return m_lastSnapshot; }
    // The flat-versus-3-D result of the latest frame, shown by the face lab.
    const GeometryLivenessResult &lastGeometry() const { return m_lastGeometry; }

private:
    Duration m_windowDuration;
    ModeProvider m_modeProvider;
    TuningProvider m_tuningProvider;
    EnabledCuesProvider m_enabledCuesProvider;
    QList<LivenessFrame> m_frames;  // oldest first
    LivenessEvaluator m_evaluator;
    LivenessSnapshot m_lastSnapshot;
    GeometryLivenessResult m_lastGeometry;
};
