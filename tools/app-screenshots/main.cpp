#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>

#include <cstdio>

namespace {

// A plain desktop wallpaper below everything, so the notch and the menu are seen as on a desktop.
class Wallpaper : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(0x4b, 0x6c, 0xb7));
        gradient.setColorAt(1, QColor(0x18, 0x28, 0x48));
        painter.fillRect(QRect(QPoint(0, 0), size()), gradient);
    }
};

} // namespace

// screen-grab <file.png>: saves the primary screen of $DISPLAY, every window included.
// screen-grab --wallpaper: shows a desktop wallpaper until ended.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen-grab <file.png> | --wallpaper\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screen-grab: no screen\n");
        return 1;
    }
    if (QByteArray(argv[1]) == "--wallpaper") {
        Wallpaper wallpaper;
        wallpaper.setFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        wallpaper.setGeometry(screen->geometry());
        wallpaper.show();
        return app.exec();
    }
    if (!screen->grabWindow(0).toImage().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "screen-grab: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
