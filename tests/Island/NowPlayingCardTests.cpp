#include "ColorPickerModel.h"
#include "FakePasteboard.h"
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

// A media store the test sets field by field; records what the card asks of it.
class FakeNowPlaying : public IslandNowPlayingSource {
public:
    bool enabled = true, available = true, playing = false;
    QString track, artistName, status, command, source = QStringLiteral("Music");
    QUrl artwork;
    double length = 0, position = 0;
    bool previous = true, nextControl = true, requesting = false, inFlight = false;
    std::optional<QString> candidate;
    QStringList sent;
    int connects = 0;
    QList<bool> enables;

    bool isEnabled() const override { return enabled; }
    bool isAvailable() const override { return available; }
    bool isPlaying() const override { return playing; }
    QString trackTitle() const override { return track; }
    QString artist() const override { return artistName; }
    QUrl artworkSource() const override { return artwork; }
    double duration() const override { return length; }
    double elapsed() const override { return position; }
    bool supportsPrevious() const override { return previous; }
    bool supportsNext() const override { return nextControl; }
    QString statusMessage() const override { return status; }
    QString commandMessage() const override { return command; }
    void setCommandMessage(const QString &message) override
    {
        command = message;
        Q_EMIT changed();
    }
    bool requestingPermission() const override { return requesting; }
    bool commandInFlight() const override { return inFlight; }
    QString sourceTitle() const override { return source; }
    std::optional<QString> skipConnectionCandidateName() const override { return candidate; }
    void send(const QString &name) override { sent << name; }
    void connectSkipCandidate() override { ++connects; }
    void setEnabled(bool value) override { enables << value; }
};

class FakeVolume : public IslandVolumeControl {
public:
    double level = 0.5;
    bool settable = true;
    QString text;
    int refreshes = 0;
    QList<double> writes;
    double volume() const override { return level; }
    bool canSetVolume() const override { return settable; }
    QString message() const override { return text; }
    void setVolume(double value) override
    {
        writes << value;
        level = value;
        Q_EMIT changed();
    }
    void refresh() override { ++refreshes; }
};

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
    EXPECT_FALSE(model.showsConnectButton());
    EXPECT_EQ(model.previousHelp(), "This source has no previous-track control");
    media.candidate = QStringLiteral("Safari");
    EXPECT_FALSE(model.showsSkipHint());
    EXPECT_TRUE(model.showsConnectButton());
    EXPECT_EQ(model.connectTitle(), QString::fromUtf8("Enable Safari playback controls…"));
    EXPECT_TRUE(model.connectEnabled());
    media.requesting = true;
    EXPECT_FALSE(model.connectEnabled());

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
    FakePasteboard pasteboard;
    pasteboard.setText(QStringLiteral("something else"));
    ColorPickerModel model;
    model.setPasteboard(pasteboard);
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
    EXPECT_EQ(pasteboard.text(), "#FF7F00");
}
