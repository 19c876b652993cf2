#include "SecretBuffer.h"

#include <QByteArray>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <utility>

namespace {

std::size_t pagesFor(std::size_t size)
{
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (size + page - 1) / page * page;
}

// Anonymous pages come zero-filled. A core handler may ignore the core size limit the program
// sets (a piped core_pattern does), so the pages themselves are excluded from any dump; a kernel
// that refuses the advice still has the limit.
unsigned char *allocatePages(std::size_t size)
{
    if (size == 0)
        return nullptr;
    void *pages = ::mmap(nullptr, pagesFor(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    ::madvise(pages, pagesFor(size), MADV_DONTDUMP);
    return static_cast<unsigned char *>(pages);
}

} // namespace

SecretBuffer::SecretBuffer(std::size_t size)
    : m_data(allocatePages(size))
    , m_size(size)
{
}

SecretBuffer::SecretBuffer(const void *bytes, std::size_t size)
    : SecretBuffer(size)
{
    if (size)
        std::memcpy(m_data, bytes, size);
}

SecretBuffer::SecretBuffer(SecretBuffer &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

SecretBuffer &SecretBuffer::operator=(SecretBuffer &&other) noexcept
{
    if (this != &other) {
        clear();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

SecretBuffer::~SecretBuffer()
{
    clear();
}

SecretBuffer SecretBuffer::random(std::size_t size)
{
    SecretBuffer buffer(size);
    if (size && RAND_bytes(buffer.m_data, int(size)) != 1)
        return {};
    return buffer;
}

SecretBuffer SecretBuffer::takeUtf8(QString &text)
{
    QByteArray utf8 = text.toUtf8();
    SecretBuffer buffer(utf8.constData(), std::size_t(utf8.size()));
    cleanse(utf8);
    cleanse(text);
    return buffer;
}

SecretBuffer SecretBuffer::clone() const
{
    return SecretBuffer(m_data, m_size);
}

void SecretBuffer::clear()
{
    if (m_data) {
        OPENSSL_cleanse(m_data, m_size);
        ::munmap(m_data, pagesFor(m_size));
    }
    m_data = nullptr;
    m_size = 0;
}

bool SecretBuffer::equals(const SecretBuffer &other) const
{
    if (m_size != other.m_size)
        return false;
    return m_size == 0 || CRYPTO_memcmp(m_data, other.m_data, m_size) == 0;
}

void SecretBuffer::cleanse(void *bytes, std::size_t size)
{
    if (bytes && size)
        OPENSSL_cleanse(bytes, size);
}

void SecretBuffer::cleanse(QString &text)
{
    // data() detaches, so a shared copy elsewhere is untouched: callers own their strings.
    // Truncating keeps the zeroed block with the string rather than handing it back to the heap.
    if (!text.isEmpty())
        OPENSSL_cleanse(text.data(), std::size_t(text.size()) * sizeof(QChar));
    text.truncate(0);
}

void SecretBuffer::cleanse(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), std::size_t(bytes.size()));
    bytes.clear();
}
