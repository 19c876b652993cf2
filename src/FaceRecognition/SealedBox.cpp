#include "SealedBox.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace SealedBox {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

} // namespace

std::optional<QByteArray> seal(const SecretBuffer &key, const unsigned char *plaintext, std::size_t size)
{
    if (key.size() != keySize || size > std::size_t(INT_MAX) - overhead)
        return std::nullopt;
    QByteArray box(qsizetype(size + overhead), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    unsigned char *ciphertext = nonce + nonceSize;
    if (RAND_bytes(nonce, int(nonceSize)) != 1)
        return std::nullopt;

    CipherContext context = newContext();
    int written = 0;
    int finalWritten = 0;
    if (!context
        || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceSize), nullptr) != 1
        || EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1
        || (size > 0 && EVP_EncryptUpdate(context.get(), ciphertext, &written, plaintext, int(size)) != 1)
        || EVP_EncryptFinal_ex(context.get(), ciphertext + written, &finalWritten) != 1
        || std::size_t(written + finalWritten) != size
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(tagSize), ciphertext + size) != 1)
        return std::nullopt;
    return box;
}

std::optional<SecretBuffer> open(const SecretBuffer &key, QByteArrayView box)
{
    if (key.size() != keySize || std::size_t(box.size()) < overhead)
        return std::nullopt;
    const std::size_t size = std::size_t(box.size()) - overhead;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.data());
    const unsigned char *ciphertext = nonce + nonceSize;
    // OpenSSL takes the expected tag through a non-const pointer; hand it a copy.
    unsigned char tag[tagSize];
    std::copy(ciphertext + size, ciphertext + size + tagSize, tag);

    SecretBuffer plaintext(size);
    CipherContext context = newContext();
    int written = 0;
    int finalWritten = 0;
    if (!context
        || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonceSize), nullptr) != 1
        || EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), nonce) != 1
        || (size > 0 && EVP_DecryptUpdate(context.get(), plaintext.data(), &written, ciphertext, int(size)) != 1)
        || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(tagSize), tag) != 1
        || EVP_DecryptFinal_ex(context.get(), plaintext.data() + written, &finalWritten) != 1)
        return std::nullopt;
    return plaintext;
}

} // namespace SealedBox
