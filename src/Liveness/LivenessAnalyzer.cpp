#include "LivenessAnalyzer.h"

#include "GeometryLiveness.h"
#include "LivenessCues.h"

LivenessAnalyzer::LivenessAnalyzer(Duration windowDuration)
    : m_windowDuration(windowDuration)
    , m_modeProvider([] { return LivenessMode::light; })
    , m_tuningProvider([] { return LivenessTuning::defaults(); })
    , m_enabledCuesProvider([] {
        const QList<LivenessCue> &all = LivenessCues::allCases();
        return std::set<LivenessCue>(all.begin(), all.end());
    })
{
}

LivenessSnapshot LivenessAnalyzer::observe(const LivenessFrame &frame)
{
    m_frames.append(frame);
    // A frame exactly one window old stays; the new frame always stays.
    const Instant newest = frame.timestamp;
    m_frames.removeIf([&](const LivenessFrame &kept) { return newest - kept.timestamp > m_windowDuration; });

    m_evaluator.mode = m_modeProvider();
    m_evaluator.tuning = m_tuningProvider();
    m_evaluator.enabledCues = m_enabledCuesProvider();

    m_lastGeometry = GeometryLiveness::evaluate(m_frames, GeometryTuning{});
    m_lastSnapshot = m_evaluator.observe(LivenessCues::readings(m_frames, m_lastGeometry));
    return m_lastSnapshot;
}

void LivenessAnalyzer::reset()
{
    m_frames.clear();
    m_evaluator.states.clear();
    m_evaluator.framesObserved = 0;
    m_lastSnapshot = LivenessSnapshot::empty();
    m_lastGeometry = GeometryLivenessResult::empty();
}
