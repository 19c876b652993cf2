#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Cover art as the island can show it: decoded at no more than the size it is drawn at, and only
// from a picture whose declared size is sane. A small file may declare a huge picture (a few
// kilobytes of PNG can hold 5600 x 5600 pixels), so the declared size is checked before any pixel
// is decoded. Safe to call on any thread; the store calls it on a worker.
namespace ArtworkImage {

// The largest cover the island draws is 120 points wide; four device pixels per point at most.
inline constexpr int maximumEdge = 480;
// Pictures declaring more pixels than this are refused undecoded.
inline constexpr qint64 maximumDeclaredPixels = 40'000'000;

// The size a picture of `declared` size is decoded at: within maximumEdge, aspect kept; invalid
// for a picture that is refused.
QSize decodedSize(QSize declared);

// The picture in `bytes`, scaled down to decodedSize while decoding; null when unreadable or refused.
QImage decode(const QByteArray &bytes);

} // namespace ArtworkImage
