#pragma once

#include <QString>

#include <cstddef>
#include <string_view>

// Secret bytes (a password, a key). Never copied implicitly; zeroed with OPENSSL_cleanse when
// cleared, moved from or destroyed. The bytes live in whole pages of their own, marked to stay out
// of core files (MADV_DONTDUMP) and handed back to the kernel when released.
class SecretBuffer {
public:
    SecretBuffer() = default;
    explicit SecretBuffer(std::size_t size);  // zero-filled
    SecretBuffer(const void *bytes, std::size_t size);
    SecretBuffer(const SecretBuffer &) = delete;
    SecretBuffer &operator=(const SecretBuffer &) = delete;
    SecretBuffer(SecretBuffer &&other) noexcept;
    SecretBuffer &operator=(SecretBuffer &&other) noexcept;
    ~SecretBuffer();

    // Cryptographically random bytes; an empty buffer when the generator fails.
    static SecretBuffer random(std::size_t size);
    // Takes the text as UTF-8 and zeroes the characters of the given string.
    static SecretBuffer takeUtf8(QString &text);

    SecretBuffer clone() const;
    void clear();

    unsigned char *data() { return m_data; }
    const unsigned char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    std::string_view view() const { return {reinterpret_cast<const char *>(m_data), m_size}; }

    // Constant-time comparison.
    bool equals(const SecretBuffer &other) const;

    // Zeroes memory that held secret material outside a SecretBuffer.
    static void cleanse(void *bytes, std::size_t size);
    static void cleanse(QString &text);
    static void cleanse(QByteArray &bytes);

private:
    unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
};
