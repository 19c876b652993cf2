#include "KeyedListModel.h"
#include "LogCapture.h"
#include "QmlHarness.h"
#include "RowKeys.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Rows written "key=value" (the value shown under "text", "detail" always "d").
QList<QVariantMap> rowsOf(const QStringList &written)
{
    QList<QVariantMap> rows;
    for (const QString &entry : written) {
        const QStringList parts = entry.split(u'=');
        rows.append({{u"key"_s, parts.at(0)}, {u"text"_s, parts.value(1)}, {u"detail"_s, u"d"_s}});
    }
    return rows;
}

QStringList writtenRowsOf(const KeyedListModel &model)
{
    QStringList written;
    for (int row = 0; row < model.rowCount(); ++row)
        written.append(model.value(row, u"key"_s).toString() + u"="_s + model.value(row, u"text"_s).toString());
    return written;
}

// What a view attached to the model sees, one line per signal.
class SignalLog {
public:
    explicit SignalLog(KeyedListModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &m_context,
                         [this](const QModelIndex &, int first, int last) { add(u"remove %1-%2"_s.arg(first).arg(last)); });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &m_context,
                         [this](const QModelIndex &, int first, int last) { add(u"insert %1-%2"_s.arg(first).arg(last)); });
        QObject::connect(&model, &QAbstractItemModel::rowsMoved, &m_context,
                         [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                             add(u"move %1-%2 to %3"_s.arg(first).arg(last).arg(to));
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &m_context,
                         [this, &model](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                             QStringList names;
                             for (int role : roles)
                                 names.append(QString::fromLatin1(model.roleNames().value(role)));
                             add(u"change %1-%2 %3"_s.arg(topLeft.row()).arg(bottomRight.row()).arg(names.join(u',')));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &m_context, [this] { add(u"reset"_s); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &m_context, [this] { add(u"layout"_s); });
        QObject::connect(&model, &KeyedListModel::countChanged, &m_context, [this] { add(u"count"_s); });
    }

    QStringList take() { return std::exchange(m_lines, {}); }

private:
    void add(const QString &line) { m_lines.append(line); }

    QObject m_context;
    QStringList m_lines;
};

} // namespace

TEST(KeyedListModel, aNewListIsAppliedAsTheFewestRemovalsInsertionsMovesAndChanges)
{
    const struct {
        const char *tag;
        QStringList before;
        QStringList after;
        QStringList signals;
    } rows[] = {
        {"the same list announces nothing", {"a=1", "b=2"}, {"a=1", "b=2"}, {}},
        {"from nothing", {}, {"a=1", "b=2"}, {"insert 0-1", "count"}},
        {"to nothing", {"a=1", "b=2"}, {}, {"remove 0-1", "count"}},
        {"one value changes one row, one role", {"a=1", "b=2", "c=3"}, {"a=1", "b=9", "c=3"}, {"change 1-1 text"}},
        {"two values, two rows", {"a=1", "b=2", "c=3"}, {"a=7", "b=2", "c=9"}, {"change 0-0 text", "change 2-2 text"}},
        {"appended", {"a=1"}, {"a=1", "b=2", "c=3"}, {"insert 1-2", "count"}},
        {"inserted in the middle", {"a=1", "c=3"}, {"a=1", "b=2", "c=3"}, {"insert 1-1", "count"}},
        {"removed from the middle", {"a=1", "b=2", "c=3", "d=4"}, {"a=1", "d=4"}, {"remove 1-2", "count"}},
        {"removed apart, from the end", {"a=1", "b=2", "c=3", "d=4"}, {"b=2", "c=3"}, {"remove 3-3", "remove 0-0", "count"}},
        {"the last moves first", {"a=1", "b=2", "c=3"}, {"c=3", "a=1", "b=2"}, {"move 2-2 to 0"}},
        {"the first moves last", {"a=1", "b=2", "c=3"}, {"b=2", "c=3", "a=1"}, {"move 0-0 to 3"}},
        {"two swap", {"a=1", "b=2", "c=3", "d=4"}, {"a=1", "c=3", "b=2", "d=4"}, {"move 1-1 to 3"}},
        {"reversed", {"a=1", "b=2", "c=3"}, {"c=3", "b=2", "a=1"}, {"move 1-1 to 3", "move 0-0 to 3"}},
        {"moved and changed: the change is told at the new place", {"a=1", "b=2", "c=3"}, {"c=8", "a=1", "b=2"},
         {"move 2-2 to 0", "change 0-0 text"}},
        {"everything at once", {"a=1", "b=2", "c=3", "d=4"}, {"d=4", "e=5", "b=0", "a=1"},
         {"remove 2-2", "move 1-1 to 3", "move 0-0 to 3", "insert 1-1", "change 2-2 text"}},
        {"a key that comes back is a new row", {"a=1"}, {"b=2"}, {"remove 0-0", "insert 0-0"}},
        {"rows sharing a key are told apart by their order", {"a=1", "a=2"}, {"a=1", "a=2", "a=3"}, {"insert 2-2", "count"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        KeyedListModel model({"key", "text", "detail"}, "key");
        model.setRows(rowsOf(row.before));
        LogCapture log;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        SignalLog signals(model);
        const bool changed = model.setRows(rowsOf(row.after));
        EXPECT_EQ(signals.take(), row.signals);
        EXPECT_EQ(changed, !row.signals.isEmpty());
        EXPECT_EQ(writtenRowsOf(model), row.after);
        EXPECT_EQ(model.count(), row.after.size());
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    }
}

TEST(KeyedListModel, announcesOnlyTheRolesWhoseValuesChanged)
{
    KeyedListModel model({"key", "text", "detail"}, "key");
    model.setRows({{{u"key"_s, u"a"_s}, {u"text"_s, u"1"_s}, {u"detail"_s, u"x"_s}}});
    SignalLog signals(model);
    model.setRows({{{u"key"_s, u"a"_s}, {u"text"_s, u"2"_s}, {u"detail"_s, u"y"_s}}});
    EXPECT_EQ(signals.take(), (QStringList{u"change 0-0 text,detail"_s}));
    // A role the row no longer names reads as nothing.
    model.setRows({{{u"key"_s, u"a"_s}, {u"text"_s, u"2"_s}}});
    EXPECT_EQ(signals.take(), (QStringList{u"change 0-0 detail"_s}));
    EXPECT_FALSE(model.data(model.index(0), KeyedListModel::firstRole + 2).isValid());
    EXPECT_EQ(model.indexOfKey(u"a"_s), 0);
    EXPECT_EQ(model.indexOfKey(u"b"_s), -1);
    EXPECT_FALSE(model.value(3, u"text"_s).isValid());
}

#ifdef BRIMLET_CHECK_ROW_ROLES
// A misspelt key reaches no delegate, whose view would show `undefined` unannounced: the tests'
// build stops at it, in a row that comes new as in new values of a kept row.
TEST(KeyedListModelDeathTest, aRowKeyThatIsNoRoleStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char *tag;
        QList<QVariantMap> before;
        QList<QVariantMap> after;
        const char *message;
    } rows[] = {
        {"a new row", rowsOf({u"a=1"_s}), {{{u"key"_s, u"b"_s}, {u"txet"_s, u"2"_s}}}, "row key \"txet\" is no role"},
        {"a kept row", rowsOf({u"a=1"_s}), {{{u"key"_s, u"a"_s}, {u"text"_s, u"1"_s}, {u"detial"_s, u"d"_s}}},
         "row key \"detial\" is no role"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        KeyedListModel model({"key", "text", "detail"}, "key");
        model.setRows(row.before);
        EXPECT_DEATH(model.setRows(row.after), row.message);
    }
}
#endif

TEST(KeyedListModel, aPressHeldOnARowSurvivesChangesOfOtherRows)
{
    KeyedListModel model({"key", "text", "detail"}, "key");
    model.setRows(rowsOf({u"a=1"_s, u"b=2"_s, u"c=3"_s}));
    QmlHarness harness;
    QQuickItem *root = harness.load(R"(
Column {
    id: root
    required property var rows
    property string tapped
    Repeater {
        model: root.rows
        delegate: Rectangle {
            id: row
            required property string key
            required property string text
            objectName: "row-" + key
            width: 200
            height: 30
            TapHandler { onTapped: root.tapped = row.key + "=" + row.text }
        }
    }
}
)",
                                    {{u"rows"_s, QVariant::fromValue(static_cast<QObject *>(&model))}});
    ASSERT_TRUE(root) << harness.errors().toStdString();
    QQuickItem *b = harness.find("row-b");
    ASSERT_TRUE(b);
    harness.press(b);
    // The rows around it change, go and come while the press is held; the pressed row is kept.
    model.setRows(rowsOf({u"z=0"_s, u"a=5"_s, u"b=2"_s, u"c=3"_s}));
    model.setRows(rowsOf({u"z=0"_s, u"b=6"_s, u"c=3"_s}));
    EXPECT_EQ(harness.find("row-b"), b);
    harness.release(b);
    EXPECT_EQ(root->property("tapped").toString(), u"b=6"_s);
}

// The keys of a card's rows: a key that comes is one row inserted where it belongs, one that goes
// one removed, and the rows of the other keys stay.
TEST(RowKeys, aNewListOfKeysKeepsTheRowsOfTheKeysThatStay)
{
    RowKeys keys;
    keys.setKeys({QStringLiteral("showRestingIsland"), QStringLiteral("notificationLight")});
    QSignalSpy inserted(&keys, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&keys, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&keys, &QAbstractItemModel::modelReset);
    QSignalSpy announced(&keys, &RowKeys::keysChanged);
    keys.setKeys({QStringLiteral("showRestingIsland"), QStringLiteral("battery"), QStringLiteral("clock"),
                  QStringLiteral("notificationLight")});
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(keys.value(2, QStringLiteral("rowKey")).toString(), QStringLiteral("clock"));
    keys.setKeys({QStringLiteral("showRestingIsland"), QStringLiteral("notificationLight")});
    EXPECT_EQ(removed.count(), 1);
    keys.setKeys({QStringLiteral("showRestingIsland"), QStringLiteral("notificationLight")});
    EXPECT_EQ(announced.count(), 2) << "the same keys again change nothing";
    EXPECT_EQ(reset.count(), 0);
}
