#include "ColorPickerModel.h"
#include "FakeNowPlaying.h"
#include "FakeDesktopClipboard.h"
#include "IslandNowPlayingSource.h"
#include "IslandVolumeControl.h"
#include "NowPlayingCardModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

QQuickItem *named(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = named(child, name))
            return found;
    return nullptr;
}

} // namespace

TEST(NowPlayingCardModel, playbackTimeClampsAndKeepsMinutesWhole)
{
    struct Row {
        const char *tag;
        double seconds;
        const char *expected;
    };
    const Row rows[] = {
        {"zero", 0, "0:00"},
        {"rounds down", 75.9, "1:15"},
        {"minutes are not split into hours", 3725, "62:05"},
        {"negative clamps to zero", -12, "0:00"},
        {"seven days is the most", 604800, "10080:00"},
        {"beyond seven days clamps", 1e12, "10080:00"},
        {"infinity", std::numeric_limits<double>::infinity(), "0:00"},
        {"not a number", std::nan(""), "0:00"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(NowPlayingCardModel::playbackTime(row.seconds), QString::fromUtf8(row.expected));
    }
}

TEST(NowPlayingCardModel, progressAndTimes)
{
    struct Row {
        const char *tag;
        double duration, elapsed;
        bool showsProgress;
        double progress;
        const char *elapsedText, *remainingText;
    };
    const Row rows[] = {
        {"nothing playing", 0, 0, false, 0, "0:00", "−0:00"},
        {"long track", 4000, 75, true, 75.0 / 4000, "1:15", "−65:25"},
        {"elapsed past the end fills the bar", 100, 130, true, 1, "2:10", "−0:00"},
        {"negative elapsed", 100, -5, true, 0, "0:00", "−1:45"},
    };
    FakeNowPlaying media;
    FakeVolume volume;
    NowPlayingCardModel model(&media, &volume);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        media.length = row.duration;
        media.position = row.elapsed;
        EXPECT_EQ(model.showsProgress(), row.showsProgress);
        EXPECT_DOUBLE_EQ(model.progress(), row.progress);
        EXPECT_EQ(model.elapsedText(), QString::fromUtf8(row.elapsedText));
        EXPECT_EQ(model.remainingText(), QString::fromUtf8(row.remainingText));
    }
}

TEST(NowPlayingCardModel, hintsFollowTheSourcesState)
{
    FakeNowPlaying media;
    FakeVolume volume;
    NowPlayingCardModel model(&media, &volume);
    EXPECT_EQ(model.title(), "Nothing playing");
    EXPECT_EQ(model.subtitle(), "Music");
    EXPECT_EQ(model.artworkLabel(), "Artwork unavailable from source");
    EXPECT_FALSE(model.showsSkipHint());

    media.available = false;
    EXPECT_FALSE(model.transportEnabled());
    EXPECT_FALSE(model.previousEnabled());
    EXPECT_TRUE(model.showsStatus());

    media.available = true;
    media.previous = media.nextControl = false;
    EXPECT_TRUE(model.showsSkipHint());
    EXPECT_EQ(model.previousHelp(), "This source has no previous-track control");

    // The fallback texts when a control is missing.
    model.previous();
    EXPECT_EQ(media.command, NowPlayingCardModel::noPreviousMessage());
    model.next();
    EXPECT_EQ(media.command, NowPlayingCardModel::noNextMessage());
    EXPECT_TRUE(media.sent.isEmpty());
}

TEST(IslandNowPlayingCard, buttonsCallTheStoresAndHintsShow)
{
    FakeNowPlaying media;
    media.track = QStringLiteral("Teardrop <live>");
    media.artistName = QStringLiteral("Massive Attack");
    media.length = 4000;
    media.position = 75;
    media.playing = true;
    FakeVolume volume;
    volume.settable = false;
    volume.text = QStringLiteral("The output does not allow volume changes.");
    NowPlayingCardModel model(&media, &volume);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/IslandNowPlayingCard.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&model)}, {QStringLiteral("width"), 520}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *root = qobject_cast<QQuickItem *>(object.get());
    EXPECT_EQ(volume.refreshes, 1);
    EXPECT_EQ(named(root, "trackTitle")->property("text").toString(), media.track);
    EXPECT_EQ(named(root, "trackTitle")->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(named(root, "elapsedText")->property("text").toString(), "1:15");
    EXPECT_EQ(named(root, "remainingText")->property("text").toString(), QString::fromUtf8("−65:25"));
    EXPECT_TRUE(named(root, "artworkPlaceholder")->isVisible());
    EXPECT_FALSE(named(root, "volumeSlider")->isEnabled());
    EXPECT_TRUE(named(root, "volumeMessage")->isVisible());
    EXPECT_FALSE(named(root, "statusMessage")->isVisible());
    EXPECT_FALSE(named(root, "enableButton")->isVisible());

    for (const char *button : {"previousButton", "playButton", "nextButton"})
        QMetaObject::invokeMethod(named(root, button), "clicked");
    EXPECT_EQ(media.sent, (QStringList{"previous track", "playpause", "next track"}));

    media.enabled = false;
    media.available = false;
    media.status = QStringLiteral("Media detection is off.");
    Q_EMIT media.changed();
    EXPECT_FALSE(named(root, "playButton")->isEnabled());
    EXPECT_TRUE(named(root, "statusMessage")->isVisible());
    QMetaObject::invokeMethod(named(root, "enableButton"), "clicked");
    EXPECT_EQ(media.enables, QList<bool>{true});
}

TEST(ColorPicker, hexFollowsTheColourAndCopyReplacesTheClipboard)
{
    FakeDesktopClipboard desktopClipboard;
    desktopClipboard.setText(QStringLiteral("something else"));
    ColorPickerModel model;
    model.setDesktopClipboard(desktopClipboard);
    EXPECT_EQ(model.pickedColorHex(), "#007AFF");

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/IslandColorPickerView.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(&model)}, {QStringLiteral("width"), 420}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto *root = qobject_cast<QQuickItem *>(object.get());
    model.setPickedColor(QColor::fromRgbF(1, 0.5, 0));
    EXPECT_EQ(named(root, "hexText")->property("text").toString(), "#FF7F00");
    EXPECT_EQ(named(root, "swatch")->property("color").value<QColor>(), model.pickedColor());
    QMetaObject::invokeMethod(named(root, "copyButton"), "clicked");
    EXPECT_EQ(desktopClipboard.text(), "#FF7F00");
}
