#pragma once

#include "KeyEventSink.h"

// A desktop Brimlet cannot type into: every question answers no and nothing is posted.
class UnavailableKeyEventSink final : public KeyEventSink {
public:
    explicit UnavailableKeyEventSink(QString reason, bool wayland) : m_reason(std::move(reason)), m_wayland(wayland) {}

    bool mayPostInput() override { return false; }
    QString displayName() override { return {}; }
    bool isKeyboardGrabbedByAnotherClient() override { return false; }
    bool postKey(Key, bool) override { return false; }
    bool postUnicodeText(QStringView) override { return false; }
    bool typesIntoWayland() const override { return m_wayland; }
    QString unavailableReason() const override { return m_reason; }

private:
    QString m_reason;
    bool m_wayland;
};
