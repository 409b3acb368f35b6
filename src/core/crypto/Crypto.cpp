#include "core/crypto/Crypto.h"

#include "core/crypto/OpenSSLSupport.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

namespace velmorix::crypto {

namespace {

unsigned char *writableBytes(QByteArray &bytes)
{
    return reinterpret_cast<unsigned char *>(bytes.data());
}

int intSize(QByteArrayView bytes)
{
    return static_cast<int>(bytes.size());
}

} // namespace

QByteArray randomBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    openssl::check(RAND_bytes(writableBytes(bytes), static_cast<int>(count)) == 1, "RAND_bytes");
    return bytes;
}

QByteArray sha256(QByteArrayView bytes)
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    openssl::check(EVP_Digest(openssl::bytesOf(bytes), static_cast<size_t>(bytes.size()),
                              writableBytes(digest), &length, EVP_sha256(), nullptr) == 1 &&
                       length == 32,
                   "EVP_Digest");
    return digest;
}

QByteArray hkdfSHA256(QByteArrayView keyMaterial, QByteArrayView info, qsizetype outputSize)
{
    using namespace openssl;
    KDF kdf(checked(EVP_KDF_fetch(nullptr, "HKDF", nullptr), "EVP_KDF_fetch"));
    KDFContext context(checked(EVP_KDF_CTX_new(kdf.get()), "EVP_KDF_CTX_new"));
    char digest[] = "SHA256";
    // No salt parameter: HKDF then extracts with a key of zero bytes, as RFC 5869 says for an
    // empty salt.
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY,
                                          const_cast<unsigned char *>(bytesOf(keyMaterial)),
                                          static_cast<size_t>(keyMaterial.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO,
                                          const_cast<unsigned char *>(bytesOf(info)),
                                          static_cast<size_t>(info.size())),
        OSSL_PARAM_construct_end(),
    };
    QByteArray output(outputSize, Qt::Uninitialized);
    check(EVP_KDF_derive(context.get(), writableBytes(output), static_cast<size_t>(outputSize),
                         params) == 1,
          "EVP_KDF_derive");
    return output;
}

QByteArray chaChaPolySeal(QByteArrayView key, QByteArrayView nonce, QByteArrayView plaintext,
                          QByteArrayView additionalData)
{
    using namespace openssl;
    check(key.size() == chaChaKeySize && nonce.size() == chaChaNonceSize, "ChaCha20-Poly1305 key");
    CipherContext context(checked(EVP_CIPHER_CTX_new(), "EVP_CIPHER_CTX_new"));
    check(EVP_EncryptInit_ex2(context.get(), EVP_chacha20_poly1305(), bytesOf(key), bytesOf(nonce),
                              nullptr) == 1,
          "EVP_EncryptInit_ex2");
    int written = 0;
    check(EVP_EncryptUpdate(context.get(), nullptr, &written, bytesOf(additionalData),
                            intSize(additionalData)) == 1,
          "additional data");

    QByteArray combined = nonce.toByteArray();
    combined.resize(chaChaNonceSize + plaintext.size() + chaChaTagSize);
    unsigned char *out = writableBytes(combined) + chaChaNonceSize;
    if (!plaintext.isEmpty()) {
        check(EVP_EncryptUpdate(context.get(), out, &written, bytesOf(plaintext),
                                intSize(plaintext)) == 1,
              "EVP_EncryptUpdate");
        out += written;
    }
    check(EVP_EncryptFinal_ex(context.get(), out, &written) == 1 && written == 0,
          "EVP_EncryptFinal_ex");
    check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, chaChaTagSize,
                              writableBytes(combined) + chaChaNonceSize + plaintext.size()) == 1,
          "tag");
    return combined;
}

std::optional<QByteArray> chaChaPolyOpen(QByteArrayView key, QByteArrayView combined,
                                         QByteArrayView additionalData)
{
    using namespace openssl;
    if (key.size() != chaChaKeySize || combined.size() < chaChaNonceSize + chaChaTagSize)
        return std::nullopt;
    const QByteArrayView nonce = combined.first(chaChaNonceSize);
    const QByteArrayView ciphertext =
        combined.sliced(chaChaNonceSize, combined.size() - chaChaNonceSize - chaChaTagSize);
    QByteArray tag = combined.last(chaChaTagSize).toByteArray();
    try {
        CipherContext context(checked(EVP_CIPHER_CTX_new(), "EVP_CIPHER_CTX_new"));
        check(EVP_DecryptInit_ex2(context.get(), EVP_chacha20_poly1305(), bytesOf(key),
                                  bytesOf(nonce), nullptr) == 1,
              "EVP_DecryptInit_ex2");
        int written = 0;
        check(EVP_DecryptUpdate(context.get(), nullptr, &written, bytesOf(additionalData),
                                intSize(additionalData)) == 1,
              "additional data");
        QByteArray plaintext(ciphertext.size(), Qt::Uninitialized);
        if (!ciphertext.isEmpty())
            check(EVP_DecryptUpdate(context.get(), writableBytes(plaintext), &written,
                                    bytesOf(ciphertext), intSize(ciphertext)) == 1,
                  "EVP_DecryptUpdate");
        check(EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, chaChaTagSize,
                                  writableBytes(tag)) == 1,
              "tag");
        int finalWritten = 0;
        // The tag is checked here; nothing decrypted is returned unless it matches.
        if (EVP_DecryptFinal_ex(context.get(),
                                writableBytes(plaintext) + (ciphertext.isEmpty() ? 0 : written),
                                &finalWritten) != 1) {
            ERR_clear_error();
            return std::nullopt;
        }
        return plaintext;
    } catch (const CryptoError &) {
        return std::nullopt;
    }
}

} // namespace velmorix::crypto
