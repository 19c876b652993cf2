#include "IslandSectionPreferences.h"

#include "DefaultsStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QStringList catalogueIds = IslandSectionDefinition::catalogueIDs();

QVariantList preferenceVariants(const QStringList &list)
{
    QVariantList values;
    for (const QString &item : list)
        values.append(item);
    return values;
}

QStringList storedStrings(const DefaultsStore &defaults, const QString &key)
{
    QStringList list;
    for (const QVariant &item : defaults.array(key).value_or(QVariantList()))
        list.append(item.toString());
    return list;
}

QSet<QString> asSet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

QStringList without(QStringList list, const QStringList &removed)
{
    for (const QString &id : removed)
        list.removeAll(id);
    return list;
}

void setAllFlags(DefaultsStore &defaults, bool value)
{
    for (const auto &flag : IslandSectionPreferences::introductionFlags())
        defaults.setBool(flag.key, value);
}

} // namespace

TEST(IslandSectionPreferences, catalogueHas24UniqueSectionsInTheFixedOrder)
{
    ASSERT_EQ(catalogueIds.size(), 24);
    EXPECT_EQ(asSet(catalogueIds).size(), 24);
    EXPECT_EQ(catalogueIds.first(), u"daily-tools"_s);
    EXPECT_EQ(catalogueIds.at(4), u"everyday"_s);
    EXPECT_EQ(catalogueIds.last(), u"ai-token-tracker"_s);
    const IslandSectionDefinition *call = IslandSectionDefinition::find(u"call-detection"_s);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->title, u"Calls & Meetings"_s);
    EXPECT_EQ(call->icon, u"phone.bubble.left.fill"_s);
    EXPECT_EQ(IslandSectionDefinition::find(u"island"_s), nullptr);
}

TEST(IslandSectionPreferences, firstLaunchSwitchesEverythingOnAndStoresOnlyTheListAndFlags)
{
    DefaultsStore defaults;
    IslandSectionPreferences preferences(defaults);
    EXPECT_EQ(preferences.enabledIDs(), asSet(catalogueIds));
    EXPECT_EQ(asSet(storedStrings(defaults, IslandSectionPreferences::enabledKey)), asSet(catalogueIds));
    for (const auto &flag : IslandSectionPreferences::introductionFlags())
        EXPECT_EQ(defaults.boolean(flag.key), true) << qPrintable(flag.key);
    EXPECT_EQ(preferences.sectionOrder(), catalogueIds);
    EXPECT_EQ(preferences.homeToolIDs(),
              (QStringList{u"audio-control"_s, u"everyday"_s, u"calendar"_s, u"clipboard-shelf"_s}));
    EXPECT_FALSE(defaults.contains(IslandSectionPreferences::orderKey));
    EXPECT_FALSE(defaults.contains(IslandSectionPreferences::homeToolsKey));
    EXPECT_EQ(defaults.keys().size(), 1 + IslandSectionPreferences::introductionFlags().size());
}

TEST(IslandSectionPreferences, enabledSetMigrationTable)
{
    const QString devicesFlag = u"brimlet.island.devicesIntroduced"_s;
    const QString legacyKey = IslandSectionPreferences::legacyEnabledKey;
    const QString currentKey = IslandSectionPreferences::enabledKey;
    struct Row {
        const char *tag;
        std::function<void(DefaultsStore &)> seed;
        QStringList expected;
    } rows[] = {
        {"an empty list with every flag set stays empty",
         [&](DefaultsStore &d) {
             d.setArray(currentKey, {});
             setAllFlags(d, true);
         },
         {}},
        {"a list without devices gains it while the devices flag is absent",
         [&](DefaultsStore &d) {
             d.setArray(currentKey, preferenceVariants({u"weather"_s}));
             setAllFlags(d, true);
             d.remove(devicesFlag);
         },
         {u"weather"_s, u"devices"_s}},
        {"the same list with the devices flag set stays without it",
         [&](DefaultsStore &d) {
             d.setArray(currentKey, preferenceVariants({u"weather"_s}));
             setAllFlags(d, true);
         },
         {u"weather"_s}},
        {"a stored false flag counts as absent",
         [&](DefaultsStore &d) {
             d.setArray(currentKey, preferenceVariants({u"weather"_s}));
             setAllFlags(d, true);
             d.setBool(u"brimlet.island.workAndBreakTools"_s, false);
         },
         {u"weather"_s, u"daily-tools"_s, u"developer-tools"_s, u"break-room"_s}},
        {"the legacy key alone is used",
         [&](DefaultsStore &d) {
             d.setArray(legacyKey, preferenceVariants({u"calendar"_s, u"quick-notes"_s}));
             setAllFlags(d, true);
         },
         {u"calendar"_s, u"quick-notes"_s}},
        {"the current key wins over the legacy key",
         [&](DefaultsStore &d) {
             d.setArray(currentKey, preferenceVariants({u"weather"_s}));
             d.setArray(legacyKey, preferenceVariants({u"calendar"_s}));
             setAllFlags(d, true);
         },
         {u"weather"_s}},
        {"identifiers outside the catalogue are dropped",
         [&](DefaultsStore &d) {
             d.setArray(currentKey, preferenceVariants({u"weather"_s, u"teleporter"_s}));
             setAllFlags(d, true);
         },
         {u"weather"_s}},
        {"a list with a non-text entry reads as absent: the legacy key is used",
         [&](DefaultsStore &d) {
             d.setArray(currentKey, {u"weather"_s, 3});
             d.setArray(legacyKey, preferenceVariants({u"calendar"_s}));
             setAllFlags(d, true);
         },
         {u"calendar"_s}},
        {"a value of another type reads as absent: everything is on",
         [&](DefaultsStore &d) {
             d.setString(currentKey, u"weather"_s);
             setAllFlags(d, true);
         },
         catalogueIds},
        {"flags absent on an existing list switch on all nine introduced sections",
         [&](DefaultsStore &d) { d.setArray(currentKey, preferenceVariants({u"weather"_s})); },
         {u"weather"_s, u"color-picker"_s, u"call-detection"_s, u"salah-reminder"_s, u"devices"_s,
          u"media-controls"_s, u"screenshot"_s, u"daily-tools"_s, u"developer-tools"_s, u"break-room"_s,
          u"brightness-control"_s, u"ai-token-tracker"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        DefaultsStore defaults;
        row.seed(defaults);
        const QVariant legacyBefore = defaults.object(legacyKey);
        IslandSectionPreferences preferences(defaults);
        EXPECT_EQ(preferences.enabledIDs(), asSet(row.expected));
        // Every start writes the migrated, filtered list; the legacy key is never touched.
        EXPECT_EQ(asSet(storedStrings(defaults, currentKey)), asSet(row.expected));
        EXPECT_EQ(defaults.object(legacyKey), legacyBefore);
        for (const auto &flag : IslandSectionPreferences::introductionFlags())
            EXPECT_EQ(defaults.boolean(flag.key), true) << qPrintable(flag.key);
    }
}

TEST(IslandSectionPreferences, devicesAndLiveActivityFlagsWriteTheListAsTheyApply)
{
    // A store that remembers each write of the enabled list.
    DefaultsStore defaults;
    defaults.setArray(IslandSectionPreferences::enabledKey, preferenceVariants({u"weather"_s, u"teleporter"_s}));
    QList<QStringList> writes;
    QObject::connect(&defaults, &DefaultsStore::changed, [&](const QString &key) {
        if (key == IslandSectionPreferences::enabledKey)
            writes.append(storedStrings(defaults, key));
    });
    IslandSectionPreferences preferences(defaults);
    ASSERT_EQ(writes.size(), 3);
    // After flag 4 (devices): the first three flags' sections and devices, the unknown kept until the end.
    EXPECT_EQ(asSet(writes[0]), asSet({u"weather"_s, u"teleporter"_s, u"color-picker"_s, u"call-detection"_s,
                                       u"salah-reminder"_s, u"devices"_s}));
    EXPECT_EQ(asSet(writes[1]), asSet(writes[0]) + QSet<QString>{u"media-controls"_s});
    EXPECT_FALSE(writes[2].contains(u"teleporter"_s));
}

TEST(IslandSectionPreferences, orderAndHomeToolLoadingTable)
{
    struct Row {
        const char *tag;
        std::optional<QVariant> storedOrder;
        std::optional<QVariant> storedHomeTools;
        QStringList expectedOrderStart;
        QStringList expectedHomeTools;
    } rows[] = {
        {"three stored sections come first, the rest in catalogue order",
         QVariant(preferenceVariants({u"weather"_s, u"calendar"_s, u"everyday"_s})), std::nullopt,
         {u"weather"_s, u"calendar"_s, u"everyday"_s, u"daily-tools"_s, u"developer-tools"_s},
         IslandSectionPreferences::defaultHomeTools()},
        {"unknown identifiers in the order are skipped",
         QVariant(preferenceVariants({u"ghost"_s, u"weather"_s})), std::nullopt, {u"weather"_s, u"daily-tools"_s},
         IslandSectionPreferences::defaultHomeTools()},
        {"a section stored twice in the order is listed once",
         QVariant(preferenceVariants({u"weather"_s, u"calendar"_s, u"weather"_s})), std::nullopt,
         {u"weather"_s, u"calendar"_s, u"daily-tools"_s}, IslandSectionPreferences::defaultHomeTools()},
        {"an empty home-tools list gives the default four", std::nullopt, QVariant(QVariantList()),
         {u"daily-tools"_s}, IslandSectionPreferences::defaultHomeTools()},
        {"home tools outside the catalogue only give the default four", std::nullopt,
         QVariant(preferenceVariants({u"ghost"_s, u"phantom"_s})), {u"daily-tools"_s},
         IslandSectionPreferences::defaultHomeTools()},
        {"stored home tools keep their order, unknown ones dropped", std::nullopt,
         QVariant(preferenceVariants({u"weather"_s, u"ghost"_s, u"screenshot"_s})), {u"daily-tools"_s},
         {u"weather"_s, u"screenshot"_s}},
        {"home tools need not be enabled or few", std::nullopt,
         QVariant(preferenceVariants({u"devices"_s, u"weather"_s, u"calendar"_s, u"screenshot"_s, u"color-picker"_s})),
         {u"daily-tools"_s},
         {u"devices"_s, u"weather"_s, u"calendar"_s, u"screenshot"_s, u"color-picker"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        DefaultsStore defaults;
        if (row.storedOrder)
            defaults.setObject(IslandSectionPreferences::orderKey, *row.storedOrder);
        if (row.storedHomeTools)
            defaults.setObject(IslandSectionPreferences::homeToolsKey, *row.storedHomeTools);
        const QVariant orderBefore = defaults.object(IslandSectionPreferences::orderKey);
        const QVariant toolsBefore = defaults.object(IslandSectionPreferences::homeToolsKey);
        IslandSectionPreferences preferences(defaults);
        EXPECT_EQ(preferences.sectionOrder().size(), 24);
        EXPECT_EQ(asSet(preferences.sectionOrder()), asSet(catalogueIds));
        EXPECT_EQ(preferences.sectionOrder().mid(0, row.expectedOrderStart.size()), row.expectedOrderStart);
        EXPECT_EQ(preferences.homeToolIDs(), row.expectedHomeTools);
        // Loading writes neither list.
        EXPECT_EQ(defaults.object(IslandSectionPreferences::orderKey), orderBefore);
        EXPECT_EQ(defaults.object(IslandSectionPreferences::homeToolsKey), toolsBefore);
    }
}

TEST(IslandSectionPreferences, moveExchangesEntriesOrDoesNothingTable)
{
    struct Row {
        const char *tag;
        QString id;
        int offset;
        bool changes;
        QStringList expectedStart;
    } rows[] = {
        {"second up one", u"developer-tools"_s, -1, true, {u"developer-tools"_s, u"daily-tools"_s, u"break-room"_s}},
        {"first down one", u"daily-tools"_s, 1, true, {u"developer-tools"_s, u"daily-tools"_s, u"break-room"_s}},
        {"a larger offset exchanges only the two", u"daily-tools"_s, 2, true,
         {u"break-room"_s, u"developer-tools"_s, u"daily-tools"_s}},
        {"first up", u"daily-tools"_s, -1, false, {}},
        {"last down", u"ai-token-tracker"_s, 1, false, {}},
        {"far beyond the end", u"daily-tools"_s, 1000, false, {}},
        {"unknown identifier", u"ghost"_s, 1, false, {}},
        {"zero offset exchanges the entry with itself", u"weather"_s, 0, true, {u"daily-tools"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        DefaultsStore defaults;
        IslandSectionPreferences preferences(defaults);
        QSignalSpy spy(&preferences, &IslandSectionPreferences::sectionOrderChanged);
        preferences.move(row.id, row.offset);
        EXPECT_EQ(defaults.contains(IslandSectionPreferences::orderKey), row.changes);
        if (!row.changes) {
            EXPECT_EQ(preferences.sectionOrder(), catalogueIds);
            EXPECT_EQ(spy.count(), 0);
            continue;
        }
        EXPECT_EQ(preferences.sectionOrder().mid(0, row.expectedStart.size()), row.expectedStart);
        EXPECT_EQ(storedStrings(defaults, IslandSectionPreferences::orderKey), preferences.sectionOrder());
        // A reload keeps the moved order.
        IslandSectionPreferences reloaded(defaults);
        EXPECT_EQ(reloaded.sectionOrder(), preferences.sectionOrder());
    }
}

TEST(IslandSectionPreferences, homeToolEditsTable)
{
    struct Row {
        const char *tag;
        QStringList start;
        std::function<void(IslandSectionPreferences &)> edit;
        QStringList expected;
        bool writes;
    } rows[] = {
        {"the only home tool cannot be removed", {u"weather"_s},
         [](IslandSectionPreferences &p) { p.toggleHomeTool(u"weather"_s); }, {u"weather"_s}, false},
        {"a new tool goes last, also past four", IslandSectionPreferences::defaultHomeTools(),
         [](IslandSectionPreferences &p) { p.toggleHomeTool(u"weather"_s); },
         IslandSectionPreferences::defaultHomeTools() + QStringList{u"weather"_s}, true},
        {"an identifier outside the catalogue is added as given", {u"weather"_s},
         [](IslandSectionPreferences &p) { p.toggleHomeTool(u"ghost"_s); }, {u"weather"_s, u"ghost"_s}, true},
        {"a present tool is removed", IslandSectionPreferences::defaultHomeTools(),
         [](IslandSectionPreferences &p) { p.toggleHomeTool(u"everyday"_s); },
         {u"audio-control"_s, u"calendar"_s, u"clipboard-shelf"_s}, true},
        {"moving a tool down exchanges it", IslandSectionPreferences::defaultHomeTools(),
         [](IslandSectionPreferences &p) { p.moveHomeTool(u"audio-control"_s, 1); },
         {u"everyday"_s, u"audio-control"_s, u"calendar"_s, u"clipboard-shelf"_s}, true},
        {"moving the last tool down does nothing", IslandSectionPreferences::defaultHomeTools(),
         [](IslandSectionPreferences &p) { p.moveHomeTool(u"clipboard-shelf"_s, 1); },
         IslandSectionPreferences::defaultHomeTools(), false},
        {"moving an absent tool does nothing", IslandSectionPreferences::defaultHomeTools(),
         [](IslandSectionPreferences &p) { p.moveHomeTool(u"weather"_s, -1); },
         IslandSectionPreferences::defaultHomeTools(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        DefaultsStore defaults;
        IslandSectionPreferences preferences(defaults);
        preferences.setHomeToolIDs(row.start);
        EXPECT_FALSE(defaults.contains(IslandSectionPreferences::homeToolsKey)) << "direct assignment writes nothing";
        QSignalSpy spy(&preferences, &IslandSectionPreferences::homeToolIDsChanged);
        row.edit(preferences);
        EXPECT_EQ(preferences.homeToolIDs(), row.expected);
        EXPECT_EQ(spy.count(), row.writes ? 1 : 0);
        EXPECT_EQ(defaults.contains(IslandSectionPreferences::homeToolsKey), row.writes);
        if (row.writes) {
            EXPECT_EQ(storedStrings(defaults, IslandSectionPreferences::homeToolsKey), row.expected);
        }
    }
}

TEST(IslandSectionPreferences, sectionSwitchNotifiesAndWritesEvenWhenUnchanged)
{
    DefaultsStore defaults;
    IslandSectionPreferences preferences(defaults);
    QSignalSpy changed(&preferences, &IslandSectionPreferences::enabledIDsChanged);
    QSignalSpy switched(&preferences, &IslandSectionPreferences::sectionSwitched);
    defaults.remove(IslandSectionPreferences::enabledKey);

    preferences.setEnabled(true, u"weather"_s);  // already on
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(switched.count(), 1);
    EXPECT_EQ(asSet(storedStrings(defaults, IslandSectionPreferences::enabledKey)), asSet(catalogueIds));

    preferences.setEnabled(false, u"weather"_s);
    EXPECT_FALSE(preferences.isEnabled(u"weather"_s));
    EXPECT_EQ(asSet(storedStrings(defaults, IslandSectionPreferences::enabledKey)),
              asSet(without(catalogueIds, {u"weather"_s})));
    EXPECT_EQ(switched.count(), 2);

    // A switched-off section stays off across a restart: its flag is already set.
    IslandSectionPreferences reloaded(defaults);
    EXPECT_FALSE(reloaded.isEnabled(u"weather"_s));
}

TEST(IslandSectionPreferences, directAssignmentNotifiesOnlyOnChangeAndWritesNothing)
{
    DefaultsStore defaults;
    IslandSectionPreferences preferences(defaults);
    const QVariant storedBefore = defaults.object(IslandSectionPreferences::enabledKey);
    QSignalSpy spy(&preferences, &IslandSectionPreferences::enabledIDsChanged);
    preferences.setEnabledIDs(asSet(catalogueIds));
    EXPECT_EQ(spy.count(), 0);
    preferences.setEnabledIDs({u"weather"_s});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(defaults.object(IslandSectionPreferences::enabledKey), storedBefore);
}

TEST(IslandSectionPreferences, orderedSectionsListSwitchedOffSectionsInSectionOrder)
{
    DefaultsStore defaults;
    IslandSectionPreferences preferences(defaults);
    for (const QString &id : catalogueIds.mid(0, 5))
        preferences.setEnabled(false, id);
    preferences.move(u"weather"_s, -11);
    const auto rows = preferences.orderedSections();
    ASSERT_EQ(rows.size(), 24);
    EXPECT_EQ(rows.first().id, u"weather"_s);
    EXPECT_EQ(rows.first().title, u"Weather"_s);
    auto *forViews = preferences.property("sectionRows").value<KeyedListModel *>();
    ASSERT_TRUE(forViews);
    ASSERT_EQ(forViews->count(), 24);
    EXPECT_EQ(forViews->value(0, u"subtitle"_s), u"Current conditions by city"_s);
    EXPECT_TRUE(forViews->value(0, u"isOn"_s).toBool());
    // The move exchanged the two: the first section, switched off, took the weather's place.
    EXPECT_EQ(forViews->value(11, u"sectionId"_s).toString(), catalogueIds.first());
    EXPECT_FALSE(forViews->value(11, u"isOn"_s).toBool());
    EXPECT_FALSE(forViews->value(0, u"canMoveUp"_s).toBool());
}

// The tool editor's rows change in place: a move moves one row, a switch or a pin changes one
// row's roles, and a quick tool's move moves one chip; nothing is reset or rebuilt.
TEST(IslandSectionPreferences, sectionRowsAndQuickToolRowsChangeInPlace)
{
    DefaultsStore defaults;
    IslandSectionPreferences preferences(defaults);
    KeyedListModel &rows = *preferences.sectionRows();
    KeyedListModel &chips = *preferences.homeToolRows();
    const QStringList order = preferences.sectionOrder();
    QSignalSpy moved(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&rows, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&rows, &QAbstractItemModel::modelReset);

    preferences.move(order[3], 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(rows.value(4, u"sectionId"_s), order[3]);
    changed.clear();
    preferences.setEnabled(false, order[6]);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 6);
    EXPECT_FALSE(rows.value(6, u"isOn"_s).toBool());
    changed.clear();
    preferences.toggleHomeTool(order[7]);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(rows.value(7, u"isPinned"_s).toBool());
    EXPECT_EQ(removed.count() + reset.count(), 0);

    const QStringList pinned = preferences.homeToolIDs();
    ASSERT_EQ(chips.count(), pinned.size());
    QSignalSpy chipsMoved(&chips, &QAbstractItemModel::rowsMoved);
    QSignalSpy chipsReset(&chips, &QAbstractItemModel::modelReset);
    preferences.moveHomeTool(pinned[0], 1);
    EXPECT_EQ(chipsMoved.count(), 1);
    EXPECT_EQ(chipsReset.count(), 0);
    EXPECT_EQ(chips.value(1, u"sectionId"_s), pinned[0]);
    EXPECT_FALSE(chips.value(0, u"canMoveLeft"_s).toBool());
    EXPECT_FALSE(chips.value(pinned.size() - 1, u"canMoveRight"_s).toBool());
}
