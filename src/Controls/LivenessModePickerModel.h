#pragma once

#include "PickerTileModel.h"

// What the liveness-strength picker shows: a tile for light and one for heavy.
class LivenessModePickerModel : public PickerTileModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit LivenessModePickerModel(QObject *parent = nullptr);

    Q_INVOKABLE void select(const QString &mode);

Q_SIGNALS:
    void selectionEdited(const QString &selection);
};
