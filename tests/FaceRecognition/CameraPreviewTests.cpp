#include "CameraPreviewGeometry.h"
#include "CameraPreviewSurface.h"
#include "CameraTestSupport.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

void expectNear(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.01);
    EXPECT_NEAR(actual.y(), expected.y(), 0.01);
    EXPECT_NEAR(actual.width(), expected.width(), 0.01);
    EXPECT_NEAR(actual.height(), expected.height(), 0.01);
}

// The outlines the view draws, in its own coordinates.
QList<QQuickItem *> faceBoxes(QObject *root)
{
    QList<QQuickItem *> result;
    for (auto *child : qobject_cast<QQuickItem *>(root)->childItems()) {
        if (child->objectName() == QLatin1String("faceBox"))
            result.append(child);
    }
    return result;
}

} // namespace

TEST(CameraPreview, faceBoxesAreMirroredAndFollowTheAspectFill)
{
    struct Row {
        const char *tag;
        QSizeF frame, view;
        QRectF normalized;  // origin bottom-left
        QRectF expected;    // view coordinates, origin top-left, mirrored
    };
    const Row rows[] = {
        {"same shape: flipped upright and mirrored", {640, 480}, {640, 480}, {0.1, 0.2, 0.25, 0.5}, {416, 144, 160, 240}},
        {"square view crops the sides", {640, 480}, {300, 300}, {0, 0, 0.25, 0.5}, {250, 150, 100, 150}},
        {"portrait view", {640, 480}, {200, 400}, {0.5, 0.5, 0.1, 0.1}, {46.667, 160, 53.333, 40}},
        {"wide view crops top and bottom", {640, 480}, {800, 300}, {0, 0.75, 0.5, 0.25}, {400, -150, 400, 150}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        expectNear(CameraPreviewGeometry::faceBox(row.normalized, row.frame, row.view), row.expected);
    }
    EXPECT_TRUE(CameraPreviewGeometry::faceBox({0, 0, 1, 1}, {640, 480}, {0, 0}).isEmpty());
}

TEST(CameraPreview, thePictureIsMirroredAndFillsTheView)
{
    QImage canvas(300, 300, QImage::Format_ARGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    CameraPreviewSurface::paintFrame(&painter, CapturedFrame::fromSource(halvesImage(640, 480)).image, canvas.size());
    painter.end();
    // The camera's left half (red) appears on the right, as in a looking glass; no letterbox.
    EXPECT_EQ(canvas.pixelColor(10, 150), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(290, 150), QColor(Qt::red));
    EXPECT_NE(canvas.pixelColor(10, 1), QColor(Qt::black));
    EXPECT_NE(canvas.pixelColor(10, 298), QColor(Qt::black));
}

TEST(CameraPreview, viewShowsTheSessionsFramesAndTheDetectedFaces)
{
    CameraRig rig;
    rig.source->setImages({halvesImage(640, 480)});
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/FaceRecognition/CameraPreviewView.qml")));
    const QVariantList faces{QRectF(0, 0, 0.25, 0.5), QRectF(0.5, 0.5, 0.25, 0.25)};
    std::unique_ptr<QObject> root(component.createWithInitialProperties(
        {{QStringLiteral("session"), QVariant::fromValue<QObject *>(rig.manager->sessionObject())},
         {QStringLiteral("faces"), faces},
         {QStringLiteral("width"), 300},
         {QStringLiteral("height"), 300}}));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *surface = root->findChild<CameraPreviewSurface *>(QStringLiteral("surface"));
    ASSERT_TRUE(surface);

    rig.manager->start();
    rig.nextFrame();
    EXPECT_EQ(surface->frameSize(), QSize(640, 480));

    auto boxes = faceBoxes(root.get());
    ASSERT_EQ(boxes.size(), 2);
    std::sort(boxes.begin(), boxes.end(), [](QQuickItem *a, QQuickItem *b) { return a->x() > b->x(); });
    expectNear(QRectF(boxes[0]->x(), boxes[0]->y(), boxes[0]->width(), boxes[0]->height()), {250, 150, 100, 150});
    expectNear(QRectF(boxes[1]->x(), boxes[1]->y(), boxes[1]->width(), boxes[1]->height()), {50, 75, 100, 75});

    // A new frame's faces move the boxes shown, built once: the face that stays keeps its box,
    // the one that goes takes only its own away, an empty list removes them all.
    const QPointer<QQuickItem> first = boxes[0];
    const QPointer<QQuickItem> second = boxes[1];
    QSignalSpy reset(surface->faceBoxes(), &QAbstractItemModel::modelReset);
    root->setProperty("faces", QVariantList{QRectF(0.4, 0.4, 0.2, 0.2)});
    ASSERT_EQ(faceBoxes(root.get()).size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    expectNear(QRectF(first->x(), first->y(), first->width(), first->height()), {110, 120, 80, 60});
    EXPECT_EQ(reset.count(), 0);
    root->setProperty("faces", QVariantList{});
    EXPECT_TRUE(faceBoxes(root.get()).isEmpty());
}
