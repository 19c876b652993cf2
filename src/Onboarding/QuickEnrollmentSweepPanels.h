#pragma once

#include "EnrollmentSweepPanel.h"

#include <memory>

class QQmlEngine;

// Sweep panels as frameless, translucent Qt Quick windows above other windows, transparent for
// input and never taking focus.
class QuickEnrollmentSweepPanels : public EnrollmentSweepPanelFactory {
public:
    QuickEnrollmentSweepPanels();
    ~QuickEnrollmentSweepPanels() override;

    std::unique_ptr<EnrollmentSweepPanel> showOnce(const QRectF &screenFrame, EnrollmentSweepDirection direction) override;
    std::unique_ptr<EnrollmentSweepPanel> showLive(const QRectF &screenFrame, EnrollmentSweepOverlayModel &overlay) override;

private:
    std::unique_ptr<EnrollmentSweepPanel> show(const QRectF &screenFrame, const char *view, const QVariantMap &properties);

    std::unique_ptr<QQmlEngine> m_engine;
};
