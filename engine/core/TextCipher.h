#pragma once
// Enciphers and deciphers short texts under a pass phrase: AES-256-GCM with a key drawn from the
// pass phrase by PBKDF2-HMAC-SHA256 (a fresh random salt and nonce per text). The tag makes a wrong
// pass phrase or a damaged text fail clearly instead of giving rubbish.
//
// The enciphered form is text: "LSC1:" followed by base64 of salt (16 bytes), nonce (12), the
// enciphered bytes and the tag (16).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TextCipher {
public:
    static constexpr std::string_view kMagic = "LSC1:";
    static constexpr int kIterations = 100000;

    // Null (with `error` set) only when the cipher library fails or the pass phrase is empty.
    static std::optional<std::string> Encipher(std::string_view plain, std::string_view passPhrase,
                                               std::string& error);
    // The plain text, or null with `error` naming what is wrong (not a text of ours, damaged, or a
    // wrong pass phrase). Never gives part of a text.
    static std::optional<std::string> Decipher(std::string_view enciphered, std::string_view passPhrase,
                                               std::string& error);
};

}  // namespace engine
