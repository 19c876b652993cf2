#include "UnlockAnimationPickerModel.h"

#include "BadgeGradients.h"
#include "UnlockAnimationPreviewer.h"
#include "UnlockAnimationStyle.h"

namespace {

QString animationTileTitle(UnlockAnimationStyle style)
{
    switch (style) {
    case UnlockAnimationStyle::none: return QStringLiteral("None");
    case UnlockAnimationStyle::minimal: return QStringLiteral("Minimal");
    case UnlockAnimationStyle::original: return QStringLiteral("Original");
    }
    return {};
}

} // namespace

UnlockAnimationPickerModel::UnlockAnimationPickerModel(QObject *parent)
    : PickerTileModel({QStringLiteral("Style"), QStringLiteral("The animation that appears when unlocking your screen"),
                       QStringLiteral("sparkles.rectangle.stack"), BadgeGradients::purple()},
                      parent)
    , m_previewer(UnlockAnimationPreviewer::shared())
{
    QVariantList tiles;
    for (UnlockAnimationStyle style : UnlockAnimationStyles::selectableCases())
        tiles.append(option(UnlockAnimationStyles::valueOf(style), animationTileTitle(style)));
    setOptions(tiles);
}

void UnlockAnimationPickerModel::setPreviewer(UnlockAnimationPreviewer *previewer)
{
    if (m_previewer == previewer)
        return;
    m_previewer = previewer;
    Q_EMIT previewerChanged();
}

void UnlockAnimationPickerModel::selectAndPreview(const QString &style)
{
    if (!UnlockAnimationStyles::fromValue(style))
        return;
    Q_EMIT selectionEdited(style);
    if (m_previewer)
        m_previewer->preview(style);
}
