#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

// screen-grab <file.png>: the primary screen of $DISPLAY as it is now, every window included.
int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen-grab <file.png>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "screen-grab: no screen\n");
        return 1;
    }
    if (!screen->grabWindow(0).toImage().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "screen-grab: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
