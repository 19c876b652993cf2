#include "RowKeys.h"

RowKeys::RowKeys(QObject *parent)
    : KeyedListModel({"rowKey"}, "rowKey", parent)
{
}

void RowKeys::setKeys(const QStringList &keys)
{
    if (m_keys == keys)
        return;
    m_keys = keys;
    QList<QVariantMap> rows;
    rows.reserve(keys.size());
    for (const QString &key : keys)
        rows.append(QVariantMap{{QStringLiteral("rowKey"), key}});
    setRows(std::move(rows));
    Q_EMIT keysChanged();
}
