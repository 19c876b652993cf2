#include "FileChooser.h"
#include "FileChooserPortalStandIn.h"

#include <QApplication>
#include <QScreen>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using namespace FileChooserPortalStandIn;

void setPortalResponse(uint code)
{
    control(u"SetResponse"_s, {code});
}

std::optional<QString> savedPath(FileChooser &chooser, const QString &proposed)
{
    std::optional<QString> answer;
    QObject context;
    chooser.chooseSaveFile(u"Save screenshot"_s, proposed, u"PNG image (*.png)"_s, &context,
                           [&answer](const QString &path) { answer = path; });
    if (!QTest::qWaitFor([&answer] { return answer.has_value(); }, 15000))
        return std::nullopt;
    return answer;
}

} // namespace

TEST(FileChooserFilter, isSplitIntoItsNameAndPatterns)
{
    EXPECT_EQ(XdgDesktopFileChooser::portalFilter(u"PNG image (*.png)"_s), qMakePair(u"PNG image"_s, QStringList{u"*.png"_s}));
    EXPECT_EQ(XdgDesktopFileChooser::portalFilter(u"Images (*.png *.jpg)"_s),
              qMakePair(u"Images"_s, QStringList{u"*.png"_s, u"*.jpg"_s}));
    EXPECT_EQ(XdgDesktopFileChooser::portalFilter(u"Anything"_s), qMakePair(u"Anything"_s, QStringList{}));
}

// The desktop's own file chooser where the portal serves one: the save panel is its dialog,
// proposed in the folder and under the name given, with the PNG filter; a cancel is an empty path.
TEST(FileChooserPortal, theSavePanelIsTheDesktopsDialog)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_FILE_CHOOSER_PORTAL"))
        GTEST_SKIP() << "runs on the private bus of its script, with the file chooser portal";
    QTemporaryDir pictures;
    const QString proposed = pictures.filePath(u"Screenshot 2025-01-31T14-05-09Z.png"_s);
    XdgDesktopFileChooser chooser;
    EXPECT_EQ(savedPath(chooser, proposed), std::optional(proposed));
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QFileDialog *>(widget) && widget->isVisible()) << "no panel of Qt's own";
    const QList<QJsonObject> calls = portalCalls();
    ASSERT_EQ(calls.size(), 1);
    const QJsonObject options = calls[0][u"options"_s].toObject();
    EXPECT_EQ(calls[0][u"method"_s].toString(), u"SaveFile"_s);
    EXPECT_EQ(calls[0][u"title"_s].toString(), u"Save screenshot"_s);
    EXPECT_EQ(options[u"current_name"_s].toString(), u"Screenshot 2025-01-31T14-05-09Z.png"_s);
    EXPECT_EQ(options[u"current_folder"_s].toString(), QDir(pictures.path()).absolutePath());
    EXPECT_EQ(QJsonDocument(options[u"filters"_s].toArray()).toJson(QJsonDocument::Compact),
              R"([["PNG image",[[0,"*.png"]]]])");
    EXPECT_TRUE(options[u"modal"_s].toBool());

    setPortalResponse(1);
    EXPECT_EQ(savedPath(chooser, proposed), std::optional(QString())) << "cancelled in the dialog";
    setPortalResponse(0);
}

// The desktop places its dialog itself: whoever might cover it steps aside once the portal took
// the request, and comes back once the dialog answered (picked or cancelled), after the answer;
// also when the answer is handled before the call's reply (a reply that came in before Qt watched
// for it is handled after the signals behind it).
TEST(FileChooserPortal, theIslandStepsAsideWhileTheDesktopsDialogIsOpen)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_FILE_CHOOSER_PORTAL"))
        GTEST_SKIP() << "runs on the private bus of its script, with the file chooser portal";
    QTemporaryDir pictures;
    XdgDesktopFileChooser chooser;
    QStringList events;
    recordStepsAside(chooser, events);
    const struct {
        uint code;
        bool answerFirst;
    } cases[] = {{0, false}, {1, false}, {0, true}, {1, true}};
    for (const auto &[code, answerFirst] : cases) {
        SCOPED_TRACE(testing::Message() << "code " << code << (answerFirst ? ", answered before the reply" : ""));
        events.clear();
        setPortalResponse(code);
        control(u"SetAnswerFirst"_s, {answerFirst});
        std::optional<QString> answer;
        QObject context;
        chooser.chooseSaveFile(u"Save screenshot"_s, pictures.filePath(u"shot.png"_s), u"PNG image (*.png)"_s,
                               &context, [&](const QString &path) {
                                   answer = path;
                                   events.append(u"answer"_s);
                               });
        EXPECT_TRUE(events.isEmpty()) << "asked before the portal took the request";
        ASSERT_TRUE(QTest::qWaitFor([&events] { return events.contains(u"back"_s); }, 15000)) << qPrintable(events.join(u' '));
        EXPECT_EQ(events, (QStringList{u"aside"_s, u"answer"_s, u"back"_s}));
        EXPECT_EQ(answer->isEmpty(), code != 0);
    }
    setPortalResponse(0);
    control(u"SetAnswerFirst"_s, {false});

    // An answer nobody waits for any more still brings the island back.
    events.clear();
    auto gone = std::make_unique<QObject>();
    chooser.chooseFiles(u"Add files to shelf"_s, u"Add to Shelf"_s, gone.get(), [&events](const QList<QUrl> &) {
        events.append(u"answer"_s);
    }, [&gone] { gone.reset(); });
    ASSERT_TRUE(QTest::qWaitFor([&events] { return events.contains(u"back"_s); }, 15000)) << qPrintable(events.join(u' '));
    EXPECT_EQ(events, (QStringList{u"aside"_s, u"back"_s}));

    // A portal slow to take a request: one whose caller went meanwhile is closed as it is taken, so
    // its dialog never stays; nothing steps aside, nothing answers.
    events.clear();
    const qsizetype callsBefore = portalCalls().size();
    control(u"SetStalled"_s, {true});
    gone = std::make_unique<QObject>();
    chooser.chooseFiles(u"Add files to shelf"_s, u"Add to Shelf"_s, gone.get(), [&events](const QList<QUrl> &) {
        events.append(u"answer"_s);
    });
    ASSERT_TRUE(QTest::qWaitFor([callsBefore] { return portalCalls().size() > callsBefore; }, 15000));
    gone.reset();
    control(u"Release"_s);
    const auto closed = [] { return !portalCalls().isEmpty() && portalCalls().last()[u"method"_s].toString() == u"Close"_s; };
    ASSERT_TRUE(QTest::qWaitFor(closed, 15000));
    control(u"Answer"_s);
    control(u"SetStalled"_s, {false});
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.isEmpty()) << qPrintable(events.join(u' '));
}

// The open panel asks for several files under the caller's button title, starting in the home
// folder as Qt's panel does, not in whatever folder the bus started the chooser in.
TEST(FileChooserPortal, theOpenPanelStartsAtHome)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_FILE_CHOOSER_PORTAL"))
        GTEST_SKIP() << "runs on the private bus of its script, with the file chooser portal";
    XdgDesktopFileChooser chooser;
    std::optional<QList<QUrl>> answer;
    QObject context;
    chooser.chooseFiles(u"Add files to shelf"_s, u"Add to Shelf"_s, &context,
                        [&answer](const QList<QUrl> &chosen) { answer = chosen; });
    ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 15000));
    const QList<QJsonObject> calls = portalCalls();
    ASSERT_FALSE(calls.isEmpty());
    const QJsonObject options = calls.last()[u"options"_s].toObject();
    EXPECT_EQ(calls.last()[u"method"_s].toString(), u"OpenFile"_s);
    EXPECT_EQ(options[u"accept_label"_s].toString(), u"Add to Shelf"_s);
    EXPECT_TRUE(options[u"multiple"_s].toBool());
    EXPECT_EQ(options[u"current_folder"_s].toString(), QDir::homePath());
}

// Without a file chooser on the bus, Qt's panel asks instead.
TEST(FileChooserNoPortal, qtsPanelAsks)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_FILE_CHOOSER_ABSENT"))
        GTEST_SKIP() << "runs on the private bus of its script, without a portal";
    QTemporaryDir pictures;
    XdgDesktopFileChooser chooser;
    // Qt's panel opens clear of the island by itself: nothing steps aside for it.
    int stepsAside = 0;
    chooser.stepAsideForDesktopDialog = [&stepsAside] {
        ++stepsAside;
        return std::function<void()>();
    };
    std::optional<QString> answer;
    QObject context;
    chooser.chooseSaveFile(u"Save screenshot"_s, pictures.filePath(u"shot.png"_s), u"PNG image (*.png)"_s, &context,
                           [&answer](const QString &path) { answer = path; });
    QFileDialog *panel = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&panel] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                    panel = dialog;
            return panel != nullptr;
        },
        15000));
    EXPECT_EQ(panel->windowTitle(), u"Save screenshot"_s);
    EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
    panel->reject();
    ASSERT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 15000));
    EXPECT_EQ(*answer, QString());
    EXPECT_EQ(stepsAside, 0);
}

// Without a file chooser on the bus, Qt's open and save panels still open clear of the island
// (here across the top of the screen, where a centred panel would lie under it).
TEST(FileChooserNoPortal, qtsPanelsOpenClearOfTheIsland)
{
    if (!qEnvironmentVariableIsSet("BRIMLET_FILE_CHOOSER_ABSENT"))
        GTEST_SKIP() << "runs on the private bus of its script, without a portal";
    const QRect screen = QApplication::primaryScreen()->availableGeometry();
    // Deep enough to reach where Qt centres a panel of its own.
    const QRect island(screen.x() + screen.width() / 4, screen.y(), screen.width() / 2, screen.height() * 3 / 8);
    QTemporaryDir pictures;
    XdgDesktopFileChooser chooser;
    chooser.keepClearOf = [island] { return std::optional<QRect>(island); };
    const std::function<void(QObject &, bool &)> asks[] = {
        [&](QObject &context, bool &answered) {
            chooser.chooseFiles(u"Add files to shelf"_s, u"Add to Shelf"_s, &context,
                                [&answered](const QList<QUrl> &) { answered = true; });
        },
        [&](QObject &context, bool &answered) {
            chooser.chooseSaveFile(u"Save screenshot"_s, pictures.filePath(u"shot.png"_s), u"PNG image (*.png)"_s,
                                   &context, [&answered](const QString &) { answered = true; });
        },
    };
    for (const auto &ask : asks) {
        QObject context;
        bool answered = false;
        ask(context, answered);
        QFileDialog *panel = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&panel] {
                for (QWidget *widget : QApplication::topLevelWidgets())
                    if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
                        panel = dialog;
                return panel != nullptr;
            },
            15000));
        SCOPED_TRACE(panel->windowTitle().toStdString());
        ASSERT_LE(panel->height(), screen.height() - island.height() - 16) << "room below the island";
        EXPECT_FALSE(panel->frameGeometry().intersects(island));
        EXPECT_GT(panel->geometry().top(), island.bottom());
        panel->reject();
        ASSERT_TRUE(QTest::qWaitFor([&answered] { return answered; }, 15000));
    }
}
