#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One audio input (a sound server source that is not a monitor of an output).
struct CallInputDevice {
    QString name;
    int channels = 0;
    bool inUse = false;  // some client records from it
};

// A client that records from an input: its process and program, as the sound server reports them.
struct CallRecordingClient {
    qint64 pid = 0;
    QString binary;
};

// The microphones as the call detector reads them: blocking calls for a worker thread.
class CallInputs {
public:
    virtual ~CallInputs() = default;

    virtual bool isConnected() const = 0;
    virtual std::optional<QList<CallInputDevice>> inputs() = 0;
    // Absent without a default input or an answer.
    virtual std::optional<bool> defaultInputMuted() = 0;
    virtual bool setDefaultInputMuted(bool muted) = 0;
    // The clients recording from an input right now; absent without an answer.
    virtual std::optional<QList<CallRecordingClient>> recordingClients() = 0;
    // From now on calls `changed` (on any thread) whenever an input or a recording stream appears,
    // changes or ends, and when the connection is lost. True once the server accepted.
    virtual bool watchChanges(std::function<void()> changed) = 0;
};
