#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "UnlockAnimationPreviewer.h"

// What the unlock-animation picker shows: one tile per selectable style. Choosing a tile writes
// the style and previews it in the notch.
class UnlockAnimationPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QVariantList iconGradient READ iconGradient CONSTANT)
    // Each option: {value: raw style, title}.
    Q_PROPERTY(QVariantList options READ options CONSTANT)
    Q_PROPERTY(UnlockAnimationPreviewer *previewer READ previewer WRITE setPreviewer NOTIFY previewerChanged)

public:
    explicit UnlockAnimationPickerModel(QObject *parent = nullptr);

    QString title() const;
    QString subtitle() const;
    QString icon() const;
    QVariantList iconGradient() const;
    QVariantList options() const;
    UnlockAnimationPreviewer *previewer() const { return m_previewer; }
    void setPreviewer(UnlockAnimationPreviewer *previewer);

    Q_INVOKABLE static bool isSelected(const QString &option, const QString &selection);
    // Writes the style (selectionEdited), then previews it, also when it was already chosen.
    Q_INVOKABLE void selectAndPreview(const QString &style);

Q_SIGNALS:
    void selectionEdited(const QString &selection);
    void previewerChanged();

private:
    QPointer<UnlockAnimationPreviewer> m_previewer;
};
