#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One row of the island's section catalogue; identified by `id`.
struct IslandSectionDefinition {
    QString id;
    QString title;
    QString icon;  // symbol name
    QString subtitle;

    bool operator==(const IslandSectionDefinition &) const = default;
    QVariantMap toVariantMap() const;

    // The 24 sections in catalogue order, which is also the default section order.
    static const QList<IslandSectionDefinition> &catalogue();
    static QStringList catalogueIDs();
    static const IslandSectionDefinition *find(const QString &id);
};
