#include "PathTrimming.h"

#include <QLineF>
#include <QList>

#include <algorithm>
#include <array>

namespace PathTrimming {
namespace {

constexpr int samplesPerCubic = 48;

struct Piece {
    bool cubic = false;
    QPointF p0, c1, c2, p1;
    std::array<qreal, samplesPerCubic + 1> lengths{};  // arc length at t = i / samples
    qreal length = 0;

    QPointF at(qreal t) const
    {
        if (!cubic)
            return p0 + (p1 - p0) * t;
        const qreal u = 1 - t;
        return p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p1 * (t * t * t);
    }
    // The curve parameter where the arc length from the piece's start equals s.
    qreal parameterAt(qreal s) const
    {
        if (length <= 0)
            return 0;
        if (!cubic)
            return std::clamp(s / length, qreal(0), qreal(1));
        const auto it = std::lower_bound(lengths.begin(), lengths.end(), s);
        if (it == lengths.begin())
            return 0;
        if (it == lengths.end())
            return 1;
        const int i = int(it - lengths.begin());
        const qreal span = lengths[i] - lengths[i - 1];
        const qreal within = span > 0 ? (s - lengths[i - 1]) / span : 0;
        return (i - 1 + within) / samplesPerCubic;
    }
};

QList<Piece> piecesOf(const QPainterPath &path)
{
    QList<Piece> pieces;
    QPointF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.type == QPainterPath::MoveToElement) {
            current = QPointF(e);
            continue;
        }
        Piece piece;
        piece.p0 = current;
        if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            piece.cubic = true;
            piece.c1 = QPointF(e);
            piece.c2 = QPointF(path.elementAt(i + 1));
            piece.p1 = QPointF(path.elementAt(i + 2));
            i += 2;
            QPointF previous = piece.p0;
            for (int k = 1; k <= samplesPerCubic; ++k) {
                const QPointF point = piece.at(qreal(k) / samplesPerCubic);
                piece.lengths[k] = piece.lengths[k - 1] + QLineF(previous, point).length();
                previous = point;
            }
            piece.length = piece.lengths.back();
        } else if (e.type == QPainterPath::LineToElement) {
            piece.p1 = QPointF(e);
            piece.length = QLineF(piece.p0, piece.p1).length();
        } else {
            continue;
        }
        current = piece.p1;
        pieces.append(piece);
    }
    return pieces;
}

// The part of a cubic between t0 and t1 (de Casteljau, twice).
std::array<QPointF, 4> subCubic(const Piece &piece, qreal t0, qreal t1)
{
    auto split = [](const std::array<QPointF, 4> &c, qreal t) {
        const QPointF a = c[0] + (c[1] - c[0]) * t, b = c[1] + (c[2] - c[1]) * t, d = c[2] + (c[3] - c[2]) * t;
        const QPointF ab = a + (b - a) * t, bd = b + (d - b) * t;
        const QPointF m = ab + (bd - ab) * t;
        return std::make_pair(std::array<QPointF, 4>{c[0], a, ab, m}, std::array<QPointF, 4>{m, bd, d, c[3]});
    };
    const std::array<QPointF, 4> whole{piece.p0, piece.c1, piece.c2, piece.p1};
    const auto tail = split(whole, t0).second;
    const qreal t = t0 < 1 ? (t1 - t0) / (1 - t0) : 0;
    return split(tail, t).first;
}

} // namespace

qreal length(const QPainterPath &path)
{
    qreal total = 0;
    for (const Piece &piece : piecesOf(path))
        total += piece.length;
    return total;
}

QPointF pointAtFraction(const QPainterPath &path, qreal fraction)
{
    const auto pieces = piecesOf(path);
    if (pieces.isEmpty())
        return path.elementCount() > 0 ? QPointF(path.elementAt(0)) : QPointF();
    qreal total = 0;
    for (const Piece &piece : pieces)
        total += piece.length;
    qreal remaining = std::clamp(fraction, qreal(0), qreal(1)) * total;
    for (const Piece &piece : pieces) {
        if (remaining <= piece.length)
            return piece.at(piece.parameterAt(remaining));
        remaining -= piece.length;
    }
    return pieces.back().p1;
}

QPainterPath trimmed(const QPainterPath &path, qreal from, qreal to)
{
    from = std::clamp(from, qreal(0), qreal(1));
    to = std::clamp(to, qreal(0), qreal(1));
    QPainterPath result;
    if (from >= to)
        return result;
    const auto pieces = piecesOf(path);
    qreal total = 0;
    for (const Piece &piece : pieces)
        total += piece.length;
    const qreal start = from * total, end = to * total;
    qreal offset = 0;
    bool started = false;
    for (const Piece &piece : pieces) {
        const qreal pieceStart = offset, pieceEnd = offset + piece.length;
        offset = pieceEnd;
        if (pieceEnd < start || pieceStart > end || piece.length <= 0)
            continue;
        const qreal t0 = piece.parameterAt(std::max(start, pieceStart) - pieceStart);
        const qreal t1 = piece.parameterAt(std::min(end, pieceEnd) - pieceStart);
        if (!started) {
            result.moveTo(piece.at(t0));
            started = true;
        }
        if (piece.cubic) {
            const auto c = subCubic(piece, t0, t1);
            result.cubicTo(c[1], c[2], c[3]);
        } else {
            result.lineTo(piece.at(t1));
        }
    }
    return result;
}

} // namespace PathTrimming
