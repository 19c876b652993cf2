// island-card-screenshots <output folder>: shows the now-playing card, the colour picker and the
// metric cards on the island's dark background over made-up data and saves each state as a PNG.
// Needs a real X server (see take-screenshots.sh).
#include "ColorPickerModel.h"
#include "IslandNowPlayingSource.h"
#include "IslandVolumeControl.h"
#include "NowPlayingCardModel.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

class PictureMedia : public IslandNowPlayingSource {
public:
    bool enabled = true, available = true, playing = true;
    QString track = QStringLiteral("Strobe (Club Edit)"), artistName = QStringLiteral("deadmau5"), status, command;
    double length = 634, position = 241;
    bool previous = true, nextControl = true;
    std::optional<QString> candidate;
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
    bool requestingPermission() const override { return false; }
    bool commandInFlight() const override { return false; }
    QString sourceTitle() const override { return QStringLiteral("Spotify"); }
    std::optional<QString> skipConnectionCandidateName() const override { return candidate; }
    void send(const QString &) override {}
    void connectSkipCandidate() override {}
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

void settle(int ms = 150)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0, 0, 0));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    palette.setColor(QPalette::Base, QColor(28, 28, 30));
    palette.setColor(QPalette::Text, QColor(235, 235, 235));
    palette.setColor(QPalette::Button, QColor(44, 44, 46));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    palette.setColor(QPalette::Highlight, QColor(52, 153, 255));
    return palette;
}

// Hosts one panel the way the island does: fixed width, natural height, black background.
struct PanelWindow {
    QQuickWindow window;
    std::unique_ptr<QQuickItem> panel;

    bool load(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties, int width)
    {
        QQmlComponent component(&engine, url);
        panel.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties)));
        if (!panel) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        window.setColor(Qt::black);
        panel->setParentItem(window.contentItem());
        panel->setPosition(QPointF(18, 18));
        panel->setWidth(width - 36);
        window.resize(width, 200);
        window.show();
        return true;
    }
    bool save(const QDir &out, const QString &name)
    {
        settle();
        panel->setHeight(panel->implicitHeight());
        window.resize(window.width(), int(panel->implicitHeight()) + 36);
        settle();
        const QImage image = window.grabWindow();
        const QString path = out.filePath(name);
        if (image.isNull() || !image.save(path)) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: island-card-screenshots <output folder>\n");
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.absolutePath());
    QApplication::setPalette(darkPalette());
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    bool ok = true;

    PictureMedia media;
    PictureVolume volume;
    NowPlayingCardModel model(&media, &volume);
    {
        PanelWindow card;
        ok = card.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/IslandNowPlayingCard.qml")),
                       {{QStringLiteral("model"), QVariant::fromValue(&model)}}, 560);
        ok = ok && card.save(out, QStringLiteral("now-playing.png"));
        media.previous = media.nextControl = false;
        media.candidate = QStringLiteral("Safari");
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
        ok = ok && panel.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Island/IslandColorPickerView.qml")),
                              {{QStringLiteral("model"), QVariant::fromValue(&colour)}}, 460);
        ok = ok && panel.save(out, QStringLiteral("color-picker.png"));
    }
    {
        PanelWindow cards;
        QQmlComponent component(&engine);
        component.setData(R"(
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
                          QUrl(QStringLiteral("qrc:/cards.qml")));
        cards.panel.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!cards.panel) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        cards.window.setColor(Qt::black);
        cards.panel->setParentItem(cards.window.contentItem());
        cards.panel->setPosition(QPointF(18, 18));
        cards.panel->setWidth(420 - 36);
        cards.window.resize(420, 300);
        cards.window.show();
        ok = ok && cards.save(out, QStringLiteral("metric-cards.png"));
    }
    return ok ? 0 : 1;
}
