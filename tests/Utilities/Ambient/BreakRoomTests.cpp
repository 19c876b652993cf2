#include "AmbientSoundStore.h"
#include "FakeAudioPlayer.h"
#include "SlidingPuzzle.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QList<int> solvedOrder{1, 2, 3, 4, 5, 6, 7, 8, 0};

} // namespace

TEST(SlidingPuzzle, neighboursOfCornersEdgesAndCentre)
{
    struct Row {
        int cell;
        QList<int> expected;
    };
    const Row rows[] = {{0, {1, 3}}, {1, {0, 2, 4}}, {2, {1, 5}}, {3, {0, 4, 6}}, {4, {1, 3, 5, 7}},
                        {5, {2, 4, 8}}, {6, {3, 7}}, {7, {4, 6, 8}}, {8, {5, 7}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.cell);
        EXPECT_EQ(SlidingPuzzle::neighbors(row.cell), row.expected);
    }
}

TEST(SlidingPuzzle, onlyTilesBesideTheEmptyCellMoveAndEachLegalMoveCounts)
{
    SlidingPuzzle puzzle([](int) { return 0; });
    puzzle.setTiles(solvedOrder);
    struct Row {
        const char *tag;
        int cell;
        QList<int> after;
        int moves;
    };
    const Row rows[] = {
        {"not a neighbour", 0, solvedOrder, 0},
        {"the empty cell itself", 8, solvedOrder, 0},
        {"row wrap is not adjacent", 6, solvedOrder, 0},
        {"from above", 5, {1, 2, 3, 4, 5, 0, 7, 8, 6}, 1},
        {"back down, solved again", 8, solvedOrder, 2},
        {"a solved board stays playable", 7, {1, 2, 3, 4, 5, 6, 7, 0, 8}, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        puzzle.move(row.cell);
        EXPECT_EQ(puzzle.tiles(), row.after);
        EXPECT_EQ(puzzle.moves(), row.moves);
        EXPECT_EQ(puzzle.statusText(), row.after == solvedOrder ? u"Solved!"_s : u"Slide a tile into the empty space"_s);
    }
    EXPECT_EQ(puzzle.movesText(), u"3 moves"_s);
}

TEST(SlidingPuzzle, shuffleMakes120LegalStepsAndNeverEndsSolved)
{
    int calls = 0;
    // Always the first neighbour: the empty cell goes 8 -> 5 -> 2 -> 1 -> 0 -> 1 -> 0 ... and
    // after an even count of back-and-forth steps the board ends away from solved.
    SlidingPuzzle first([&](int) { ++calls; return 0; });
    first.shuffle();
    EXPECT_EQ(calls, SlidingPuzzle::shuffleSteps);
    EXPECT_FALSE(first.solved());
    EXPECT_EQ(first.moves(), 0);

    // Undo every step: 120 steps back and forth end solved, so cells 7 and 8 swap.
    QList<int> choices;
    SlidingPuzzle undo([&](int bound) {
        choices << bound;
        // From the corner 8 the neighbours are {5, 7}; from 7 they are {4, 6, 8}: pick 7 then 8.
        return choices.size() % 2 == 1 ? 1 : 2;
    });
    undo.shuffle();
    EXPECT_EQ(undo.tiles(), (QList<int>{1, 2, 3, 4, 5, 6, 7, 0, 8}));
    EXPECT_FALSE(undo.solved());

    for (int run = 0; run < 50; ++run) {
        SlidingPuzzle random;
        random.move(7);
        random.shuffle();
        EXPECT_FALSE(random.solved());
        EXPECT_EQ(random.moves(), 0);
        QList<int> sorted = random.tiles();
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    }
}

TEST(BreakRoomView, firstAppearanceShufflesAndNewPuzzleKeepsTheMode)
{
    FakeAudioPlayer audio;
    AmbientSoundStore sounds(audio, AmbientSoundStore::systemRandom());
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/Utilities/Ambient/IslandBreakView.qml"_s));
    ASSERT_EQ(component.status(), QQmlComponent::Ready) << component.errorString().toStdString();
    std::unique_ptr<QObject> view(component.createWithInitialProperties({{u"sounds"_s, QVariant::fromValue(&sounds)}}));
    ASSERT_TRUE(view) << component.errorString().toStdString();
    auto *puzzle = view->property("puzzle").value<SlidingPuzzle *>();
    ASSERT_TRUE(puzzle);
    EXPECT_FALSE(puzzle->solved());
    EXPECT_EQ(puzzle->mode(), u"Puzzle"_s);

    puzzle->setMode(u"Sounds"_s);
    const QList<int> board = puzzle->tiles();
    EXPECT_FALSE(view->findChild<QObject *>(u"puzzleMode"_s)->property("visible").toBool());
    EXPECT_EQ(puzzle->tiles(), board) << "switching modes keeps the board";
    QMetaObject::invokeMethod(view->findChild<QObject *>(u"playButton"_s), "clicked");
    EXPECT_TRUE(sounds.isPlaying());
    EXPECT_EQ(view->findChild<QObject *>(u"soundMessage"_s)->property("text").toString(), sounds.message());
    EXPECT_DOUBLE_EQ(view->findChild<QObject *>(u"volumeSlider"_s)->property("to").toDouble(), double(0.6f));

    const int empty = int(puzzle->tiles().indexOf(0));
    puzzle->move(SlidingPuzzle::neighbors(empty).first());
    EXPECT_EQ(puzzle->moves(), 1);
    QMetaObject::invokeMethod(view->findChild<QObject *>(u"newPuzzleButton"_s), "clicked");
    EXPECT_EQ(puzzle->moves(), 0);
    EXPECT_EQ(puzzle->mode(), u"Sounds"_s);

    view.reset();
    EXPECT_TRUE(sounds.isPlaying()) << "the loop outlives the panel";
}
