#pragma once

#include <QMetaMethod>
#include <QVariant>

#include <functional>
#include <vector>

// The properties a model derives from its sources, each announced on its own signal and only when
// its value changed since the last look: whatever source tells of a change, the model calls
// update(), and a view bound to one property is not made to read, or rebuild, the others.
// Properties that share a signal (values that only change together) announce it once per look.
class DerivedProperties {
public:
    // `read` gives the property's value; `signal` announces it.
    template <class Model, class Value>
    void add(Model *model, Value (Model::*read)() const, void (Model::*signal)())
    {
        m_entries.push_back({[model, read] { return QVariant::fromValue((model->*read)()); },
                             [model, signal] { Q_EMIT (model->*signal)(); },
                             QMetaMethod::fromSignal(signal).methodIndex(), QVariant()});
    }

    // Reads every property again and announces those whose value changed.
    void update();

private:
    struct Entry {
        std::function<QVariant()> read;
        std::function<void()> announce;
        int signalIndex;
        QVariant value;
    };

    std::vector<Entry> m_entries;
};
