#include "CameraManager.h"
#include "CameraTestSupport.h"

#include <gtest/gtest.h>

TEST(CameraCropRenderContext, cropsAreClippedToTheSourceAndScaledDown)
{
    struct Row {
        const char *tag;
        QRectF region;
        int maxLongEdge;
        QSize expected;  // empty: no crop
    };
    const Row rows[] = {
        {"inside", {1000, 100, 300, 200}, 448, {300, 200}},
        {"overhanging the corner", {1800, 1000, 300, 300}, 448, {120, 80}},
        {"outside", {2000, 0, 100, 100}, 448, {0, 0}},
        {"larger than the limit", {960, 0, 896, 600}, 448, {448, 300}},
        {"no limit", {960, 0, 896, 600}, 0, {896, 600}},
    };
    const QImage source = CapturedFrame::fromSource(halvesImage(1920, 1080)).source;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        const QImage crop = CameraManager::cropRenderContext().render(source, row.region, row.maxLongEdge);
        EXPECT_EQ(crop.size(), row.expected);
        if (!crop.isNull()) {
            EXPECT_EQ(crop.pixelColor(crop.width() - 1, 0), QColor(Qt::blue));
        }
    }
}

TEST(CameraCropRenderContext, imageRectanglesMapOntoTheFullResolutionSource)
{
    CameraRig rig;
    rig.source->setImages({halvesImage(1920, 1080)});
    rig.manager->start();
    rig.nextFrame();
    ASSERT_TRUE(rig.manager->currentFrame());
    EXPECT_EQ(CameraCropRenderContext::sourceRect(*rig.manager->currentFrame(), QRectF(100, 50, 64, 32)),
              QRectF(300, 150, 192, 96));
}
