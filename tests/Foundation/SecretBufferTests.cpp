#include "SecretBuffer.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::uintptr_t pageOf(const void *address)
{
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return reinterpret_cast<std::uintptr_t>(address) / page * page;
}

// The kernel's flags of the mapping that holds the address ("dd": left out of core dumps), empty
// when no mapping holds it.
QByteArray mappingFlags(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto wanted = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        bool startOk = false;
        bool endOk = false;
        if (dash > 0 && space > dash) {
            const std::uintptr_t start = line.left(dash).toULongLong(&startOk, 16);
            const std::uintptr_t end = line.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16);
            if (startOk && endOk) {
                inside = start <= wanted && wanted < end;
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            return line.mid(8).trimmed();
    }
    return {};
}

bool isMapped(const void *address)
{
    unsigned char resident = 0;
    return ::mincore(reinterpret_cast<void *>(pageOf(address)), 1, &resident) == 0 || errno != ENOMEM;
}

} // namespace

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

TEST(SecretBuffer, bytesStayOutOfCoreDumpsAndLeaveTheProcessWhenReleased)
{
    // Every way a buffer comes to hold secret bytes.
    struct Made { const char *tag; SecretBuffer (*make)(); };
    const Made made[] = {
        {"copied in", [] { return SecretBuffer("correct horse battery", 21); }},
        {"zero-filled", [] { return SecretBuffer(40); }},
        {"random", [] { return SecretBuffer::random(32); }},
        {"cloned", [] { return SecretBuffer("key", 3).clone(); }},
        {"page-sized", [] { return SecretBuffer(std::size_t(::sysconf(_SC_PAGESIZE))); }},
    };
    for (const Made &row : made) {
        SCOPED_TRACE(row.tag);
        SecretBuffer buffer = row.make();
        ASSERT_FALSE(buffer.isEmpty());
        const QList<QByteArray> flags = mappingFlags(buffer.data()).split(' ');
        EXPECT_TRUE(flags.contains("dd")) << "flags: " << mappingFlags(buffer.data()).constData();
        // The last byte too: the mapping covers the whole buffer.
        EXPECT_TRUE(mappingFlags(buffer.data() + buffer.size() - 1).split(' ').contains("dd"));
    }
    EXPECT_EQ(SecretBuffer(0).data(), nullptr);

    // Released pages go back to the kernel, which zeroes them before anyone gets them again:
    // nothing of the secret stays in the process's heap.
    struct Released { const char *tag; void (*release)(SecretBuffer &); };
    const Released released[] = {
        {"cleared", [](SecretBuffer &buffer) { buffer.clear(); }},
        {"destroyed", [](SecretBuffer &buffer) { SecretBuffer gone(std::move(buffer)); }},
        {"assigned over", [](SecretBuffer &buffer) { buffer = SecretBuffer("other", 5); }},
    };
    for (const Released &row : released) {
        SCOPED_TRACE(row.tag);
        SecretBuffer buffer("correct horse battery", 21);
        const unsigned char *held = buffer.data();
        ASSERT_TRUE(isMapped(held));
        row.release(buffer);
        EXPECT_FALSE(isMapped(held));
    }
}
