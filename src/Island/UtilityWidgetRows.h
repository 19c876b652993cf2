#pragma once

#include "KeyedListModel.h"
#include "UtilityWidget.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

// Tiles as a list model for a view's Repeater, keyed by section: a new list updates only the tiles
// whose text changed and inserts, removes or moves the others, so the view keeps its tiles. A list
// handed to a view as a property makes it build every tile anew on each change, and a live summary
// changes every few seconds: a tile pressed just before was gone at the release, and the click
// with it.
class UtilityWidgetRows : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by the island's models")

public:
    explicit UtilityWidgetRows(QObject *parent = nullptr);

    const QList<UtilityWidget> &widgetRows() const { return m_widgets; }
    // Whether anything changed.
    bool replace(const QList<UtilityWidget> &rows);

private:
    QList<UtilityWidget> m_widgets;
};
