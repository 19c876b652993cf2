// Renders the overlay's scan media frame by frame on the offscreen platform and encodes each movie
// as H.264 MPEG-4 with Debian's ffmpeg (apt-get install ffmpeg). Usage:
//   QT_QPA_PLATFORM=offscreen scan-media-generator <resources folder>
// writes unlockstatic.png, unlockanimation.mp4, unsuccessfulunlockanimation.mp4, idleanimation.mp4.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

constexpr int side = 240;
constexpr int fps = 30;
const QColor accent = QColor::fromRgbF(0.2039, 0.6, 1.0);
const QColor success = QColor::fromRgbF(0.2, 0.84, 0.42);
const QColor failure = QColor::fromRgbF(1.0, 0.27, 0.23);

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double easeOut(double t) { return 1 - std::pow(1 - clamp01(t), 3); }
QColor mix(const QColor &a, const QColor &b, double t)
{
    t = clamp01(t);
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Four rounded corner brackets around the face: the frame of a scan.
void drawBrackets(QPainter &p, const QRectF &box, const QColor &color, double width)
{
    const double arm = box.width() * 0.22;
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const double r = arm * 0.45;
    const QPointF corners[4] = {box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    const QPointF dirs[4][2] = {{{1, 0}, {0, 1}}, {{-1, 0}, {0, 1}}, {{-1, 0}, {0, -1}}, {{1, 0}, {0, -1}}};
    for (int i = 0; i < 4; ++i) {
        const QPointF c = corners[i];
        const QPointF a = dirs[i][0], b = dirs[i][1];
        QPainterPath path(c + a * arm);
        path.lineTo(c + a * r);
        path.quadTo(c, c + b * r);
        path.lineTo(c + b * arm);
        p.drawPath(path);
    }
}

// A simple face: the outline of a head, two eyes and a mouth.
void drawFace(QPainter &p, const QPointF &centre, double scale, const QColor &color, double mouthCurve)
{
    QPen pen(color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 52 * scale, 62 * scale);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre + QPointF(-19, -12) * scale, 5 * scale, 6 * scale);
    p.drawEllipse(centre + QPointF(19, -12) * scale, 5 * scale, 6 * scale);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath mouth(centre + QPointF(-18, 24) * scale);
    mouth.quadTo(centre + QPointF(0, 24 + mouthCurve * 14) * scale, centre + QPointF(18, 24) * scale);
    p.drawPath(mouth);
}

void drawScanLine(QPainter &p, const QRectF &box, double t, const QColor &color)
{
    const double y = box.top() + box.height() * clamp01(t);
    QLinearGradient glow(0, y - 26, 0, y);
    glow.setColorAt(0, QColor(color.red(), color.green(), color.blue(), 0));
    glow.setColorAt(1, QColor(color.red(), color.green(), color.blue(), 90));
    p.fillRect(QRectF(box.left() + 8, y - 26, box.width() - 16, 26), glow);
    p.setPen(QPen(color, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(box.left() + 8, y), QPointF(box.right() - 8, y));
}

// A stroke drawn along a path up to the fraction t of its length.
void drawPartialPath(QPainter &p, const QPainterPath &path, double t, const QPen &pen)
{
    const int steps = 60;
    const int shown = int(std::round(steps * clamp01(t)));
    if (shown == 0)
        return;
    QPainterPath partial(path.pointAtPercent(0));
    for (int i = 1; i <= shown; ++i)
        partial.lineTo(path.pointAtPercent(double(i) / steps));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(partial);
}

const QRectF scanBox(40, 40, 160, 160);
const QPointF faceCentre(120, 122);
const QColor dimWhite = QColor::fromRgbF(1, 1, 1, 0.55);

QImage blank()
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

QImage stillFrame()
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawBrackets(p, scanBox, QColor::fromRgbF(1, 1, 1, 0.85), 6);
    drawFace(p, faceCentre, 1.0, dimWhite, 0.0);
    return image;
}

// Scan sweep, then the brackets close in green and a check mark is drawn over the face.
QImage successFrame(double t)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double sweep = t / 0.45;
    const double settle = (t - 0.45) / 0.25;
    const double check = (t - 0.6) / 0.3;
    const QColor bracket = mix(QColor::fromRgbF(1, 1, 1, 0.85), success, settle);
    const double shrink = 10 * easeOut(settle);
    drawBrackets(p, scanBox.adjusted(shrink, shrink, -shrink, -shrink), bracket, 6);
    drawFace(p, faceCentre, 1.0, mix(dimWhite, QColor::fromRgbF(1, 1, 1, 0.0), settle), easeOut(settle));
    if (sweep < 1)
        drawScanLine(p, scanBox, easeOut(sweep), accent);
    QPainterPath mark(QPointF(84, 124));
    mark.lineTo(QPointF(110, 150));
    mark.lineTo(QPointF(158, 96));
    drawPartialPath(p, mark, easeOut(check), QPen(success, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return image;
}

// Scan sweep, then the brackets turn red and shake, and a cross is drawn over the face.
QImage failureFrame(double t)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double sweep = t / 0.45;
    const double turn = (t - 0.45) / 0.2;
    const double shakeT = clamp01((t - 0.45) / 0.35);
    const double shake = std::sin(shakeT * 5 * std::numbers::pi) * 10 * (1 - shakeT);
    const double cross = (t - 0.65) / 0.3;
    p.translate(shake, 0);
    drawBrackets(p, scanBox, mix(QColor::fromRgbF(1, 1, 1, 0.85), failure, turn), 6);
    drawFace(p, faceCentre, 1.0, mix(dimWhite, QColor::fromRgbF(1, 1, 1, 0.0), turn), -easeOut(turn));
    if (sweep < 1)
        drawScanLine(p, scanBox, easeOut(sweep), accent);
    const QPen pen(failure, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath first(QPointF(92, 94));
    first.lineTo(QPointF(148, 150));
    QPainterPath second(QPointF(148, 94));
    second.lineTo(QPointF(92, 150));
    drawPartialPath(p, first, easeOut(cross * 2), pen);
    drawPartialPath(p, second, easeOut(cross * 2 - 1), pen);
    return image;
}

// The waiting motif: the scan line travels down and up over the face, brackets breathing.
QImage idleFrame(double t)
{
    QImage image = blank();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double phase = std::fmod(t, 1.0);
    const double breathe = 0.7 + 0.3 * std::cos(phase * 2 * std::numbers::pi);
    drawBrackets(p, scanBox, QColor::fromRgbF(1, 1, 1, breathe), 6);
    drawFace(p, faceCentre, 1.0, dimWhite, 0.0);
    const double y = phase < 0.5 ? phase * 2 : 2 - phase * 2;
    drawScanLine(p, scanBox, 0.5 - 0.5 * std::cos(y * std::numbers::pi), accent);
    return image;
}

bool encode(const QString &name, double seconds, const std::function<QImage(double)> &frame, const QString &outDir)
{
    QTemporaryDir frames;
    const int count = int(std::round(seconds * fps));
    for (int i = 0; i < count; ++i) {
        // The last frame is the end state: it stays on screen after the movie has played.
        const double t = count > 1 ? double(i) / (count - 1) : 1.0;
        if (!frame(t).save(frames.filePath(QStringLiteral("f%1.png").arg(i, 4, 10, QLatin1Char('0')))))
            return false;
    }
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-framerate"),
                  QString::number(fps), QStringLiteral("-i"), frames.filePath(QStringLiteral("f%04d.png")),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                  QStringLiteral("-profile:v"), QStringLiteral("main"), QStringLiteral("-crf"), QStringLiteral("26"),
                  QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-an"),
                  QDir(outDir).filePath(name + QStringLiteral(".mp4"))});
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed for %s (is the ffmpeg package installed?)\n", qPrintable(name));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: scan-media-generator <resources folder>\n");
        return 1;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(outDir);
    if (!stillFrame().save(QDir(outDir).filePath(QStringLiteral("unlockstatic.png"))))
        return 1;
    const bool ok = encode(QStringLiteral("unlockanimation"), 1.4, successFrame, outDir)
                    && encode(QStringLiteral("unsuccessfulunlockanimation"), 1.6, failureFrame, outDir)
                    && encode(QStringLiteral("idleanimation"), 2.0, idleFrame, outDir);
    return ok ? 0 : 1;
}
