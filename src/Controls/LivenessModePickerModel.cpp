#include "LivenessModePickerModel.h"

#include "AppleGradients.h"
#include "LivenessMode.h"

QString LivenessModePickerModel::title() const { return QStringLiteral("Strength"); }
QString LivenessModePickerModel::subtitle() const
{
    return QStringLiteral("Light includes basic protection. Heavy requires you to blink or slightly move your head.");
}
QString LivenessModePickerModel::icon() const { return QStringLiteral("shield.lefthalf.filled"); }
QVariantList LivenessModePickerModel::iconGradient() const { return AppleGradients::blue(); }

QVariantList LivenessModePickerModel::options() const
{
    auto option = [](LivenessMode mode, const QString &title, const QString &symbol) {
        return QVariantMap{{QStringLiteral("value"), LivenessModes::rawValue(mode)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("symbol"), symbol}};
    };
    return {option(LivenessMode::light, QStringLiteral("Light"), QStringLiteral("sun.min.fill")),
            option(LivenessMode::heavy, QStringLiteral("Heavy"), QStringLiteral("sun.max.fill"))};
}

bool LivenessModePickerModel::isSelected(const QString &option, const QString &selection)
{
    return option == selection;
}

void LivenessModePickerModel::select(const QString &mode)
{
    if (LivenessModes::fromRawValue(mode))
        Q_EMIT selectionEdited(mode);
}
