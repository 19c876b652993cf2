#pragma once

#include <QString>
#include <QVariantMap>

// One island tile: a section with its title, symbol and live one-line summary. Identified by
// `section`.
struct UtilityWidget {
    QString section;
    QString title;
    QString icon;  // symbol name
    QString summary;

    bool operator==(const UtilityWidget &) const = default;
    QVariantMap toVariantMap() const
    {
        return {{QStringLiteral("section"), section},
                {QStringLiteral("title"), title},
                {QStringLiteral("icon"), icon},
                {QStringLiteral("summary"), summary}};
    }
};
