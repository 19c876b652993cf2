#include "SecretBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// The array allocations of this test program, replaced so that a test can see what a block held
// at the moment it was handed back: a SecretBuffer's bytes must be zero by then.
namespace {
const void *watchedBlock = nullptr;
std::size_t watchedSize = 0;
std::vector<unsigned char> *contentAtRelease = nullptr;

void releaseArray(void *block) noexcept
{
    if (block && block == watchedBlock && contentAtRelease) {
        const auto *bytes = static_cast<const unsigned char *>(block);
        contentAtRelease->assign(bytes, bytes + watchedSize);
        watchedBlock = nullptr;
    }
    std::free(block);
}
} // namespace

void *operator new[](std::size_t size)
{
    if (void *block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete[](void *block) noexcept { releaseArray(block); }
void operator delete[](void *block, std::size_t) noexcept { releaseArray(block); }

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

TEST(SecretBuffer, bytesAreZeroBeforeTheirMemoryIsReleased)
{
    struct Row { const char *tag; void (*release)(SecretBuffer &); };
    const Row rows[] = {
        {"cleared", [](SecretBuffer &buffer) { buffer.clear(); }},
        {"destroyed", [](SecretBuffer &buffer) { SecretBuffer gone(std::move(buffer)); }},
        {"assigned over", [](SecretBuffer &buffer) { buffer = SecretBuffer("other", 5); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tag);
        SecretBuffer buffer("correct horse battery", 21);
        std::vector<unsigned char> seen;
        watchedBlock = buffer.data();
        watchedSize = buffer.size();
        contentAtRelease = &seen;
        row.release(buffer);
        contentAtRelease = nullptr;
        ASSERT_EQ(seen.size(), 21u) << "the block was not released";
        EXPECT_EQ(seen, std::vector<unsigned char>(21, 0));
    }
}
