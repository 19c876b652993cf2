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
    void showPanel() override
    {
        m_visible = true;
        ++showCount;
    }
    void hidePanel() override
    {
        m_visible = false;
        m_key = false;
    }
    bool isVisible() const override { return m_visible; }
    void setPointerArea(const std::optional<QRectF> &area) override { m_pointerArea = area; }
    void setAcceptsKey(bool accepts) override { m_acceptsKey = accepts; }
    void showAndActivate() override
    {
        showPanel();
        m_key = true;
        ++activationCount;
    }
    bool isActivated() const override { return m_key; }
    void deactivate() override
    {
        m_key = false;
        ++resignCount;
    }
    bool hasContent() const override { return m_hasContent; }
    void setSteppedAside(bool aside) override { m_steppedAside = aside; }
    bool isSteppedAside() const { return m_steppedAside; }
    bool isEditingText() const override { return editingText; }
    std::optional<QRectF> interactiveRect() const override { return std::nullopt; }
    bool pointerLeavingMayGoUnheard() const override { return leavingUnheard; }

    NotchWindowLevel level() const { return m_level; }
    std::optional<QRectF> pointerArea() const { return m_pointerArea; }
    // The pointer moves to a global position. Like the window system, the panel hears of it only
    // inside its pointer area, and once when it leaves that area; elsewhere (over other windows)
    // it learns nothing.
    void pointerAt(QPointF global)
    {
        const QPointF local = global - m_frame.topLeft();
        const bool inside = m_visible && m_pointerArea && m_pointerArea->contains(local)
                            && local.x() < m_pointerArea->right() && local.y() < m_pointerArea->bottom();
        if (inside) {
            m_pointerInside = true;
            if (onPointerEvent)
                onPointerEvent(local);
        } else if (m_pointerInside) {
            m_pointerInside = false;
            if (onPointerEvent)
                onPointerEvent(std::nullopt);
        }
    }
    bool acceptsKey() const { return m_acceptsKey; }
    void setHasContent(bool has) { m_hasContent = has; }

    bool editingText = false;
    bool leavingUnheard = false;
    int showCount = 0;
    int activationCount = 0;
    int resignCount = 0;

private:
    QRectF m_frame;
    NotchWindowLevel m_level = NotchWindowLevel::normal;
    bool m_visible = false;
    std::optional<QRectF> m_pointerArea;
    bool m_pointerInside = false;
    bool m_acceptsKey = false;
    bool m_key = false;
    bool m_hasContent = true;
    bool m_steppedAside = false;
};

// Hands out FakeNotchPanels and plays the mouse buttons and the application's modal state.
class FakeNotchWindowBackend : public NotchWindowBackend {
public:
    std::unique_ptr<NotchPanel> createPanel(const QSizeF &size) override
    {
        auto panel = std::make_unique<FakeNotchPanel>(size);
        m_panel = panel.get();
        createdSizes.append(size);
        return panel;
    }
    bool isMouseButtonPressed() const override { return mouseButtonPressed; }
    bool hasModalWindow() const override { return modalWindow; }
    bool hasVisibleColorPanel() const override { return colorPanel; }

    FakeNotchPanel *panel() const { return m_panel; }

    bool mouseButtonPressed = false;
    bool modalWindow = false;
    bool colorPanel = false;
    QList<QSizeF> createdSizes;

private:
    FakeNotchPanel *m_panel = nullptr;
};
