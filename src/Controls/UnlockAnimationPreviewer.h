#pragma once

#include "Scheduler.h"
#include "UnlockAnimationStyle.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QJSEngine;
class QQmlEngine;
class ScanPreviewPresenter;

// Previews an unlock-animation style in the notch: presents a scan in that style and finishes it
// with success previewHoldDuration later. Process-wide, so closing the settings window does not
// cut a preview short; a newer preview replaces a pending one instead of finishing it early.
class UnlockAnimationPreviewer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit UnlockAnimationPreviewer(Scheduler &scheduler, QObject *parent = nullptr);

    static UnlockAnimationPreviewer *shared();
    static UnlockAnimationPreviewer *create(QQmlEngine *, QJSEngine *);

    static constexpr Duration previewHoldDuration = std::chrono::milliseconds(1500);

    // The notch overlay registers itself here; without a presenter previews show nothing.
    void setPresenter(ScanPreviewPresenter *presenter);

    void preview(UnlockAnimationStyle style);
    // Unknown raw values are ignored.
    Q_INVOKABLE void preview(const QString &styleValue);

private:
    Scheduler &m_scheduler;
    ScanPreviewPresenter *m_presenter = nullptr;
    ScheduledTask m_pendingFinish;
};
