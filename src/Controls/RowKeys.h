#pragma once

#include "KeyedListModel.h"

#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The keys of a card's rows as a list model with one role, `rowKey`: a new list of keys (a value
// became known, a switch shows or hides the rows under it) is applied in place, so the rows whose
// key stays keep their delegates, and the switch that was pressed is not rebuilt under the press.
class RowKeys : public KeyedListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList keys READ keys WRITE setKeys NOTIFY keysChanged)

public:
    explicit RowKeys(QObject *parent = nullptr);

    QStringList keys() const { return m_keys; }
    void setKeys(const QStringList &keys);

Q_SIGNALS:
    void keysChanged();

private:
    QStringList m_keys;
};
