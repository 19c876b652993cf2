#pragma once

#include "PickerTileModel.h"
#include "UnlockTrigger.h"

#include <QStringList>

#include <optional>

// What the unlock-trigger picker shows: one tile per trigger; several may be on, never none.
class UnlockTriggerPickerModel : public PickerTileModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit UnlockTriggerPickerModel(QObject *parent = nullptr);

    // The set after a click on trigger; nothing when the click changes nothing (the last
    // selected trigger cannot be switched off).
    static std::optional<UnlockTriggerSet> toggled(const UnlockTriggerSet &selection, UnlockTrigger trigger,
                                                   bool wasSelected);

    // Emits selectionEdited with the changed set, in the order of the trigger list.
    Q_INVOKABLE void toggle(const QString &trigger, bool wasSelected, const QStringList &selection);

Q_SIGNALS:
    void selectionEdited(const QStringList &selection);
};
