// island-card-screenshots <output folder>: shows the now-playing card, the colour picker and the
// metric cards on the island's dark background over made-up data and saves each state as a PNG.
// Needs a real X server (see take-screenshots.sh).
#include "ColorPickerModel.h"
#include "IslandNowPlayingSource.h"
#include "IslandVolumeControl.h"
#include "NowPlayingCardModel.h"

#include "ScreenshotSupport.h"

#include <QApplication>
#include <QQmlEngine>

using namespace ScreenshotSupport;

namespace {

class PictureMedia : public IslandNowPlayingSource {
public:
    bool enabled = true, available = true, playing = true;
    QString track = QStringLiteral("Strobe (Club Edit)"), artistName = QStringLiteral("deadmau5"), status, command;
    double length = 634, position = 241;
    bool previous = true, nextControl = true;
    bool isEnabled() const override { return enabled; }
    bool isAvailable() const override { return available; }
    bool isPlaying() const override { return playing; }
    QString trackTitle() const override { return track; }
    QString artist() const override { return artistName; }
    QUrl artworkSource() const override { return {}; }
    double duration() const override { return length; }
    double elapsed() const override { return position; }
    bool supportsPrevious() const override { return previous; }
    bool supportsNext() const override { return nextControl; }
    QString statusMessage() const override { return status; }
    QString commandMessage() const override { return command; }
    void setCommandMessage(const QString &message) override { command = message; }
    bool commandInFlight() const override { return false; }
    QString sourceTitle() const override { return QStringLiteral("Spotify"); }
    void send(const QString &) override {}
    void setEnabled(bool) override {}
    void update() { Q_EMIT changed(); }
};

class PictureVolume : public IslandVolumeControl {
public:
    double level = 0.62;
    bool settable = true;
    QString text;
    double volume() const override { return level; }
    bool canSetVolume() const override { return settable; }
    QString message() const override { return text; }
    void setVolume(double value) override { level = value; }
    void refresh() override {}
    void update() { Q_EMIT changed(); }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = outputFolderArgument(argc, argv, 1, "island-card-screenshots <output folder>");
    if (!folder)
        return 1;
    const QDir &out = *folder;
    QApplication::setPalette(islandDarkPalette());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    bool ok = true;

    PictureMedia media;
    PictureVolume volume;
    NowPlayingCardModel model(&media, &volume);
    {
        PanelWindow card;
        card.fitPanelHeight = true;
        ok = card.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/IslandNowPlayingCard.qml")), 560,
                       {{QStringLiteral("model"), QVariant::fromValue(&model)}});
        ok = ok && card.save(out, QStringLiteral("now-playing.png"));
        media.previous = media.nextControl = false;
        media.track = QStringLiteral("Lo-fi beats to study to — 3 hour mix");
        media.artistName.clear();
        media.length = 10800;
        media.position = 3725;
        volume.settable = false;
        volume.text = QStringLiteral("HDMI controls its own volume. Use the device's volume buttons.");
        media.update();
        volume.update();
        ok = ok && card.save(out, QStringLiteral("now-playing-browser.png"));
        media.enabled = media.available = media.playing = false;
        media.track.clear();
        media.length = 0;
        media.status = QStringLiteral("Media detection is off.");
        media.update();
        ok = ok && card.save(out, QStringLiteral("now-playing-off.png"));
    }
    {
        ColorPickerModel colour;
        colour.setPickedColor(QColor(255, 127, 80));
        PanelWindow panel;
        panel.fitPanelHeight = true;
        ok = ok && panel.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/IslandColorPickerView.qml")), 460,
                              {{QStringLiteral("model"), QVariant::fromValue(&colour)}});
        ok = ok && panel.save(out, QStringLiteral("color-picker.png"));
    }
    {
        PanelWindow cards;
        cards.fitPanelHeight = true;
        if (!cards.loadData(engine, R"(
import QtQuick
import QtQuick.Layouts
import Brimlet.Controls
GridLayout {
    columns: 2; columnSpacing: 8; rowSpacing: 9
    SystemMetricCard { title: "CPU"; icon: "cpu"; value: "23%"; detail: "Current usage"
        history: [12, 18, 25, 40, 33, 21, 19, 27, 55, 62, 48, 30, 22, 23]; color: BrimletTheme.accent }
    SystemMetricCard { title: "Memory"; icon: "memorychip"; value: "68%"; detail: "10.9 GB of 16 GB"
        history: [61, 62, 62, 64, 66, 66, 67, 68, 68, 68]; color: "#64D2FF" }
    SystemMetricCard { title: "Storage"; icon: "internaldrive"; value: "41%"; detail: "205 GB of 500 GB"; color: "#FF9F0A" }
    SystemMetricCard { title: "Battery"; icon: "battery.100"; value: "Unavailable"; detail: "No battery"; color: "#30D158" }
}
)",
                            QUrl(QStringLiteral("qrc:/cards.qml")), 420))
            return 1;
        ok = ok && cards.save(out, QStringLiteral("metric-cards.png"));
    }
    return ok ? 0 : 1;
}
