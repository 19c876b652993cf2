#pragma once

#include "UnlockAnimationStyle.h"

#include <QtGlobal>

// What the unlock-animation picker needs of the notch overlay: show a scan in a chosen style and
// end it later. The token names one presentation, so ending an old preview never ends a newer one.
class ScanPreviewPresenter {
public:
    virtual ~ScanPreviewPresenter() = default;
    virtual quint64 presentScanPreview(UnlockAnimationStyle style) = 0;
    virtual void finishScanPreview(quint64 token, bool success) = 0;
};
