#include "SecretBuffer.h"

#include <gtest/gtest.h>

TEST(SecretBuffer, movesLeaveNothingBehindAndClonesAreExplicit)
{
    SecretBuffer first("hunter2", 7);
    SecretBuffer second(std::move(first));
    EXPECT_TRUE(first.isEmpty());
    EXPECT_EQ(second.view(), "hunter2");
    SecretBuffer copy = second.clone();
    EXPECT_TRUE(copy.equals(second));
    second.clear();
    EXPECT_TRUE(second.isEmpty());
    EXPECT_EQ(copy.view(), "hunter2");
    EXPECT_FALSE(copy.equals(SecretBuffer("hunter3", 7)));
}

TEST(SecretBuffer, takingATextZeroesTheText)
{
    // A string of its own (not the literal's static data), as typed text is.
    QString password = QStringLiteral("pässwörd");
    password.detach();
    const QChar *characters = password.constData();
    const qsizetype length = password.size();
    SecretBuffer buffer = SecretBuffer::takeUtf8(password);
    EXPECT_EQ(QString::fromUtf8(buffer.view().data(), qsizetype(buffer.size())), QStringLiteral("pässwörd"));
    EXPECT_TRUE(password.isEmpty());
    // The string still owns the block that held the characters, and every one of them is zero.
    ASSERT_EQ(password.constData(), characters);
    ASSERT_GE(password.capacity(), length);
    for (qsizetype i = 0; i < length; ++i)
        EXPECT_EQ(characters[i].unicode(), 0) << "character " << i;
}

TEST(SecretBuffer, randomKeysHaveTheirSizeAndDiffer)
{
    const SecretBuffer a = SecretBuffer::random(32);
    const SecretBuffer b = SecretBuffer::random(32);
    EXPECT_EQ(a.size(), 32u);
    EXPECT_FALSE(a.equals(b));
}
