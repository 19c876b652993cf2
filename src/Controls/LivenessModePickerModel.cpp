#include "LivenessModePickerModel.h"

#include "BadgeGradients.h"
#include "LivenessMode.h"

LivenessModePickerModel::LivenessModePickerModel(QObject *parent)
    : PickerTileModel({QStringLiteral("Strength"),
                       QStringLiteral("Light includes basic protection. Heavy requires you to blink or slightly move "
                                      "your head."),
                       QStringLiteral("shield.lefthalf.filled"), BadgeGradients::blue()},
                      parent)
{
    setOptions({option(LivenessModes::valueOf(LivenessMode::light), QStringLiteral("Light"),
                       QStringLiteral("sun.min.fill")),
                option(LivenessModes::valueOf(LivenessMode::heavy), QStringLiteral("Heavy"),
                       QStringLiteral("sun.max.fill"))});
}

void LivenessModePickerModel::select(const QString &mode)
{
    if (LivenessModes::fromValue(mode))
        Q_EMIT selectionEdited(mode);
}
