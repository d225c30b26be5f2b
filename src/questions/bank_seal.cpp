/*
 * Opens sealed question banks into text and seals text into the same layout, both through
 * OpenSSL's EVP interface. A failed step throws, so a caller gets a whole result or an exception.
 * The order of steps matters: cipher, nonce length, key with nonce, data, and the tag around the
 * final call.
 */
#include "questions/bank_seal.h"

#include <memory>

#include <openssl/evp.h>

#include "core/secure_random.h"
#include "core/text.h"
#include "questions/seal_key_tables.h"

namespace zilofa {

namespace {

// These two sizes are the overhead of a seal: a 5-byte text becomes 12 + 5 + 16 = 33 bytes.
constexpr std::size_t nonceSize = 12;
constexpr std::size_t tagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) throw QuestionSealException("cipher unavailable");
    return ctx;
}

// EVP calls report success as 1; some can return a negative number on failure, so the test is
// against 1 and not for non-zero.
void check(int ok, const char* what)
{
    if (ok != 1) throw QuestionSealException(what);
}

} // namespace

SealKey questionSealKey()
{
    SealKey key{};
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = sealKeyTableA[i] ^ sealKeyTableB[i];
    return key;
}

std::string openQuestionSeal(const Bytes& sealed)
{
    return openQuestionSeal(sealed, questionSealKey());
}

std::string openQuestionSeal(const Bytes& sealed, const SealKey& key)
{
    // Must come before the subtraction, which is unsigned: 20 bytes would give a huge size instead
    // of -8. Exactly 28 bytes stand for an empty text.
    if (sealed.size() < nonceSize + tagSize) throw QuestionSealException("too short");
    const std::size_t cipherSize = sealed.size() - nonceSize - tagSize;
    const unsigned char* nonce = sealed.data();
    const unsigned char* cipher = sealed.data() + nonceSize;
    Bytes tag(sealed.end() - static_cast<std::ptrdiff_t>(tagSize), sealed.end());

    CipherContext ctx = newContext();
    check(EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "decrypt init");
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize), nullptr),
          "nonce size");
    check(EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce), "decrypt key");
    std::string plain(cipherSize, '\0');
    int written = 0;
    if (cipherSize > 0)
        check(EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &written, cipher,
                                static_cast<int>(cipherSize)),
              "decrypt");
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagSize), tag.data()), "tag");
    // The final call compares the tag, which must be set by now. Until it returns 1 the decrypted
    // bytes are unproven, and throwing here drops them.
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written,
                            &finalWritten)
        != 1)
        throw QuestionSealException("seal does not match");
    plain.resize(static_cast<std::size_t>(written + finalWritten));
    if (!isValidUtf8(plain)) throw QuestionSealException("bank text is not valid UTF-8");
    return plain;
}

Bytes sealQuestions(const std::string& text, const SealKey& key)
{
    // GCM loses its protection when a nonce repeats under one key, so each call draws a new one.
    const Bytes nonce = secureRandomBytes(nonceSize);
    CipherContext ctx = newContext();
    check(EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr), "encrypt init");
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceSize), nullptr),
          "nonce size");
    check(EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()), "encrypt key");

    Bytes out(nonce);
    out.resize(nonceSize + text.size() + tagSize);
    int written = 0;
    if (!text.empty())
        check(EVP_EncryptUpdate(ctx.get(), out.data() + nonceSize, &written,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size())),
              "encrypt");
    int finalWritten = 0;
    check(EVP_EncryptFinal_ex(ctx.get(), out.data() + nonceSize + written, &finalWritten), "encrypt final");
    // The tag exists only after the final call. For a 5-byte text it fills bytes 17 to 32.
    check(EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagSize),
                              out.data() + nonceSize + text.size()),
          "tag");
    return out;
}

} // namespace zilofa
