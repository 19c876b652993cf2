#pragma once

#include "PickerTileModel.h"
#include "UnlockAnimationPreviewer.h"

#include <QPointer>

// What the unlock-animation picker shows: one tile per selectable style. Choosing a tile writes
// the style and previews it in the notch.
class UnlockAnimationPickerModel : public PickerTileModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(UnlockAnimationPreviewer *previewer READ previewer WRITE setPreviewer NOTIFY previewerChanged)

public:
    explicit UnlockAnimationPickerModel(QObject *parent = nullptr);

    UnlockAnimationPreviewer *previewer() const { return m_previewer; }
    void setPreviewer(UnlockAnimationPreviewer *previewer);

    // Writes the style (selectionEdited), then previews it, also when it was already chosen.
    Q_INVOKABLE void selectAndPreview(const QString &style);

Q_SIGNALS:
    void selectionEdited(const QString &selection);
    void previewerChanged();

private:
    QPointer<UnlockAnimationPreviewer> m_previewer;
};
