#include "OwnerPasswordPrompt.h"
#include "PamOwnerAuthenticator.h"
#include "TestWait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

using Outcome = PamConversation::Outcome;

// Answers each check from a script and notes what it was asked.
struct ScriptedCheck {
    std::mutex mutex;
    QList<PamConversation::Result> answers;
    QStringList passwords;
    QStringList users;

    PamOwnerAuthenticator::PasswordCheck function()
    {
        return [this](const QString &user, const SecretBuffer &password) {
            std::lock_guard lock(mutex);
            users.append(user);
            passwords.append(QString::fromUtf8(password.view().data(), qsizetype(password.size())));
            return answers.isEmpty() ? PamConversation::Result{Outcome::rejected, {}} : answers.takeFirst();
        };
    }
    int count()
    {
        std::lock_guard lock(mutex);
        return int(passwords.size());
    }
};

OwnerPasswordPrompt *openPrompt()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *prompt = qobject_cast<OwnerPasswordPrompt *>(widget); prompt && prompt->isVisible())
            return prompt;
    }
    return nullptr;
}

void type(OwnerPasswordPrompt *prompt, const QString &password)
{
    prompt->findChild<QLineEdit *>("password")->setText(password);
    prompt->findChild<QPushButton *>("unlock")->click();
}

} // namespace

TEST(PamOwnerAuthenticator, mapsThePromptAndTheChecksToOneReply)
{
    enum class Action { right, wrong, unavailable, cancel };
    struct Row {
        const char *tag;
        QList<Action> actions;
        bool success;
        std::optional<OwnerAuthenticationError> error;
    };
    const Row rows[] = {
        {"right password", {Action::right}, true, std::nullopt},
        {"wrong, then right", {Action::wrong, Action::right}, true, std::nullopt},
        {"three wrong passwords", {Action::wrong, Action::wrong, Action::wrong}, false, OwnerAuthenticationError::failed()},
        {"cancelled", {Action::cancel}, false, OwnerAuthenticationError::userCancelled()},
        {"wrong, then cancelled", {Action::wrong, Action::cancel}, false, OwnerAuthenticationError::userCancelled()},
        {"no way to check", {Action::unavailable}, false,
         OwnerAuthenticationError::unavailable("Authentication service cannot retrieve authentication info")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        ScriptedCheck check;
        PamOwnerAuthenticator authenticator(check.function(), nullptr);
        QObject context;
        QList<OwnerAuthenticationReply> replies;
        authenticator.authenticate("Unlock your enrolled faces", &context,
                                   [&](OwnerAuthenticationReply reply) { replies.append(reply); });

        for (const Action action : row.actions) {
            OwnerPasswordPrompt *prompt = openPrompt();
            ASSERT_TRUE(prompt);
            if (action == Action::cancel) {
                prompt->findChild<QPushButton *>("cancel")->click();
                break;
            }
            {
                std::lock_guard lock(check.mutex);
                check.answers.append(action == Action::right ? PamConversation::Result{Outcome::accepted, {}}
                                     : action == Action::wrong
                                         ? PamConversation::Result{Outcome::rejected, "Authentication failure"}
                                         : PamConversation::Result{Outcome::unavailable,
                                                                   "Authentication service cannot retrieve authentication info"});
            }
            const int before = check.count();
            type(prompt, action == Action::right ? "right horse" : "wrong horse");
            EXPECT_TRUE(prompt->findChild<QLineEdit *>("password")->text().isEmpty()) << "the field is cleared at once";
            // The check runs on a real worker thread.
            ASSERT_TRUE(waitUntil([&] { return check.count() > before && (!replies.isEmpty() ||
                                        prompt->findChild<QPushButton *>("unlock")->isEnabled()); }));
            if (replies.isEmpty() && action == Action::wrong) {
                auto *message = prompt->findChild<QLabel *>("message");
                EXPECT_EQ(message->text(), "Incorrect password. Try again.");
                QCoreApplication::processEvents();
                // The whole sentence shows, not its first words.
                EXPECT_GE(message->width(), message->minimumSizeHint().width());
                EXPECT_LE(message->heightForWidth(message->width()), message->height());
            }
        }

        ASSERT_TRUE(waitUntil([&] { return !replies.isEmpty(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(replies.size(), 1);
        EXPECT_EQ(replies[0].success, row.success);
        EXPECT_EQ(replies[0].error, row.error);
        EXPECT_FALSE(openPrompt()) << "the window goes with the reply";
        for (const QString &user : check.users)
            EXPECT_FALSE(user.isEmpty());
        if (replies[0].error) {
            EXPECT_FALSE(replies[0].error->description.contains("horse"));
        }
    }
}

// A caller that goes (a setup flow left with Back) takes its window along, and gets no reply.
TEST(PamOwnerAuthenticator, aContextThatGoesClosesItsWindowWithoutAReply)
{
    ScriptedCheck check;
    PamOwnerAuthenticator authenticator(check.function(), nullptr);
    auto context = std::make_unique<QObject>();
    int replies = 0;
    authenticator.authenticate("reason", context.get(), [&](OwnerAuthenticationReply) { ++replies; });
    ASSERT_TRUE(openPrompt());
    context.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(openPrompt());
    EXPECT_EQ(replies, 0);
}

// Windows never pile up: a second request while the first window asks cancels the first, and
// answering the second leaves no window on screen.
TEST(PamOwnerAuthenticator, oneWindowAtATime)
{
    ScriptedCheck check;
    check.answers.append({Outcome::accepted, {}});
    PamOwnerAuthenticator authenticator(check.function(), nullptr);
    QObject first;
    QObject second;
    QList<std::pair<int, OwnerAuthenticationReply>> replies;
    authenticator.authenticate("Set up Brimlet", &first, [&](OwnerAuthenticationReply reply) { replies.append({1, reply}); });
    OwnerPasswordPrompt *firstPrompt = openPrompt();
    ASSERT_TRUE(firstPrompt);
    authenticator.authenticate("Set up Brimlet", &second, [&](OwnerAuthenticationReply reply) { replies.append({2, reply}); });
    QCoreApplication::processEvents();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies[0].first, 1);
    EXPECT_EQ(replies[0].second.error, OwnerAuthenticationError::userCancelled());
    int shown = 0;
    for (QWidget *widget : QApplication::topLevelWidgets())
        shown += qobject_cast<OwnerPasswordPrompt *>(widget) && widget->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);

    type(openPrompt(), "right horse");
    ASSERT_TRUE(waitUntil([&] { return replies.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(replies[1].first, 2);
    EXPECT_TRUE(replies[1].second.success);
    EXPECT_FALSE(openPrompt()) << "no window is left on screen";
}
