#include "UnlockAnimationPickerModel.h"

#include "AppleGradients.h"
#include "UnlockAnimationPreviewer.h"
#include "UnlockAnimationStyle.h"

namespace {

QString tileTitle(UnlockAnimationStyle style)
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
    : QObject(parent)
    , m_previewer(UnlockAnimationPreviewer::shared())
{
}

QString UnlockAnimationPickerModel::title() const { return QStringLiteral("Style"); }
QString UnlockAnimationPickerModel::subtitle() const
{
    return QStringLiteral("The animation that appears when unlocking your screen");
}
QString UnlockAnimationPickerModel::icon() const { return QStringLiteral("sparkles.rectangle.stack"); }
QVariantList UnlockAnimationPickerModel::iconGradient() const { return AppleGradients::purple(); }

QVariantList UnlockAnimationPickerModel::options() const
{
    QVariantList list;
    for (UnlockAnimationStyle style : UnlockAnimationStyles::selectableCases())
        list.append(QVariantMap{{QStringLiteral("value"), UnlockAnimationStyles::rawValue(style)},
                                {QStringLiteral("title"), tileTitle(style)}});
    return list;
}

void UnlockAnimationPickerModel::setPreviewer(UnlockAnimationPreviewer *previewer)
{
    if (m_previewer == previewer)
        return;
    m_previewer = previewer;
    Q_EMIT previewerChanged();
}

bool UnlockAnimationPickerModel::isSelected(const QString &option, const QString &selection)
{
    return option == selection;
}

void UnlockAnimationPickerModel::selectAndPreview(const QString &style)
{
    if (!UnlockAnimationStyles::fromRawValue(style))
        return;
    Q_EMIT selectionEdited(style);
    if (m_previewer)
        m_previewer->preview(style);
}
