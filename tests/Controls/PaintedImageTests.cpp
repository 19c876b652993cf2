#include "PaintedImage.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Red left half, blue right half.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, width / 2, height, Qt::red);
    return image;
}

QImage painted(PaintedImage &item)
{
    QImage canvas(int(item.width()), int(item.height()), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    item.paint(&painter);
    return canvas;
}

} // namespace

TEST(PaintedImage, fitKeepsTheWholeImageAndCropFillsTheItem)
{
    using Mode = PaintedImage::FillMode;
    const struct {
        const char *tag;
        QSizeF image;
        QSizeF item;
        Mode mode;
        QRectF target;
        QRectF source;
    } rows[] = {
        {"fit, wide image: bands above and below", {200, 100}, {100, 100}, Mode::Fit, {0, 25, 100, 50}, {0, 0, 200, 100}},
        {"fit, tall image: bands left and right", {50, 100}, {100, 100}, Mode::Fit, {25, 0, 50, 100}, {0, 0, 50, 100}},
        {"crop, wide image: the centre square", {200, 100}, {100, 100}, Mode::Crop, {0, 0, 100, 100}, {50, 0, 100, 100}},
        {"crop, tall image into a wide item", {100, 200}, {100, 50}, Mode::Crop, {0, 0, 100, 50}, {0, 75, 100, 50}},
        {"no image", {0, 0}, {100, 100}, Mode::Fit, {}, {}},
        {"no room", {200, 100}, {0, 40}, Mode::Crop, {}, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(PaintedImage::targetRect(row.image, row.item, row.mode), row.target);
        EXPECT_EQ(PaintedImage::sourceRect(row.image, row.item, row.mode), row.source);
    }
}

TEST(PaintedImage, paintsTheImageWhereTheModePutsIt)
{
    PaintedImage item;
    item.setSize({100, 100});
    EXPECT_EQ(painted(item).pixelColor(50, 50).alpha(), 0);  // nothing before an image is set

    item.setImage(halves(200, 100));
    const QImage fitted = painted(item);
    EXPECT_EQ(fitted.pixelColor(50, 10).alpha(), 0);
    EXPECT_EQ(fitted.pixelColor(10, 50), QColor(Qt::red));
    EXPECT_EQ(fitted.pixelColor(90, 50), QColor(Qt::blue));

    item.setFillMode(PaintedImage::Crop);
    const QImage cropped = painted(item);
    EXPECT_EQ(cropped.pixelColor(10, 2), QColor(Qt::red));
    EXPECT_EQ(cropped.pixelColor(90, 97), QColor(Qt::blue));
}

TEST(PaintedImage, theSameImageAgainChangesNothing)
{
    PaintedImage item;
    QSignalSpy changed(&item, &PaintedImage::imageChanged);
    const QImage image = halves(4, 4);
    item.setImage(image);
    item.setImage(image);
    EXPECT_EQ(changed.count(), 1);
    item.setImage(halves(4, 4));
    EXPECT_EQ(changed.count(), 2);
}
