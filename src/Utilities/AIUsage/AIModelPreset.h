#pragma once

#include <QString>

// One fixed price preset; never stored.
struct AIModelPreset {
    QString id;
    QString name;
    QString provider;
    double inputCostPerMillion = 0;   // US dollars per 1,000,000 prompt tokens
    double outputCostPerMillion = 0;  // US dollars per 1,000,000 completion tokens
    QString icon;

    // "Free", or "$2.50 / $10.00 per 1M".
    QString formattedRates() const;

    bool operator==(const AIModelPreset &) const = default;
};
