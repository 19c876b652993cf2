#include "SlidingPuzzle.h"

#include <QRandomGenerator>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QList<int> solvedOrder{1, 2, 3, 4, 5, 6, 7, 8, 0};

} // namespace

SlidingPuzzle::SlidingPuzzle(QObject *parent)
    : SlidingPuzzle([](int bound) { return int(QRandomGenerator::global()->bounded(bound)); }, parent)
{
}

SlidingPuzzle::SlidingPuzzle(Chooser choose, QObject *parent)
    : QObject(parent)
    , m_choose(std::move(choose))
    , m_mode(u"Puzzle"_s)
{
}

void SlidingPuzzle::setTiles(const QList<int> &tiles)
{
    m_tiles = tiles;
    Q_EMIT boardChanged();
}

bool SlidingPuzzle::solved() const
{
    return m_tiles == solvedOrder;
}

QString SlidingPuzzle::statusText() const
{
    return solved() ? u"Solved!"_s : u"Slide a tile into the empty space"_s;
}

QString SlidingPuzzle::movesText() const
{
    return QString::number(m_moves) + u" moves"_s;
}

void SlidingPuzzle::setMode(const QString &mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

QList<int> SlidingPuzzle::neighbors(int cell)
{
    QList<int> cells;
    for (int i = 0; i < 9; ++i) {
        if (std::abs(i / 3 - cell / 3) + std::abs(i % 3 - cell % 3) == 1)
            cells << i;
    }
    return cells;
}

void SlidingPuzzle::move(int cell)
{
    const qsizetype empty = m_tiles.indexOf(0);
    if (empty < 0 || !neighbors(int(empty)).contains(cell))
        return;
    m_tiles.swapItemsAt(empty, cell);
    ++m_moves;
    Q_EMIT boardChanged();
}

void SlidingPuzzle::shuffle()
{
    m_tiles = solvedOrder;
    for (int step = 0; step < shuffleSteps; ++step) {
        const qsizetype empty = m_tiles.indexOf(0);
        const QList<int> around = neighbors(int(empty));
        if (around.isEmpty())
            continue;
        m_tiles.swapItemsAt(empty, around.at(m_choose(int(around.size()))));
    }
    // Never hand out a solved board: one move from solved instead.
    if (solved())
        m_tiles.swapItemsAt(7, 8);
    m_moves = 0;
    Q_EMIT boardChanged();
}

void SlidingPuzzle::start()
{
    if (m_started)
        return;
    m_started = true;
    shuffle();
}

QString SlidingPuzzle::label(int cell) const
{
    const int value = m_tiles.value(cell);
    return value == 0 ? QString() : QString::number(value);
}

QString SlidingPuzzle::accessibleName(int cell) const
{
    const int value = m_tiles.value(cell);
    return value == 0 ? u"Empty space"_s : u"Tile "_s + QString::number(value);
}
