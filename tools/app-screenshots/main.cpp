#include "ScreenshotSupport.h"

#include <QGuiApplication>
#include <QImage>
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
        ScreenshotSupport::paintDesktopBackdrop(painter, QRect(QPoint(0, 0), size()));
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
