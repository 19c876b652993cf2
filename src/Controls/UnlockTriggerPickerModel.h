#pragma once

#include "UnlockTrigger.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the unlock-trigger picker shows: one tile per trigger; several may be on, never none.
class UnlockTriggerPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QVariantList iconGradient READ iconGradient CONSTANT)
    // Each option: {value: raw trigger, title, symbol}.
    Q_PROPERTY(QVariantList options READ options CONSTANT)

public:
    using QObject::QObject;

    QString title() const;
    QString subtitle() const;
    QString icon() const;
    QVariantList iconGradient() const;
    QVariantList options() const;

    // The set after a click on trigger; nothing when the click changes nothing (the last
    // selected trigger cannot be switched off).
    static std::optional<UnlockTriggerSet> toggled(const UnlockTriggerSet &selection, UnlockTrigger trigger,
                                                   bool wasSelected);

    Q_INVOKABLE static bool isSelected(const QString &option, const QStringList &selection);
    // Emits selectionEdited with the changed set, in the order of the trigger list.
    Q_INVOKABLE void toggle(const QString &trigger, bool wasSelected, const QStringList &selection);

Q_SIGNALS:
    void selectionEdited(const QStringList &selection);
};
