#pragma once

#include "SecretBuffer.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <optional>

// AES-256-GCM in its combined form: 12-byte nonce | ciphertext | 16-byte tag, no associated data.
// Every seal draws a fresh random nonce.
namespace SealedBox {

inline constexpr std::size_t keySize = 32;
inline constexpr std::size_t nonceSize = 12;
inline constexpr std::size_t tagSize = 16;
inline constexpr std::size_t overhead = nonceSize + tagSize;

// None when the key is not 256 bits or the cipher fails.
std::optional<QByteArray> seal(const SecretBuffer &key, const unsigned char *plaintext, std::size_t size);
// None when the box is shorter than the overhead, the key is wrong or any byte was changed.
std::optional<SecretBuffer> open(const SecretBuffer &key, QByteArrayView box);

} // namespace SealedBox
