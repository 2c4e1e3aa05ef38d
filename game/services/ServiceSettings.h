#pragma once
// The settings of the outside services, read from "Services.json" in the content folder: the game's
// id (names the files it ships for the consent and privacy screens), the pass phrase of the privacy
// text, and the store and mail addresses. Nothing secret is built into the code: the pass phrase is
// only in that file, and is never written to the log.
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct ServiceSettings {
    static constexpr std::string_view kFileName = "Services.json";

    std::string gameid;
    // The privacy text's pass phrase (16 characters).
    std::string Cipher_Passwords;
    std::string PACKAGE_NAME;
    std::string MORE_APPS_DN;
    std::string EMAIL_ID;

    // Reads the file at `path`; null with `error` naming the file and what is wrong in it.
    static std::optional<ServiceSettings> Load(const std::string& path, std::string& error);
    // The file in the content folder (Application::ResourcesPath()).
    static std::string DefaultPath();
};

// The privacy text the game ships: "<gameid>UserContent.txt" in the content folder's "streaming"
// directory, deciphered with the settings' pass phrase. Null with `error` set when the file is
// missing or cannot be deciphered; the error never holds the pass phrase.
std::optional<std::string> ReadPrivacyText(const ServiceSettings& settings, const std::string& contentDir,
                                           std::string& error);
std::string PrivacyTextPath(const ServiceSettings& settings, const std::string& contentDir);

}  // namespace game
