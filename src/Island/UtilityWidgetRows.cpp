#include "UtilityWidgetRows.h"

#include <QStringList>

namespace {

QStringList sectionsOf(const QList<UtilityWidget> &rows)
{
    QStringList ids;
    for (const UtilityWidget &row : rows)
        ids.append(row.section);
    return ids;
}

} // namespace

UtilityWidgetRows::UtilityWidgetRows(QObject *parent)
    : QAbstractListModel(parent)
{
}

bool UtilityWidgetRows::replace(const QList<UtilityWidget> &rows)
{
    if (sectionsOf(rows) != sectionsOf(m_rows)) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return true;
    }
    bool changed = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        changed = true;
        Q_EMIT dataChanged(index(int(i)), index(int(i)), {TitleRole, Qt::DisplayRole, IconRole, SummaryRole});
    }
    return changed;
}

int UtilityWidgetRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant UtilityWidgetRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const UtilityWidget &tile = m_rows[index.row()];
    switch (role) {
    case SectionRole:
        return tile.section;
    case TitleRole:
    case Qt::DisplayRole:
        return tile.title;
    case IconRole:
        return tile.icon;
    case SummaryRole:
        return tile.summary;
    default:
        return {};
    }
}

QHash<int, QByteArray> UtilityWidgetRows::roleNames() const
{
    return {{SectionRole, "section"}, {TitleRole, "title"}, {IconRole, "icon"}, {SummaryRole, "summary"}};
}
