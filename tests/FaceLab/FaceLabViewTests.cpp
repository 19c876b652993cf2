#include "FaceLabPageModel.h"
#include "FaceLabRig.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QQuickItem *find(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = find(child, name))
            return found;
    return nullptr;
}

// A fixture photo on a 640 x 480 frame, as a camera would show the person sitting before it.
QImage framedPhoto()
{
    QImage frame(640, 480, QImage::Format_ARGB32);
    frame.fill(QColor(118, 112, 104));
    const QDir folder(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/John_Savage"));
    const QString photo = folder.absoluteFilePath(folder.entryList({u"*.jpg"_s}, QDir::Files, QDir::Name).first());
    QPainter(&frame).drawImage(QRect(215, 120, 210, 210), QImage(photo));
    return frame;
}

// The face lab page as the settings window loads it, over the fake application.
struct FaceLabPageFixture : ::testing::Test {
    void load()
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        window = std::make_unique<QQuickWindow>();
        window->resize(760, 2600);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/FaceLab/FaceLabPage.qml"_s));
        QObject *object = component.createWithInitialProperties(
            {{u"environment"_s, QVariant::fromValue<QObject *>(&env)}});
        ASSERT_TRUE(object) << qPrintable(component.errorString());
        page.reset(qobject_cast<QQuickItem *>(object));
        page->setParentItem(window->contentItem());
        page->setX(20);
        page->setY(20);
        page->setWidth(720);
        window->show();
        model = page->property("model").value<FaceLabPageModel *>();
        ASSERT_TRUE(model);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        page.reset();
        window.reset();
    }
    bool shows(const QString &name) const
    {
        QQuickItem *item = find(page.get(), name);
        return item && item->isVisible();
    }

    DefaultsStore defaults;
    BrimletSettings settings{defaults};
    FakeSettingsEnvironment env{settings};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> page;
    FaceLabPageModel *model = nullptr;
};

} // namespace

TEST_F(FaceLabPageFixture, loadsOverTheApplicationWithItsOwnCameraAndTheLockBanner)
{
    load();
    ASSERT_TRUE(model->controller());
    EXPECT_TRUE(model->controller()->logLines().first().contains(u"Using "_s)
                || model->controller()->logLines().first().contains(u"ArcFace unavailable ("_s));
    EXPECT_TRUE(shows(u"lockBanner"_s));
    EXPECT_FALSE(shows(u"sessionErrorRow"_s));
    EXPECT_FALSE(find(page.get(), u"captureButton"_s)->isEnabled());
    EXPECT_FALSE(find(page.get(), u"identifyButton"_s)->isEnabled());
    EXPECT_FALSE(find(page.get(), u"markGenuine"_s)->isEnabled());
    EXPECT_FALSE(shows(u"chartLoader"_s));

    model->controller()->unlockSession();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shows(u"lockBanner"_s));

    model->toggleCamera();
    QCoreApplication::processEvents();
    EXPECT_EQ(find(page.get(), u"cameraButton"_s)->property("text").toString(), u"Stop"_s);
    // The page going away stops the lab's camera.
    QPointer<FakeCameraSource> source = env.previewSource;
    ASSERT_TRUE(source && source->isSessionRunning());
    page.reset();
    EXPECT_TRUE(!source || !source->isSessionRunning());
}

TEST_F(FaceLabPageFixture, showsTheChartOnceATrialIsRecorded)
{
    load();
    FaceLabController &lab = *model->controller();
    lab.unlockSession();
    lab.log(u"a line"_s);
    model->toggleCamera();
    env.previewSource->publish(framedPhoto());
    // The real pipeline measures on a worker thread.
    ASSERT_TRUE(waitUntil([&] { return !lab.isProcessingFrame() && lab.currentResult(); }, 60000))
        << qPrintable(lab.logLines().join(u'\n'));
    lab.setEnrollName(u"John"_s);
    lab.captureSample();
    lab.recognize();
    lab.recordCalibrationSample(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(u"chartLoader"_s));
    EXPECT_TRUE(find(page.get(), u"markImpostor"_s)->isEnabled());
    EXPECT_TRUE(find(page.get(), u"clearTrials"_s)->isEnabled());
    EXPECT_EQ(find(page.get(), u"matchText"_s)->property("text").toString().left(19), u"Best match: John — "_s);

    // Pictures for review, when asked for.
    const QString folder = qEnvironmentVariable("BRIMLET_FACELAB_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        window->resize(760, int(page->implicitHeight()) + 40);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grabWindow().save(folder + u"/face-lab.png"_s));
    }
}
