#pragma once

#include "UtilityIslandViewSource.h"

// The island's views as the overlay loads them.
class IslandViewComponents final : public UtilityIslandViewSource {
    Q_OBJECT
public:
    using UtilityIslandViewSource::UtilityIslandViewSource;
    static const QUrl expandedViewUrl;
    static const QUrl restingViewUrl;
    QUrl expandedView() const override { return expandedViewUrl; }
    QUrl restingView() const override { return restingViewUrl; }
};
