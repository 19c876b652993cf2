#include "UnlockTriggerPickerModel.h"

#include "BadgeGradients.h"

namespace {

QString triggerTileTitle(UnlockTrigger trigger)
{
    switch (trigger) {
    case UnlockTrigger::onWake: return QStringLiteral("On wake");
    case UnlockTrigger::onLock: return QStringLiteral("On lock");
    case UnlockTrigger::onSpace: return QStringLiteral("On space");
    }
    return {};
}

QString tileSymbol(UnlockTrigger trigger)
{
    switch (trigger) {
    case UnlockTrigger::onWake: return QStringLiteral("moon.fill");
    case UnlockTrigger::onLock: return QStringLiteral("lock.laptopcomputer");
    case UnlockTrigger::onSpace: return QStringLiteral("space");
    }
    return {};
}

UnlockTriggerSet setFrom(const QStringList &values)
{
    UnlockTriggerSet set;
    for (const QString &raw : values)
        if (const auto trigger = UnlockTriggers::fromValue(raw))
            set.insert(*trigger);
    return set;
}

} // namespace

UnlockTriggerPickerModel::UnlockTriggerPickerModel(QObject *parent)
    : PickerTileModel({QStringLiteral("Triggers"), QStringLiteral("Select multiple"),
                       QStringLiteral("sparkle.magnifyingglass"), BadgeGradients::amber()},
                      parent)
{
    QVariantList tiles;
    for (UnlockTrigger trigger : UnlockTriggers::allCases())
        tiles.append(option(UnlockTriggers::valueOf(trigger), triggerTileTitle(trigger), tileSymbol(trigger)));
    setOptions(tiles);
}

std::optional<UnlockTriggerSet> UnlockTriggerPickerModel::toggled(const UnlockTriggerSet &selection,
                                                                  UnlockTrigger trigger, bool wasSelected)
{
    UnlockTriggerSet changed = selection;
    if (wasSelected) {
        if (selection.size() < 2)
            return std::nullopt;
        changed.remove(trigger);
    } else {
        changed.insert(trigger);
    }
    if (changed == selection)
        return std::nullopt;
    return changed;
}

void UnlockTriggerPickerModel::toggle(const QString &trigger, bool wasSelected, const QStringList &selection)
{
    const auto parsed = UnlockTriggers::fromValue(trigger);
    if (!parsed)
        return;
    const auto changed = toggled(setFrom(selection), *parsed, wasSelected);
    if (!changed)
        return;
    QStringList ordered;
    for (UnlockTrigger each : UnlockTriggers::allCases())
        if (changed->contains(each))
            ordered.append(UnlockTriggers::valueOf(each));
    Q_EMIT selectionEdited(ordered);
}
