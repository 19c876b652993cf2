#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "ConnectionGroup.h"

class OnboardingController;

// What the step panels show beyond the flow's own properties: which buttons are offered and
// enabled, and their titles. Follows the flow.
class OnboardingPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(OnboardingController *flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(bool cameraGranted READ cameraGranted NOTIFY changed)
    Q_PROPERTY(QString cameraDetail READ cameraDetail NOTIFY changed)
    Q_PROPERTY(QString cameraButtonTitle READ cameraButtonTitle NOTIFY changed)
    Q_PROPERTY(bool permissionsNextEnabled READ permissionsNextEnabled NOTIFY changed)
    Q_PROPERTY(QString nameButtonTitle READ nameButtonTitle NOTIFY changed)
    Q_PROPERTY(bool nameConfirmEnabled READ nameConfirmEnabled NOTIFY changed)
    Q_PROPERTY(QString passwordButtonTitle READ passwordButtonTitle NOTIFY changed)
    // Whether the panel's password field holds text (the text itself stays in the field).
    Q_PROPERTY(bool passwordHasText READ passwordHasText WRITE setPasswordHasText NOTIFY changed)
    Q_PROPERTY(bool passwordSubmitEnabled READ passwordSubmitEnabled NOTIFY changed)
    Q_PROPERTY(bool showsEnrollClose READ showsEnrollClose NOTIFY changed)
    Q_PROPERTY(bool showsEnrollSkip READ showsEnrollSkip NOTIFY changed)
    Q_PROPERTY(bool showsTooFar READ showsTooFar NOTIFY changed)

public:
    explicit OnboardingPanelModel(QObject *parent = nullptr);

    OnboardingController *flow() const { return m_flow; }
    void setFlow(OnboardingController *flow);

    bool cameraGranted() const;
    // What the camera permission row says under its title.
    QString cameraDetail() const;
    // The camera row's button: without a camera it only looks for one again.
    QString cameraButtonTitle() const;
    bool permissionsNextEnabled() const;
    QString nameButtonTitle() const;
    bool nameConfirmEnabled() const;
    QString passwordButtonTitle() const;
    bool showsEnrollClose() const;
    bool showsEnrollSkip() const;
    bool showsTooFar() const;
    bool passwordHasText() const { return m_passwordHasText; }
    void setPasswordHasText(bool hasText);
    // Typed and not being saved: the password may be handed over.
    bool passwordSubmitEnabled() const;

Q_SIGNALS:
    void flowChanged();
    void changed();

private:
    QPointer<OnboardingController> m_flow;
    bool m_passwordHasText = false;
    ConnectionGroup m_connections;
};
