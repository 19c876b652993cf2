#include "MonitorSparkline.h"
#include "QmlHarness.h"

#include <QImage>

#include <gtest/gtest.h>

TEST(MonitorSparkline, pointsSpanTheBoxAndClampPercentages)
{
    struct Row {
        const char *tag;
        QList<double> values;
        QList<QPointF> expected;
    };
    const QSizeF box(100, 24);
    const Row rows[] = {
        {"no values", {}, {}},
        {"one value draws nothing", {50}, {}},
        {"zero to hundred is the rising diagonal", {0, 100}, {{0, 24}, {100, 0}}},
        {"above 100 on the top edge, negative on the bottom", {150, -5, 50}, {{0, 0}, {50, 24}, {100, 12}}},
        {"five values are evenly spread", {25, 25, 25, 25, 75}, {{0, 18}, {25, 18}, {50, 18}, {75, 18}, {100, 6}}},
        {"not a number lies on the bottom edge", {qQNaN(), 100}, {{0, 24}, {100, 0}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(MonitorSparkline::points(row.values, box), row.expected);
    }
}

TEST(SystemMetricCard, showsItsValuesAndDrawsTheHistoryLine)
{
    QmlHarness harness;
    QQuickItem *card = harness.load(
        "SystemMetricCard { title: 'CPU'; icon: 'cpu'; value: '42%'; detail: 'Current usage'; history: [0, 100]; color: 'red' }",
        {}, {200, 0});
    ASSERT_TRUE(card) << harness.errors().toStdString();
    EXPECT_EQ(harness.find("metricTitle")->property("text").toString(), "CPU");
    EXPECT_EQ(harness.find("metricValue")->property("text").toString(), "42%");
    EXPECT_EQ(harness.find("metricDetail")->property("text").toString(), "Current usage");
    QQuickItem *line = harness.find("metricSparkline");
    EXPECT_EQ(line->height(), 24);
    EXPECT_EQ(line->width(), 200 - 22);

    // The rising diagonal: red near the bottom-left corner and the top-right, not the other two.
    harness.window().resize(200, int(card->height()));
    const QImage image = harness.window().grabWindow();
    const QPointF origin = line->mapToScene(QPointF(0, 0));
    auto redNear = [&](double x, double y) {
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor pixel = image.pixelColor(int(origin.x() + x) + dx, int(origin.y() + y) + dy);
                if (pixel.red() > 150 && pixel.green() < 100)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(redNear(2, 22));
    EXPECT_TRUE(redNear(line->width() - 2, 2));
    EXPECT_FALSE(redNear(2, 2));
    EXPECT_FALSE(redNear(line->width() - 2, 22));
}

TEST(SystemMetricCard, aLongValueShrinksToThreeQuartersBeforeItIsCut)
{
    QmlHarness harness;
    QQuickItem *card = harness.load("SystemMetricCard { title: 'Battery'; value: 'Unavailable for a long while now' }", {},
                                    {140, 0});
    ASSERT_TRUE(card) << harness.errors().toStdString();
    QQuickItem *value = harness.find("metricValue");
    EXPECT_EQ(value->property("fontSizeMode").toInt(), 1);  // Text.HorizontalFit
    EXPECT_EQ(value->property("minimumPixelSize").toInt(), 11);  // 15 × 0.75, whole pixels
    EXPECT_EQ(value->property("elide").toInt(), int(Qt::ElideRight));
}
