#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The break room's 3 x 3 sliding puzzle: cells in row-major order, 0 the empty cell. Lives as long
// as its panel; the panel shuffles it once when it first appears.
class SlidingPuzzle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<int> tiles READ tiles NOTIFY boardChanged)
    Q_PROPERTY(int moves READ moves NOTIFY boardChanged)
    Q_PROPERTY(bool solved READ solved NOTIFY boardChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY boardChanged)
    Q_PROPERTY(QString movesText READ movesText NOTIFY boardChanged)
    // "Puzzle" shows the board; any other value (the control sets "Sounds") the sound controls.
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
public:
    // Picks an index below the bound, uniformly.
    using Chooser = std::function<int(int bound)>;

    explicit SlidingPuzzle(QObject *parent = nullptr);  // the system's generator
    explicit SlidingPuzzle(Chooser choose, QObject *parent = nullptr);

    static constexpr int shuffleSteps = 120;

    QList<int> tiles() const { return m_tiles; }
    void setTiles(const QList<int> &tiles);
    int moves() const { return m_moves; }
    bool solved() const;
    QString statusText() const;
    QString movesText() const;
    QString mode() const { return m_mode; }
    void setMode(const QString &mode);

    static QList<int> neighbors(int cell);

    Q_INVOKABLE void move(int cell);
    Q_INVOKABLE void shuffle();
    // The first appearance's shuffle; later calls do nothing.
    Q_INVOKABLE void start();
    // Texts the board shows for a cell.
    Q_INVOKABLE QString label(int cell) const;
    Q_INVOKABLE QString accessibleName(int cell) const;

Q_SIGNALS:
    void boardChanged();
    void modeChanged();

private:
    Chooser m_choose;
    QList<int> m_tiles{1, 2, 3, 4, 5, 6, 7, 8, 0};
    int m_moves = 0;
    bool m_started = false;
    QString m_mode;
};
