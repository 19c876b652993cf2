#pragma once

#include "EnrollmentSweepDirection.h"

#include <QRectF>

#include <memory>

class EnrollmentSweepOverlayModel;

// One full-screen, transparent, click-through panel that never takes focus, showing either one
// sweep in a fixed direction or the live guidance sweep.
class EnrollmentSweepPanel {
public:
    virtual ~EnrollmentSweepPanel() = default;
    virtual QRectF frame() const = 0;
    virtual void hidePanel() = 0;
};

// Makes the panels over the window system (a fake in tests).
class EnrollmentSweepPanelFactory {
public:
    virtual ~EnrollmentSweepPanelFactory() = default;
    virtual std::unique_ptr<EnrollmentSweepPanel> showOnce(const QRectF &screenFrame, EnrollmentSweepDirection direction) = 0;
    virtual std::unique_ptr<EnrollmentSweepPanel> showLive(const QRectF &screenFrame, EnrollmentSweepOverlayModel &overlay) = 0;
};
