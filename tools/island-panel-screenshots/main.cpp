// island-panel-screenshots <output folder>: shows the network card and the shelf panel on the
// island's dark background over made-up data and saves each state as a PNG. Needs a real X server
// (see take-screenshots.sh).
#include "ClipboardShelfStore.h"
#include "DefaultsStore.h"
#include "FileChooser.h"
#include "FileRevealer.h"
#include "HttpClient.h"
#include "ManualClock.h"
#include "NetworkCardModel.h"
#include "NetworkInterfaceSource.h"
#include "NetworkMonitorStore.h"
#include "NetworkPathMonitor.h"
#include "DesktopClipboard.h"
#include "Scheduler.h"
#include "ShelfPanelModel.h"

#include "ScreenshotSupport.h"

#include <QApplication>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

using namespace std::chrono_literals;
using namespace ScreenshotSupport;

namespace {

class PictureDesktopClipboard : public DesktopClipboard {
public:
    Contents contents() const override { return {m_text, false}; }
    QString text() const override { return m_text; }
    void setText(const QString &text) override
    {
        m_text = text;
        ++m_count;
    }
    void setImage(const QImage &) override
    {
        m_text.clear();
        ++m_count;
    }
    qint64 changeCount() const override { return m_count; }
    bool isMarkedSecret() const override { return false; }
    void copyElsewhere(const QString &text) { setText(text); }

private:
    QString m_text;
    qint64 m_count = 0;
};

class NoChooser : public FileChooser {
public:
    void chooseFiles(const QString &, const QString &, QObject *, FilesCompletion, PanelOpened) override {}
    void chooseSaveFile(const QString &, const QString &, const QString &, QObject *, PathCompletion) override {}
};

class NoRevealer : public FileRevealer {
public:
    void reveal(const QString &) override {}
};

class PictureInterfaces : public NetworkInterfaceSource {
public:
    std::optional<QList<NetworkInterfaceEntry>> read() const override
    {
        NetworkInterfaceEntry link;
        link.name = QStringLiteral("wlp2s0");
        link.isUp = link.isRunning = true;
        link.family = NetworkInterfaceEntry::Family::link;
        link.receivedBytes = received;
        link.sentBytes = sent;
        NetworkInterfaceEntry address = link;
        address.family = NetworkInterfaceEntry::Family::ipv4;
        address.address = QStringLiteral("192.168.1.23");
        return QList<NetworkInterfaceEntry>{link, address};
    }
    quint64 received = 4823000000;
    quint64 sent = 612400000;
};

class PicturePath : public NetworkPathMonitor {
public:
    void start() override {}
    void cancel() override {}
    void deliverConnected(bool wired = false)
    {
        NetworkPath path;
        path.isSatisfied = true;
        path.usesWifi = !wired;
        path.usesWiredEthernet = wired;
        Q_EMIT pathUpdated(path);
    }
};

class PictureEcho : public HttpClient {
public:
    void get(const HttpRequest &, QObject *, Completion completion) override
    {
        HttpResponse response;
        response.statusCode = 200;
        response.body = "203.0.113.42\n";
        completion(response);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = outputFolderArgument(argc, argv, 1, "island-panel-screenshots <output folder>");
    if (!folder)
        return 1;
    const QDir &out = *folder;
    QApplication::setPalette(islandDarkPalette());

    ManualClock clock(QDateTime::currentDateTime().toUTC().addSecs(-3600));
    Scheduler scheduler(clock);
    PictureDesktopClipboard desktopClipboard;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));

    // The network card: connected over Wi-Fi, both addresses known, one sample taken.
    PictureInterfaces interfaces;
    PicturePath path;
    PictureEcho echo;
    NetworkMonitorStore network({scheduler, path, interfaces, echo, QUrl(QStringLiteral("https://echo.invalid/"))});
    network.startMonitoring();
    path.deliverConnected();
    interfaces.received += 6250000;
    interfaces.sent += 410000;
    clock.advance(5s);
    {
        PanelWindow card;
        if (!card.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Network/IslandNetworkCardView.qml")), 420))
            return 1;
        auto *model = card.panel()->property("model").value<NetworkCardModel *>();
        model->setStore(&network);
        model->setDesktopClipboard(desktopClipboard);
        model->setScheduler(scheduler);
        if (!card.save(out, QStringLiteral("network-card.png")))
            return 1;
        model->copyLocalAddress();
        if (!card.save(out, QStringLiteral("network-card-local-copied.png")))
            return 1;
        model->copyPublicAddress();
        if (!card.save(out, QStringLiteral("network-card-public-copied.png")))
            return 1;
    }
    {
        // Over a cable: the wired glyph.
        NetworkMonitorStore wired({scheduler, path, interfaces, echo, QUrl(QStringLiteral("https://echo.invalid/"))});
        wired.startMonitoring();
        path.deliverConnected(true);
        PanelWindow card;
        if (!card.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Network/IslandNetworkCardView.qml")), 420))
            return 1;
        auto *model = card.panel()->property("model").value<NetworkCardModel *>();
        model->setStore(&wired);
        model->setDesktopClipboard(desktopClipboard);
        model->setScheduler(scheduler);
        if (!card.save(out, QStringLiteral("network-card-wired.png")))
            return 1;
        path.deliverConnected();
    }
    {
        NetworkMonitorStore checking({scheduler, path, interfaces, echo, QUrl(QStringLiteral("https://echo.invalid/"))});
        PanelWindow card;
        if (!card.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Network/IslandNetworkCardView.qml")), 420))
            return 1;
        card.panel()->property("model").value<NetworkCardModel *>()->setStore(&checking);
        if (!card.save(out, QStringLiteral("network-card-checking.png")))
            return 1;
    }

    // The shelf panel: a few clips, then the file shelf with one file moved away.
    DefaultsStore defaults;
    NoChooser chooser;
    NoRevealer revealer;
    ClipboardShelfStore shelf({defaults, desktopClipboard, scheduler, chooser, revealer, [] { return true; }});
    shelf.setClipboardHistoryEnabled(true);
    const QStringList clips{
        QStringLiteral("https://fenwold.example/releases/brimlet-0.9.2"),
        QStringLiteral("struct Point {\n    double x;\n    double y;\n    double z;\n    double w;\n};"),
        QStringLiteral("Meeting moved to 15:30, room 4B, bring the Q3 numbers"),
        QStringLiteral("Rua Augusta 1420, apartamento 52, São Paulo"),
    };
    for (const QString &clip : clips) {
        desktopClipboard.copyElsewhere(clip);
        clock.advance(7min);
    }
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Documents/Design"));
    const QStringList files{QStringLiteral("Documents/q3-report.pdf"), QStringLiteral("Documents/Design/brand-colours.png"),
                            QStringLiteral("Documents/notes.txt"), QStringLiteral("old-invoice.pdf")};
    for (const QString &file : files) {
        QFile f(dir.filePath(file));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        shelf.addFiles({QUrl::fromLocalFile(dir.filePath(file))});
    }
    shelf.addFiles({QUrl::fromLocalFile(dir.filePath(QStringLiteral("Documents/Design")))});
    QFile::remove(dir.filePath(QStringLiteral("old-invoice.pdf")));

    PanelWindow panel;
    if (!panel.load(engine, QUrl(QStringLiteral("qrc:/qt/qml/Brimlet/Utilities/Clipboard/IslandShelfView.qml")), 560))
        return 1;
    auto *model = panel.panel()->property("model").value<ShelfPanelModel *>();
    model->setStore(&shelf);
    bool ok = panel.save(out, QStringLiteral("shelf-clipboard.png"));
    model->setQuery(QStringLiteral("ROOM"));
    ok = ok && panel.save(out, QStringLiteral("shelf-clipboard-search.png"));
    model->setQuery(QString());
    model->setFilesSelected(true);
    ok = ok && panel.save(out, QStringLiteral("shelf-files.png"));
    model->setDropTargeted(true);
    ok = ok && panel.save(out, QStringLiteral("shelf-files-drop.png"));
    model->setDropTargeted(false);

    ClipboardShelfStore empty({*new DefaultsStore(&app), desktopClipboard, scheduler, chooser, revealer, [] { return true; }});
    model->setStore(&empty);
    model->setFilesSelected(false);
    ok = ok && panel.save(out, QStringLiteral("shelf-empty.png"));
    return ok ? 0 : 1;
}
