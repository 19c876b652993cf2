#include "FakeScanPreviewPresenter.h"
#include "LivenessModePickerModel.h"
#include "ManualClock.h"
#include "Scheduler.h"
#include "UnlockAnimationPickerModel.h"
#include "UnlockAnimationPreviewer.h"
#include "UnlockTriggerPickerModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

QStringList raw(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

} // namespace

TEST(UnlockTriggerPickerModel, theLastTriggerCannotBeSwitchedOff)
{
    const struct {
        const char *tag;
        QStringList selection;
        const char *clicked;
        bool wasSelected;
        std::optional<QStringList> written;
    } rows[] = {
        {"only selected trigger", raw({"onLock"}), "onLock", true, std::nullopt},
        {"one of two", raw({"onWake", "onLock"}), "onLock", true, raw({"onWake"})},
        {"adds in list order", raw({"onSpace"}), "onWake", false, raw({"onWake", "onSpace"})},
        {"stale click on an absent trigger", raw({"onWake", "onLock"}), "onSpace", true, std::nullopt},
        {"unknown trigger", raw({"onWake"}), "onHover", false, std::nullopt},
        {"unknown entries in the selection are dropped", raw({"onWake", "bogus"}), "onLock", false,
         raw({"onWake", "onLock"})},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        UnlockTriggerPickerModel model;
        QSignalSpy edited(&model, &UnlockTriggerPickerModel::selectionEdited);
        model.toggle(QString::fromLatin1(row.clicked), row.wasSelected, row.selection);
        if (!row.written) {
            EXPECT_EQ(edited.count(), 0);
            continue;
        }
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(edited.at(0).at(0).toStringList(), *row.written);
    }
}

TEST(UnlockAnimationPreviewer, presentsTheStyleAndFinishesWithSuccessLater)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    FakeScanPreviewPresenter presenter;
    UnlockAnimationPreviewer previewer(scheduler);
    previewer.setPresenter(&presenter);

    previewer.preview(QStringLiteral("minimal"));
    ASSERT_EQ(presenter.presented, QList<UnlockAnimationStyle>{UnlockAnimationStyle::minimal});
    clock.advance(1499ms);
    EXPECT_TRUE(presenter.finished.isEmpty());
    clock.advance(1ms);
    ASSERT_EQ(presenter.finished.size(), 1);
    EXPECT_EQ(presenter.finished[0].token, presenter.lastToken);
    EXPECT_TRUE(presenter.finished[0].success);
}

TEST(UnlockAnimationPreviewer, aNewerPreviewReplacesThePendingOne)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    FakeScanPreviewPresenter presenter;
    UnlockAnimationPreviewer previewer(scheduler);
    previewer.setPresenter(&presenter);

    previewer.preview(UnlockAnimationStyle::minimal);
    clock.advance(1s);
    previewer.preview(UnlockAnimationStyle::original);
    clock.advance(1s);  // the first preview's finish would have been due here
    EXPECT_TRUE(presenter.finished.isEmpty());
    clock.advance(500ms);
    ASSERT_EQ(presenter.finished.size(), 1);
    EXPECT_EQ(presenter.finished[0].token, 2u);
    EXPECT_EQ(presenter.presented.size(), 2);

    previewer.preview(QStringLiteral("sparkly"));
    EXPECT_EQ(presenter.presented.size(), 2);
}

TEST(UnlockAnimationPickerModel, choosingATileWritesTheStyleAndPreviewsItEvenWhenAlreadyChosen)
{
    ManualClock clock;
    Scheduler scheduler(clock);
    FakeScanPreviewPresenter presenter;
    UnlockAnimationPreviewer previewer(scheduler);
    previewer.setPresenter(&presenter);
    {
        UnlockAnimationPickerModel model;
        model.setPreviewer(&previewer);
        QSignalSpy edited(&model, &UnlockAnimationPickerModel::selectionEdited);
        model.selectAndPreview(QStringLiteral("original"));
        model.selectAndPreview(QStringLiteral("original"));
        EXPECT_EQ(edited.count(), 2);
        EXPECT_EQ(presenter.presented.size(), 2);
    }
    // The picker is gone (settings window closed); the preview still ends.
    clock.advance(1500ms);
    EXPECT_EQ(presenter.finished.size(), 1);
}

TEST(UnlockAnimationPickerModel, offersExactlyTheSelectableStyles)
{
    UnlockAnimationPickerModel model;
    QStringList values;
    for (const QVariant &option : model.options())
        values.append(option.toMap().value(QStringLiteral("value")).toString());
    QStringList expected;
    for (UnlockAnimationStyle style : UnlockAnimationStyles::selectableCases())
        expected.append(UnlockAnimationStyles::valueOf(style));
    EXPECT_EQ(values, expected);
    EXPECT_FALSE(values.contains(QStringLiteral("none")));
}

TEST(LivenessModePickerModel, selectingWritesOnlyKnownModes)
{
    LivenessModePickerModel model;
    QSignalSpy edited(&model, &LivenessModePickerModel::selectionEdited);
    model.select(QStringLiteral("heavy"));
    model.select(QStringLiteral("extreme"));
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toString(), QStringLiteral("heavy"));
}
