#pragma once

#include "NotchPanel.h"

#include <QList>

// A panel that records what the window controller did to it.
class FakeNotchPanel : public NotchPanel {
public:
    explicit FakeNotchPanel(const QSizeF &size) : m_frame(QPointF(0, 0), size) {}

    QRectF frame() const override { return m_frame; }
    void setTopLeft(const QPointF &topLeft) override { m_frame.moveTopLeft(topLeft); }
    void setLevel(NotchWindowLevel level) override { m_level = level; }
    void orderFront() override
    {
        m_visible = true;
        ++orderFrontCount;
    }
    void orderOut() override
    {
        m_visible = false;
        m_key = false;
    }
    bool isVisible() const override { return m_visible; }
    void setIgnoresMouseEvents(bool ignores) override { m_ignoresMouseEvents = ignores; }
    void setAcceptsKey(bool accepts) override { m_acceptsKey = accepts; }
    void makeKeyAndOrderFront() override
    {
        orderFront();
        m_key = true;
        ++activationCount;
    }
    bool isKeyWindow() const override { return m_key; }
    void resignKey() override
    {
        m_key = false;
        ++resignCount;
    }
    bool hasContent() const override { return m_hasContent; }
    bool isEditingText() const override { return editingText; }

    NotchWindowLevel level() const { return m_level; }
    bool ignoresMouseEvents() const { return m_ignoresMouseEvents; }
    bool acceptsKey() const { return m_acceptsKey; }
    void setHasContent(bool has) { m_hasContent = has; }

    bool editingText = false;
    int orderFrontCount = 0;
    int activationCount = 0;
    int resignCount = 0;

private:
    QRectF m_frame;
    NotchWindowLevel m_level = NotchWindowLevel::normal;
    bool m_visible = false;
    bool m_ignoresMouseEvents = true;
    bool m_acceptsKey = false;
    bool m_key = false;
    bool m_hasContent = true;
};

// Hands out FakeNotchPanels and plays the pointer and the application's modal state.
class FakeNotchWindowBackend : public NotchWindowBackend {
public:
    std::unique_ptr<NotchPanel> createPanel(const QSizeF &size) override
    {
        auto panel = std::make_unique<FakeNotchPanel>(size);
        m_panel = panel.get();
        createdSizes.append(size);
        return panel;
    }
    QPointF globalPointerPosition() const override { return pointer; }
    bool isMouseButtonPressed() const override { return mouseButtonPressed; }
    bool hasModalWindow() const override { return modalWindow; }
    bool hasVisibleColorPanel() const override { return colorPanel; }

    FakeNotchPanel *panel() const { return m_panel; }

    QPointF pointer{-1000, -1000};
    bool mouseButtonPressed = false;
    bool modalWindow = false;
    bool colorPanel = false;
    QList<QSizeF> createdSizes;

private:
    FakeNotchPanel *m_panel = nullptr;
};
