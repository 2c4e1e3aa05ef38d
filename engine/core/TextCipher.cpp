/*
 * Both directions share one byte layout, cut up by the size constants below. Encipher fills a
 * single buffer with random salt and nonce, the body and the tag, then encodes it as text.
 * Decipher decodes the text, derives the same key from the stored salt, and hands the result out
 * only after the tag has been checked. Failures come back as null with a message in error.
 */
#include "engine/core/TextCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <vector>

namespace engine {

namespace {
// These sizes are part of the text format. 12 bytes is also OpenSSL's default nonce length for
// GCM, which is why no call sets it.
constexpr size_t kSalt = 16, kNonce = 12, kTag = 16, kKey = 32;

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Reads kSalt bytes and writes kKey bytes. The iteration count is not stored in the text, so
// changing it or the hash makes existing texts undecipherable.
bool DeriveKey(std::string_view pass, const unsigned char* salt, unsigned char* key) {
    return PKCS5_PBKDF2_HMAC(pass.data(), static_cast<int>(pass.size()), salt, static_cast<int>(kSalt),
                             TextCipher::kIterations, EVP_sha256(), static_cast<int>(kKey), key) == 1;
}

std::string Base64(const std::vector<unsigned char>& bytes) {
    // Four characters for every three bytes, rounded up: 44 bytes give 4 * (46 / 3) = 60
    // characters.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// Spaces, tabs and line breaks are dropped first, so a text that was wrapped when pasted still
// decodes.
std::optional<std::vector<unsigned char>> Unbase64(std::string_view text) {
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r' && c != ' ' && c != '\t') clean += c;
    if (clean.empty() || clean.size() % 4 != 0) return std::nullopt;
    std::vector<unsigned char> out(clean.size() / 4 * 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (n < 0) return std::nullopt;
    // For 44 bytes the 60 characters decode to 45, and the single '=' takes the size back to 44.
    // At least four characters got this far, so the size cannot drop below 1.
    size_t size = static_cast<size_t>(n);
    // DecodeBlock counts the padding as zero bytes.
    if (clean.back() == '=') size--;
    if (clean.size() >= 2 && clean[clean.size() - 2] == '=') size--;
    out.resize(size);
    return out;
}
}  // namespace

std::optional<std::string> TextCipher::Encipher(std::string_view plain, std::string_view passPhrase,
                                                std::string& error) {
    if (passPhrase.empty()) {
        error = "the pass phrase is empty";
        return std::nullopt;
    }
    // GCM adds no padding, so the body is exactly as long as the plain text.
    std::vector<unsigned char> out(kSalt + kNonce + plain.size() + kTag);
    unsigned char* salt = out.data();
    unsigned char* nonce = salt + kSalt;
    unsigned char* body = nonce + kNonce;
    unsigned char key[kKey];
    // Salt and nonce lie next to each other, so one call fills all 28 bytes. It must come before
    // DeriveKey, which reads the salt.
    if (RAND_bytes(salt, static_cast<int>(kSalt + kNonce)) != 1 || !DeriveKey(passPhrase, salt, key)) {
        error = "the cipher library could not make a key";
        return std::nullopt;
    }
    Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0, fin = 0;
    // The chain stops at the first failure, and its order matters: the tag exists only after the
    // final step.
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
        EVP_EncryptUpdate(ctx.get(), body, &len, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), body + len, &fin) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTag), body + plain.size()) ==
            1;
    // Wiped before ok is looked at, so both outcomes pass here. Unlike a plain memset, this call
    // is not optimised away.
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) {
        error = "the cipher library failed to encipher the text";
        return std::nullopt;
    }
    return std::string(kMagic) + Base64(out);
}

std::optional<std::string> TextCipher::Decipher(std::string_view enciphered, std::string_view passPhrase,
                                                std::string& error) {
    if (enciphered.substr(0, kMagic.size()) != kMagic) {
        error = "not an enciphered text (it does not start with \"LSC1:\")";
        return std::nullopt;
    }
    auto bytes = Unbase64(enciphered.substr(kMagic.size()));
    // The minimum is 44 bytes, which is an empty text enciphered. Anything shorter would make the
    // bodySize subtraction below wrap around.
    if (!bytes || bytes->size() < kSalt + kNonce + kTag) {
        error = "the enciphered text is damaged (bad or short base64)";
        return std::nullopt;
    }
    if (passPhrase.empty()) {
        error = "the pass phrase is empty";
        return std::nullopt;
    }
    const unsigned char* salt = bytes->data();
    const unsigned char* nonce = salt + kSalt;
    const unsigned char* body = nonce + kNonce;
    const size_t bodySize = bytes->size() - kSalt - kNonce - kTag;
    // Copied because the control call that sets the tag takes a mutable pointer.
    std::vector<unsigned char> tag(body + bodySize, body + bodySize + kTag);
    unsigned char key[kKey];
    if (!DeriveKey(passPhrase, salt, key)) {
        error = "the cipher library could not make a key";
        return std::nullopt;
    }
    std::string plain(bodySize, '\0');
    auto* outp = reinterpret_cast<unsigned char*>(plain.data());
    Ctx ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0, fin = 0;
    const bool set =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), outp, &len, body, static_cast<int>(bodySize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTag), tag.data()) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!set) {
        error = "the cipher library failed to decipher the text";
        return std::nullopt;
    }
    // This step compares the tag. Until it succeeds the bytes in plain are unverified, so on
    // failure they are wiped instead of returned. A wrong key and an altered text fail alike,
    // hence the one message for both.
    if (EVP_DecryptFinal_ex(ctx.get(), outp + len, &fin) != 1) {
        OPENSSL_cleanse(plain.data(), plain.size());
        error = "the pass phrase is wrong or the text is damaged";
        return std::nullopt;
    }
    return plain;
}

}  // namespace engine
