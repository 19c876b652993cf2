#pragma once

#include "ProcessRunner.h"

#include <QPointer>

#include <vector>

// Records every request; a test answers each one when it chooses.
class FakeProcessRunner final : public ProcessRunner {
public:
    struct Call {
        ProcessRequest request;
        QPointer<QObject> context;
        Completion completion;
    };

    void run(const ProcessRequest &request, QObject *context, Completion completion) override
    {
        m_calls.push_back({request, context, std::move(completion)});
    }

    const std::vector<Call> &calls() const { return m_calls; }

    // Answers call `index`, as the real runner would: never after its context is gone.
    void finish(std::size_t index, const ProcessResult &result)
    {
        const Call call = m_calls.at(index);
        if (call.context && call.completion)
            call.completion(result);
    }

    static ProcessResult exited(int status, const QByteArray &out = {}, const QByteArray &err = {})
    {
        ProcessResult result;
        result.outcome = ProcessResult::Outcome::exited;
        result.exitStatus = status;
        result.standardOutput = out;
        result.standardError = err;
        return result;
    }

private:
    std::vector<Call> m_calls;
};
