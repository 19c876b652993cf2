// clipboard-owner [--secret] TEXT: owns the X clipboard with TEXT as plain text (marked secret the
// way password managers mark it when --secret is given), prints "ready", and keeps serving it
// until its standard input closes. Stands for another application in the clipboard tests.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool secret = args.removeAll(QStringLiteral("--secret")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: clipboard-owner [--secret] TEXT\n");
        return 1;
    }
    auto *data = new QMimeData;
    data->setText(args.first());
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
