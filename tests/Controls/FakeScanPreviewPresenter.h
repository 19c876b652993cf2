#pragma once

#include "ScanPreviewPresenter.h"

#include <QList>

// Records the previews it is asked to present and finish.
class FakeScanPreviewPresenter : public ScanPreviewPresenter {
public:
    struct Finish {
        quint64 token;
        bool success;
    };

    quint64 presentScanPreview(UnlockAnimationStyle style) override
    {
        presented.append(style);
        return ++lastToken;
    }
    void finishScanPreview(quint64 token, bool success) override { finished.append({token, success}); }

    QList<UnlockAnimationStyle> presented;
    QList<Finish> finished;
    quint64 lastToken = 0;
};
