#pragma once

#include "OnboardingStep.h"

#include <QObject>

// A flow the overlay shows in the panel (first run, security notice, enrolment, password). The
// overlay only keeps it as its content, compared by identity, and reads its step to size the panel.
class OnboardingFlow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual OnboardingStep step() const = 0;
    // Whether the intro step carries a notice of news (a damaged settings file), and is taller.
    virtual bool showsIntroNotice() const { return false; }

Q_SIGNALS:
    void stepChanged();
};
