#pragma once

#include "BacklightDevice.h"

#include <QList>

// A light whose level the test sets; records every write. `level` absent is a failed reading.
class FakeBacklightDevice final : public BacklightDevice {
public:
    bool readable = true;
    bool writable = true;
    std::optional<float> level = 0.5f;
    QList<float> writes;

    bool canRead() const override { return readable; }
    bool canWrite() const override { return writable; }
    std::optional<float> readLevel() override { return level; }
    void writeLevel(float value) override { writes.append(value); }
};
