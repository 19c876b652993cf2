#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>

namespace {

const QString faces = QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/");

struct EvalRun {
    int exitCode = -1;
    QList<QJsonObject> lines;
    long peakKilobytes = 0;  // the largest resident size of any child run so far
};

EvalRun faceEval(const QStringList &images)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(FACE_EVAL_PROGRAM), images);
    EXPECT_TRUE(process.waitForFinished(120000)) << qPrintable(process.errorString());
    EvalRun run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            run.lines.append(QJsonDocument::fromJson(line).object());
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    return run;
}

} // namespace

// A 48-megapixel camera photo is read at a reduced size (its full-size picture alone would take
// 192 MB), and images that cannot be read are reported in their place while the rest go on.
TEST(FaceEvalTool, readsA48MegapixelPhotoAndReportsUnreadableImagesInPlace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString fixture = faces + QStringLiteral("John_Salley/000179_02159509.jpg");

    const QString large = folder.filePath(QStringLiteral("large.jpg"));
    {
        QImage photo(8000, 6000, QImage::Format_RGB888);
        photo.fill(QColor(128, 128, 128));
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(2800, 1800, 2400, 2400), QImage(fixture));
        painter.end();
        ASSERT_TRUE(photo.save(large, "JPEG", 90));
    }
    malloc_trim(0);  // hand the picture's memory back before the tool is forked from this process
    const QString broken = folder.filePath(QStringLiteral("broken.jpg"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xff\xd8\xff\xe0 not a picture");
    }
    const QString missing = folder.filePath(QStringLiteral("missing.png"));

    // The memory the tool needs for a small photo: what it holds besides the picture. Measured
    // after the large photo was made, as a child's peak includes this process's size at the fork.
    const EvalRun small = faceEval({fixture});
    ASSERT_EQ(small.exitCode, 0);
    ASSERT_EQ(small.lines.size(), 1);
    EXPECT_EQ(small.lines[0][QStringLiteral("faces")].toArray().size(), 1);

    const EvalRun run = faceEval({broken, large, missing, fixture});
    EXPECT_EQ(run.exitCode, 1) << "some images could not be read";
    ASSERT_EQ(run.lines.size(), 4);
    const QString order[] = {broken, large, missing, fixture};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(order[i].toStdString());
        EXPECT_EQ(run.lines[i][QStringLiteral("image")].toString(), order[i]);
        const bool readable = order[i] == large || order[i] == fixture;
        EXPECT_EQ(run.lines[i].contains(QStringLiteral("error")), !readable);
        EXPECT_EQ(run.lines[i].contains(QStringLiteral("faces")), readable);
    }

    // The large photo framed at 640 x 480: its face is 192 pixels wide, in the middle.
    const QJsonArray found = run.lines[1][QStringLiteral("faces")].toArray();
    ASSERT_EQ(found.size(), 1);
    const QJsonArray box = found[0][QStringLiteral("box")].toArray();
    ASSERT_EQ(box.size(), 4);
    EXPECT_NEAR(box[0].toDouble() + box[2].toDouble() / 2, 320, 20);
    EXPECT_NEAR(box[2].toDouble(), 0.79 * 192, 20);
    // Decoded whole, the picture (192 MB) would raise the peak by about 70 MB even though the tool
    // loads its larger landmark model only after the picture is gone; read scaled it adds nothing.
    EXPECT_LT(run.peakKilobytes - small.peakKilobytes, 16 * 1024)
        << "peak " << run.peakKilobytes << " kB against " << small.peakKilobytes << " kB for a small photo";
}
