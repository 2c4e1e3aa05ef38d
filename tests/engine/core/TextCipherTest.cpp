/*
 * Checks that a text enciphered with a pass phrase comes back byte for byte, that repeated
 * enciphering gives different results, and that bad input yields no text but a message. Both calls
 * return an optional-like result and report failure through the error string passed in, so the
 * tests look at the result first and at the message after that.
 */
#include "engine/core/TextCipher.h"

#include <gtest/gtest.h>

#include <string>

namespace {
using engine::TextCipher;

constexpr const char* kPass = "0123456789abcdef";

TEST(TextCipherTest, RoundTripsTextsOfEverySize) {
    // The explicit length 3 keeps the leading zero byte; built from the bare literal, that string
    // would be empty.
    for (const std::string& plain : {std::string(), std::string("a"), std::string("Privacy\nline two\n"),
                                     std::string(5000, 'x'), std::string("\0\xff\x01", 3)}) {
        SCOPED_TRACE(plain.size());
        std::string error;
        auto enc = TextCipher::Encipher(plain, kPass, error);
        ASSERT_TRUE(enc) << error;
        EXPECT_EQ(enc->rfind("LSC1:", 0), 0u);
        // Long enough that it cannot turn up in the base64 by chance.
        if (plain.size() >= 16) {
            EXPECT_EQ(enc->find(plain.substr(0, 16)), std::string::npos) << "the plain text shows";
        }
        // The added line break must be tolerated, as a text read from a file often ends with one.
        auto dec = TextCipher::Decipher(*enc + "\n", kPass, error);
        ASSERT_TRUE(dec) << error;
        EXPECT_EQ(*dec, plain);
    }
}

TEST(TextCipherTest, SameTextTwiceEnciphersDifferently) {
    std::string error;
    EXPECT_NE(*TextCipher::Encipher("same", kPass, error), *TextCipher::Encipher("same", kPass, error));
}

// Every way a text can fail gives no text and a message saying why.
TEST(TextCipherTest, FailuresGiveAClearErrorAndNoText) {
    std::string error;
    const std::string good = *TextCipher::Encipher("the privacy text", kPass, error);
    std::string flipped = good;
    // Index 10 is past the five characters of "LSC1:", so the data is damaged and not the marker.
    // Choosing between A and B guarantees a change that is still valid base64.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    struct Case {
        std::string text;
        std::string pass;
        const char* message;
    };
    const Case cases[] = {
        {good, "0123456789abcdeX", "the pass phrase is wrong or the text is damaged"},
        {flipped, kPass, "the pass phrase is wrong or the text is damaged"},
        {good.substr(0, good.size() - 8), kPass, "damaged"},
        {"plain words", kPass, "does not start with \"LSC1:\""},
        {"LSC1:!!!!", kPass, "damaged"},
        {good, "", "the pass phrase is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Otherwise a message left by the previous row could satisfy the search.
        error.clear();
        EXPECT_FALSE(TextCipher::Decipher(c.text, c.pass, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_FALSE(TextCipher::Encipher("x", "", error));
}

}  // namespace
