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
#include <QTest>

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
QImage framedPhoto(const QString &person, int index)
{
    QImage frame(640, 480, QImage::Format_ARGB32);
    frame.fill(QColor(118, 112, 104));
    const QDir folder(QStringLiteral(BRIMLET_TEST_FIXTURES "/faces/") + person);
    const QString photo = folder.absoluteFilePath(folder.entryList({u"*.jpg"_s}, QDir::Files, QDir::Name).at(index));
    QPainter(&frame).drawImage(QRect(215, 120, 210, 210), QImage(photo));
    return frame;
}

// The face lab page as the settings window loads it, over the fake application.
struct FaceLabPageFixture : ::testing::Test {
    void load()
    {
        engine.addImportPath(u"qrc:/qt/qml"_s);
        window = std::make_unique<QQuickWindow>();
        // As wide as the settings window's page column.
        window->resize(500, 2800);
        QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/FaceLab/FaceLabPage.qml"_s));
        QObject *object = component.createWithInitialProperties(
            {{u"environment"_s, QVariant::fromValue<QObject *>(&env)}});
        ASSERT_TRUE(object) << qPrintable(component.errorString());
        page.reset(qobject_cast<QQuickItem *>(object));
        page->setParentItem(window->contentItem());
        page->setX(16);
        page->setY(16);
        page->setWidth(468);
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
    // The real pipeline measures each photo on a worker thread.
    const auto show = [&](const QString &person, int index) {
        lab.stop();
        model->toggleCamera();
        env.previewSource->publish(framedPhoto(person, index));
        return waitUntil([&] { return !lab.isProcessingFrame() && lab.currentResult(); }, 60000);
    };
    ASSERT_TRUE(show(u"John_Savage"_s, 0)) << qPrintable(lab.logLines().join(u'\n'));
    lab.setEnrollName(u"John"_s);
    lab.captureSample();
    ASSERT_TRUE(show(u"John_Schneider"_s, 0));
    lab.recognize();
    lab.recordCalibrationSample(false);
    ASSERT_TRUE(show(u"John_Savage"_s, 1));
    lab.recognize();
    lab.recordCalibrationSample(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shows(u"chartLoader"_s));
    EXPECT_TRUE(find(page.get(), u"markImpostor"_s)->isEnabled());
    EXPECT_TRUE(find(page.get(), u"clearTrials"_s)->isEnabled());
    EXPECT_TRUE(shows(u"useSuggestion"_s));
    EXPECT_TRUE(find(page.get(), u"matchText"_s)->property("text").toString().contains(u"John — centroid "_s));
    // The right-most controls stay inside the column the page is given.
    for (const QString &name : {u"startOnboarding"_s, u"cameraButton"_s, u"clearTrials"_s, u"identityDeleteButton"_s,
                               u"thresholdSlider"_s}) {
        SCOPED_TRACE(name.toStdString());
        QQuickItem *item = find(page.get(), name);
        ASSERT_TRUE(item);
        EXPECT_LE(item->mapToItem(page.get(), QPointF(item->width(), 0)).x(), 468.5);
    }

    // Pictures for review, when asked for.
    const QString folder = qEnvironmentVariable("BRIMLET_FACELAB_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        // The chart draws its series on its own update pass: let it run before the picture.
        waitUntil([] { return false; }, 300);
        const int height = int(page->implicitHeight()) + 32;
        ASSERT_LE(height, window->height());
        EXPECT_TRUE(window->grabWindow().copy(0, 0, 500, height).save(folder + u"/face-lab.png"_s));
    }
}

TEST_F(FaceLabPageFixture, theSettingsTabShowsItsLoadingStateThenTheLab)
{
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/SettingsWindow/LazyFaceLabPage.qml"_s));
    std::unique_ptr<QObject> host(
        component.createWithInitialProperties({{u"environment"_s, QVariant::fromValue<QObject *>(&env)}}));
    ASSERT_TRUE(host) << qPrintable(component.errorString());
    // Nothing is made before the loading state has had its turn.
    EXPECT_FALSE(host->property("faceLab").value<QObject *>());
    EXPECT_FALSE(env.previewSource);
    ASSERT_TRUE(waitUntil([&] { return host->property("faceLab").value<QObject *>() != nullptr; }, 30000));
    auto *lab = host->property("faceLab").value<QQuickItem *>()->property("model").value<FaceLabPageModel *>();
    ASSERT_TRUE(lab && lab->controller());
    lab->toggleCamera();
    QPointer<FakeCameraSource> source = env.previewSource;
    ASSERT_TRUE(source && source->isSessionRunning());
    // Leaving the tab drops the lab and with it its camera.
    host.reset();
    EXPECT_TRUE(!source || !source->isSessionRunning());
}

// The lab's page over a rig's controller, whose frames the test measures: a switch pressed while
// frames arrive is switched at the release, and an identity opened to its samples stays open.
TEST(FaceLabPageOverFrames, pressesAndOpenedRowsSurviveTheFramesArrivingMeanwhile)
{
    FaceLabRig rig;
    rig.unlockSession();
    rig.env.enrol({identityWith(u"Ada"_s, unitVector({1})), identityWith(u"Grace"_s, unitVector({0, 1}))});
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&engine, QUrl(u"qrc:/qt/qml/Brimlet/FaceLab/FaceLabPage.qml"_s));
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"environment"_s, QVariant::fromValue<QObject *>(nullptr)}})));
    ASSERT_TRUE(page) << qPrintable(component.errorString());
    auto *model = page->property("model").value<FaceLabPageModel *>();
    ASSERT_TRUE(model);
    model->adopt(rig.controller.get(), &rig.env);
    QQuickWindow window;
    window.resize(500, 2800);
    page->setParentItem(window.contentItem());
    page->setWidth(468);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    rig.startCamera();
    rig.measureOneFrame();
    window.grabWindow();

    const auto centre = [](QQuickItem *item) { return item->mapToScene({item->width() / 2, item->height() / 2}).toPoint(); };
    QQuickItem *cueSwitch = find(page.get(), u"cueSwitch"_s);
    ASSERT_TRUE(cueSwitch);
    QTest::mousePress(&window, Qt::LeftButton, {}, centre(cueSwitch));
    rig.measurement.deviceOverlap = 0.7;
    rig.measureOneFrame();
    QTest::mouseRelease(&window, Qt::LeftButton, {}, centre(cueSwitch));
    QCoreApplication::processEvents();
    EXPECT_EQ(qsizetype(rig.controller->enabledLivenessCues().size()), LivenessCues::allCases().size() - 1)
        << "the press on the switch was lost";

    QQuickItem *disclosure = find(page.get(), u"disclosure"_s);
    ASSERT_TRUE(disclosure);
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre(disclosure));
    QCoreApplication::processEvents();
    QQuickItem *row = disclosure->parentItem()->parentItem();
    ASSERT_TRUE(row->property("expanded").toBool());
    rig.measurement.deviceOverlap = 0.1;
    rig.measureOneFrame();
    model->setThreshold(0.4);
    QCoreApplication::processEvents();
    EXPECT_TRUE(find(page.get(), u"disclosure"_s)->parentItem()->parentItem()->property("expanded").toBool());
    page.reset();
}
