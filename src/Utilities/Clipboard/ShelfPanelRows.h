#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Rows of one of the shelf panel's lists, each a map from role name to the value it shows.
class ShelfPanelRows : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the shelf panel's model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    explicit ShelfPanelRows(QList<QByteArray> roles, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<QVariantMap> rows);
    const QList<QVariantMap> &rows() const { return m_rows; }
    // One row's value by role name, for tests and the panel's own use.
    Q_INVOKABLE QVariant value(int row, const QString &role) const;

Q_SIGNALS:
    void countChanged();

private:
    QList<QByteArray> m_roles;
    QList<QVariantMap> m_rows;
};
