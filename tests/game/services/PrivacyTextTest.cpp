/*
 * Follows the privacy text from an enciphered file to the screen. ServiceSettings::Load reads and
 * checks a JSON file; its gameid then forms the text file's name and its pass phrase deciphers the
 * content. ReadPrivacyText reports failures through an error string, while PrivacyTextForScreen
 * logs them and returns a fixed line for the player. Each test builds its own content folder, with
 * the settings at the top and the text under "streaming".
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TextCipher.h"
#include "game/services/ServiceSettings.h"
#include "game/services/Services.h"

namespace {
namespace fs = std::filesystem;
using game::ServiceSettings;

class PrivacyTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "laneshift-privacy-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // An ofstream does not create folders, so Write needs this one to exist already.
        fs::create_directories(dir + "/streaming");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next line reads it. An existing file is replaced.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name) << text; }
    std::string dir;
};

TEST_F(PrivacyTextTest, ShippedFileDecipheredWithThePassPhraseFromTheSettings) {
    Write("Services.json", R"({"gameid": "g1", "Cipher_Passwords": "abcdefghijklmnop",
        "PACKAGE_NAME": "p", "MORE_APPS_DN": "m", "EMAIL_ID": "e"})");
    std::string error;
    auto settings = ServiceSettings::Load(dir + "/Services.json", error);
    ASSERT_TRUE(settings) << error;
    // The name is gameid "g1" followed by "UserContent.txt"; the phrase has to match
    // Cipher_Passwords above.
    Write("streaming/g1UserContent.txt",
          *engine::TextCipher::Encipher("Our privacy text.", "abcdefghijklmnop", error));
    auto text = game::ReadPrivacyText(*settings, dir, error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(*text, "Our privacy text.");

    // Also 16 characters, with one changed, so the failure comes from deciphering and not from the
    // length.
    settings->Cipher_Passwords = "abcdefghijklmnoQ";
    // The string is reused, so it is emptied to make sure the next message is a new one.
    error.clear();
    EXPECT_FALSE(game::ReadPrivacyText(*settings, dir, error));
    EXPECT_NE(error.find("g1UserContent.txt: the pass phrase is wrong"), std::string::npos) << error;
    EXPECT_EQ(error.find("abcdefghijklmnoQ"), std::string::npos) << "the pass phrase reached the message";

    // The phrase is still the wrong one, yet the error is about the file: no text exists under the
    // new name, so there is nothing to decipher.
    settings->gameid = "other";
    EXPECT_FALSE(game::ReadPrivacyText(*settings, dir, error));
    EXPECT_NE(error.find("filenotfound"), std::string::npos) << error;
}

// A settings file that cannot be used names the file and the field.
TEST_F(PrivacyTextTest, BrokenSettingsAreNamed) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Ordered from the outside in: text that does not parse, JSON that is not an object, then
    // single fields. "short" has 5 characters instead of 16, "../x" would lead out of the folder
    // once it became part of a file name, and 3 is a number where text is needed.
    const Case cases[] = {
        {"{", "not valid JSON"},
        {"[]", "expected an object"},
        {R"({"gameid": "g", "PACKAGE_NAME": "p", "MORE_APPS_DN": "m", "EMAIL_ID": "e"})",
         "Cipher_Passwords is missing"},
        {R"({"gameid": "g", "Cipher_Passwords": "short", "PACKAGE_NAME": "p", "MORE_APPS_DN": "m", "EMAIL_ID": "e"})",
         "must be 16 characters"},
        {R"({"gameid": "../x", "Cipher_Passwords": "abcdefghijklmnop", "PACKAGE_NAME": "p", "MORE_APPS_DN": "m",
             "EMAIL_ID": "e"})",
         "gameid may hold only"},
        {R"({"gameid": 3, "Cipher_Passwords": "abcdefghijklmnop", "PACKAGE_NAME": "p", "MORE_APPS_DN": "m",
             "EMAIL_ID": "e"})",
         "gameid is missing or not a non-empty text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Write("Services.json", c.json);
        std::string error;
        EXPECT_FALSE(ServiceSettings::Load(dir + "/Services.json", error));
        // The file name comes first in the message, whichever rule was broken.
        EXPECT_NE(error.find("Services.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(ServiceSettings::Load(dir + "/none.json", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

// The running game: settings and text from the content folder; a broken file gives the player's line.
TEST_F(PrivacyTextTest, ScreenGetsTheTextOrAShortLine) {
    // The resources path belongs to the whole process, so it is kept here and put back at the end.
    const std::string saved = engine::Application::ResourcesPath();
    Write("Services.json", R"({"gameid": "g2", "Cipher_Passwords": "abcdefghijklmnop",
        "PACKAGE_NAME": "p", "MORE_APPS_DN": "m", "EMAIL_ID": "e"})");
    std::string error;
    Write("streaming/g2UserContent.txt",
          *engine::TextCipher::Encipher("Shown text.", "abcdefghijklmnop", error));
    // Must come before RegisterServices, which loads Services.json from this folder.
    engine::Application::SetResourcesPath(dir);
    game::RegisterServices();
    EXPECT_EQ(game::PrivacyTextForScreen(), "Shown text.");

    // Replaced without registering again, and the next call notices: the text is read when asked
    // for, the settings at registration.
    Write("streaming/g2UserContent.txt", "LSC1:AAAA");
    {
        engine::LogCapture log;
        EXPECT_EQ(game::PrivacyTextForScreen(), game::kPrivacyUnavailable);
        EXPECT_TRUE(
            log.Contains(engine::LogLevel::Error, "g2UserContent.txt: the enciphered text is damaged"));
    }
    Write("Services.json", "{");
    {
        // A capture of its own, opened before registering, because a settings error is logged
        // during RegisterServices.
        engine::LogCapture log;
        game::RegisterServices();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Services.json: not valid JSON"));
        EXPECT_EQ(game::PrivacyTextForScreen(), game::kPrivacyUnavailable);
    }
    // Always reached after a failed check, since EXPECT, unlike ASSERT, carries on with the test.
    engine::Application::SetResourcesPath(saved);
}

}  // namespace
