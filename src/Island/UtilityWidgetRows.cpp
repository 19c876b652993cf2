#include "UtilityWidgetRows.h"

UtilityWidgetRows::UtilityWidgetRows(QObject *parent)
    : KeyedListModel({"section", "title", "icon", "summary"}, "section", parent)
{
}

bool UtilityWidgetRows::replace(const QList<UtilityWidget> &rows)
{
    m_widgets = rows;
    QList<QVariantMap> maps;
    maps.reserve(rows.size());
    for (const UtilityWidget &row : rows)
        maps.append(row.toVariantMap());
    return setRows(std::move(maps));
}
