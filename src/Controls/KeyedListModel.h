#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Rows for a view's Repeater or ListView, each a map from role name to the value it shows, told
// apart by one key role (a fan's id, a tab, a section). A new list is applied in place: rows whose
// key went are removed, new ones inserted, kept ones moved into the new order, and a kept row whose
// values changed announces only the roles that did. A view so keeps the delegates of rows that stay,
// with whatever they hold (a press, a focus, a layout's measurement); a list property handed anew
// would rebuild them all.
class KeyedListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by a view-model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    // `roles` are the names delegates read, in the order of their role numbers (Qt::UserRole + 1
    // onwards); `keyRole`, one of them, tells rows apart by its value's text. Rows sharing a key
    // are told apart by their order.
    KeyedListModel(QList<QByteArray> roles, QByteArray keyRole, QObject *parent = nullptr);

    static constexpr int firstRole = Qt::UserRole + 1;

    // Whether anything changed. Every key of a row is one of the roles: the tests' build (Check)
    // and Debug stop at a key that is not, as a misspelt one would reach no delegate.
    bool setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    // One row's value by role name; invalid outside the rows.
    Q_INVOKABLE QVariant value(int row, const QString &role) const;
    // The row whose key has this text, or -1.
    Q_INVOKABLE int indexOfKey(const QString &key) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    QStringList keysOf(const QList<QVariantMap> &rows) const;
    void removeRowsMissingFrom(const QStringList &newKeys, QStringList &keys);
    void moveKeptRowsInto(const QStringList &newKeys, QStringList &keys);
    void insertRowsNewIn(const QList<QVariantMap> &rows, const QStringList &newKeys, QStringList &keys);
    bool updateValues(const QList<QVariantMap> &rows);

    QList<QByteArray> m_roles;
    QList<QString> m_roleNames;
    QString m_keyRole;
    QList<QVariantMap> m_rows;
};
