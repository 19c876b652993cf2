#include "UnlockTriggerPickerModel.h"

#include "AppleGradients.h"

namespace {

QString tileTitle(UnlockTrigger trigger)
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

UnlockTriggerSet setFrom(const QStringList &rawValues)
{
    UnlockTriggerSet set;
    for (const QString &raw : rawValues)
        if (const auto trigger = UnlockTriggers::fromRawValue(raw))
            set.insert(*trigger);
    return set;
}

} // namespace

QString UnlockTriggerPickerModel::title() const { return QStringLiteral("Triggers"); }
QString UnlockTriggerPickerModel::subtitle() const { return QStringLiteral("Select multiple"); }
QString UnlockTriggerPickerModel::icon() const { return QStringLiteral("sparkle.magnifyingglass"); }
QVariantList UnlockTriggerPickerModel::iconGradient() const { return AppleGradients::amber(); }

QVariantList UnlockTriggerPickerModel::options() const
{
    QVariantList list;
    for (UnlockTrigger trigger : UnlockTriggers::allCases())
        list.append(QVariantMap{{QStringLiteral("value"), UnlockTriggers::rawValue(trigger)},
                                {QStringLiteral("title"), tileTitle(trigger)},
                                {QStringLiteral("symbol"), tileSymbol(trigger)}});
    return list;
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

bool UnlockTriggerPickerModel::isSelected(const QString &option, const QStringList &selection)
{
    return selection.contains(option);
}

void UnlockTriggerPickerModel::toggle(const QString &trigger, bool wasSelected, const QStringList &selection)
{
    const auto parsed = UnlockTriggers::fromRawValue(trigger);
    if (!parsed)
        return;
    const auto changed = toggled(setFrom(selection), *parsed, wasSelected);
    if (!changed)
        return;
    QStringList ordered;
    for (UnlockTrigger each : UnlockTriggers::allCases())
        if (changed->contains(each))
            ordered.append(UnlockTriggers::rawValue(each));
    Q_EMIT selectionEdited(ordered);
}
