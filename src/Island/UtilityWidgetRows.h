#pragma once

#include "UtilityWidget.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// Tiles as a list model for a view's Repeater: a new list that holds the same sections in the same
// order only updates the rows whose text changed, so the view keeps its tiles. A list handed to a
// view as a property makes it build every tile anew on each change, and a live summary changes
// every few seconds: a tile pressed just before was gone at the release, and the click with it.
class UtilityWidgetRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the island's models")

public:
    enum Role { SectionRole = Qt::UserRole + 1, TitleRole, IconRole, SummaryRole };

    explicit UtilityWidgetRows(QObject *parent = nullptr);

    const QList<UtilityWidget> &rows() const { return m_rows; }
    // Whether anything changed.
    bool replace(const QList<UtilityWidget> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<UtilityWidget> m_rows;
};
