#include "KeyedListModel.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// Positions in `values` of one longest strictly increasing run (patience sorting).
QSet<qsizetype> longestIncreasing(const QList<qsizetype> &values)
{
    QList<qsizetype> tails;     // position of the last value of the best run of each length
    QList<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                         [&](qsizetype tail, qsizetype value) { return values[tail] < value; });
        const qsizetype length = at - tails.begin();
        if (length > 0)
            previous[i] = tails[length - 1];
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QSet<qsizetype> run;
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i])
        run.insert(i);
    return run;
}

#ifdef BRIMLET_CHECK_ROW_ROLES
// A key that is no role reaches no delegate: the view would show `undefined` and nobody would
// know. The tests' build stops at the first such row, naming the key.
void checkKeysAreRoles(const QList<QVariantMap> &rows, const QStringList &roles)
{
    for (const QVariantMap &row : rows)
        for (auto key = row.keyBegin(); key != row.keyEnd(); ++key)
            if (!roles.contains(*key))
                qFatal("KeyedListModel: the row key \"%s\" is no role (the roles are %s)", qPrintable(*key),
                       qPrintable(roles.join(u", ")));
}
#endif

} // namespace

KeyedListModel::KeyedListModel(QList<QByteArray> roles, QByteArray keyRole, QObject *parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles))
    , m_keyRole(QString::fromLatin1(keyRole))
{
    Q_ASSERT(m_roles.contains(keyRole));
    for (const QByteArray &role : std::as_const(m_roles))
        m_roleNames.append(QString::fromLatin1(role));
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    const qsizetype column = role - firstRole;
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || column < 0
        || column >= m_roleNames.size())
        return {};
    return m_rows.at(index.row()).value(m_roleNames.at(column));
}

QHash<int, QByteArray> KeyedListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(firstRole + int(i), m_roles.at(i));
    return names;
}

QVariant KeyedListModel::value(int row, const QString &role) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(role) : QVariant();
}

int KeyedListModel::indexOfKey(const QString &key) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).value(m_keyRole).toString() == key)
            return int(i);
    return -1;
}

QStringList KeyedListModel::keysOf(const QList<QVariantMap> &rows) const
{
    QHash<QString, int> seen;
    QStringList keys;
    keys.reserve(rows.size());
    for (const QVariantMap &row : rows) {
        const QString key = row.value(m_keyRole).toString();
        // The nth row with a key is the nth again in the next list.
        keys.append(key + QChar(0x1f) + QString::number(seen[key]++));
    }
    return keys;
}

bool KeyedListModel::setRows(QList<QVariantMap> rows)
{
#ifdef BRIMLET_CHECK_ROW_ROLES
    checkKeysAreRoles(rows, m_roleNames);
#endif
    const qsizetype countBefore = m_rows.size();
    const QStringList newKeys = keysOf(rows);
    QStringList keys = keysOf(m_rows);
    const QStringList keysBefore = keys;
    removeRowsMissingFrom(newKeys, keys);
    moveKeptRowsInto(newKeys, keys);
    insertRowsNewIn(rows, newKeys, keys);
    Q_ASSERT(keys == newKeys);
    const bool valuesChanged = updateValues(rows);
    if (m_rows.size() != countBefore)
        Q_EMIT countChanged();
    return valuesChanged || keys != keysBefore;
}

void KeyedListModel::removeRowsMissingFrom(const QStringList &newKeys, QStringList &keys)
{
    const QSet<QString> wanted(newKeys.begin(), newKeys.end());
    // From the end, a run of neighbours at once, so the positions before stay true.
    for (qsizetype last = keys.size() - 1; last >= 0;) {
        if (wanted.contains(keys[last])) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && !wanted.contains(keys[first - 1]))
            --first;
        beginRemoveRows({}, int(first), int(last));
        m_rows.remove(first, last - first + 1);
        keys.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }
}

void KeyedListModel::moveKeptRowsInto(const QStringList &newKeys, QStringList &keys)
{
    QHash<QString, qsizetype> newPosition;
    for (qsizetype i = 0; i < newKeys.size(); ++i)
        newPosition.insert(newKeys[i], i);
    // Rows of the longest run already in the new order stay; each other one moves, in the new
    // order, to just after the kept row that precedes it there: the fewest moves.
    QList<qsizetype> order;
    for (const QString &key : std::as_const(keys))
        order.append(newPosition.value(key));
    QSet<qsizetype> staying;
    for (qsizetype i : longestIncreasing(order))
        staying.insert(order[i]);
    const QSet<QString> kept(keys.begin(), keys.end());
    qsizetype previousKept = -1;
    for (qsizetype n = 0; n < newKeys.size(); ++n) {
        if (!kept.contains(newKeys[n]))
            continue;
        if (!staying.contains(n)) {
            const qsizetype from = keys.indexOf(newKeys[n]);
            const qsizetype after = previousKept < 0 ? 0 : keys.indexOf(newKeys[previousKept]) + 1;
            if (from != after && from + 1 != after) {
                beginMoveRows({}, int(from), int(from), {}, int(after));
                const qsizetype to = from < after ? after - 1 : after;
                m_rows.move(from, to);
                keys.move(from, to);
                endMoveRows();
            }
        }
        previousKept = n;
    }
}

void KeyedListModel::insertRowsNewIn(const QList<QVariantMap> &rows, const QStringList &newKeys, QStringList &keys)
{
    const QSet<QString> present(keys.begin(), keys.end());
    // Kept rows are in the new order now: each run of new rows goes in at its final position.
    for (qsizetype first = 0; first < newKeys.size();) {
        if (present.contains(newKeys[first])) {
            ++first;
            continue;
        }
        qsizetype last = first;
        while (last + 1 < newKeys.size() && !present.contains(newKeys[last + 1]))
            ++last;
        beginInsertRows({}, int(first), int(last));
        for (qsizetype i = first; i <= last; ++i) {
            m_rows.insert(i, rows[i]);
            keys.insert(i, newKeys[i]);
        }
        endInsertRows();
        first = last + 1;
    }
}

bool KeyedListModel::updateValues(const QList<QVariantMap> &rows)
{
    bool changed = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (m_rows[i] == rows[i])
            continue;
        QList<int> roles;
        for (qsizetype r = 0; r < m_roleNames.size(); ++r)
            if (m_rows[i].value(m_roleNames[r]) != rows[i].value(m_roleNames[r]))
                roles.append(firstRole + int(r));
        m_rows[i] = rows[i];
        if (roles.isEmpty())
            continue;
        changed = true;
        Q_EMIT dataChanged(index(int(i)), index(int(i)), roles);
    }
    return changed;
}
