#pragma once

#include "CallInputs.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// PulseAudio's sources as microphones (PipeWire serves the same API): every source that is not
// the monitor of an output, in use while a client records from it; the default source's mute.
// Blocking calls for a worker thread; each request gives up after the time limit.
class PulseAudioCallInputs final : public CallInputs {
public:
    explicit PulseAudioCallInputs(std::chrono::milliseconds timeLimit = std::chrono::milliseconds(1500));
    ~PulseAudioCallInputs() override;

    bool isConnected() const override;
    std::optional<QList<CallInputDevice>> inputs() override;
    // Absent without a default source or an answer.
    std::optional<bool> defaultInputMuted() override;
    bool setDefaultInputMuted(bool muted) override;
    // The clients recording from an input right now (not corked); absent without an answer.
    std::optional<QList<CallRecordingClient>> recordingClients() override;
    // From now on calls `changed` (on the sound server's own thread) whenever a source or a
    // recording stream appears, changes (corked, uncorked, muted) or ends, and when the connection
    // is lost. True once the server accepted the subscription.
    bool watchChanges(std::function<void()> changed) override;

    struct Connection;

private:
    std::unique_ptr<Connection> m_connection;
};
