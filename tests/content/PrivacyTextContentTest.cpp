#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/services/ServiceSettings.h"

namespace {

// The enciphered privacy text the game ships opens with the shipped settings and says what the
// plain text we wrote says.
TEST(PrivacyTextContentTest, ShippedTextMatchesItsPlainText) {
    const std::string dir = LANESHIFT_CONTENT_DIR;
    std::string error;
    auto settings = game::ServiceSettings::Load(dir + "/Services.json", error);
    ASSERT_TRUE(settings) << error;
    auto text = game::ReadPrivacyText(*settings, dir, error);
    ASSERT_TRUE(text) << error << " (remake it with the encipher_text tool)";
    std::ifstream in(dir + "/text/PrivacyPolicy.txt", std::ios::binary);
    std::ostringstream plain;
    plain << in.rdbuf();
    EXPECT_EQ(*text, plain.str());
}

}  // namespace
