/*
 * Loads the service settings from a JSON file and uses them to find and decipher the privacy text.
 * Load checks the whole file before it returns anything, so a caller gets either a complete set or
 * null with a reason. Two checks serve the later steps: `gameid` becomes part of a file name, and
 * the pass phrase goes to the cipher.
 */
#include "game/services/ServiceSettings.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/TextCipher.h"

namespace game {

namespace fs = std::filesystem;

std::string ServiceSettings::DefaultPath() {
    const std::string& root = engine::Application::ResourcesPath();
    // Without a resources folder the bare file name is used, which resolves against the working
    // directory.
    return root.empty() ? std::string(kFileName) : root + "/" + std::string(kFileName);
}

std::optional<ServiceSettings> ServiceSettings::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    nlohmann::json root;
    try {
        // An empty file is a parse error too, so it ends in the catch below.
        root = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = path + ": not valid JSON (" + e.what() + ")";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = path + ": expected an object of settings";
        return std::nullopt;
    }
    ServiceSettings s;
    struct Field {
        const char* name;
        std::string* value;
    };
    for (const Field& f : {Field{"gameid", &s.gameid}, Field{"Cipher_Passwords", &s.Cipher_Passwords},
                           Field{"PACKAGE_NAME", &s.PACKAGE_NAME}, Field{"MORE_APPS_DN", &s.MORE_APPS_DN},
                           Field{"EMAIL_ID", &s.EMAIL_ID}}) {
        auto it = root.find(f.name);
        // The type is tested before get, which throws a type_error on a number or null; the catch
        // above covers parse errors only and is already behind us.
        if (it == root.end() || !it->is_string() || it->get<std::string>().empty()) {
            error = path + ": " + f.name + " is missing or not a non-empty text";
            return std::nullopt;
        }
        *f.value = it->get<std::string>();
    }
    // The id names files; keep it to a plain name so it can never reach outside the folder.
    for (char c : s.gameid) {
        // isalnum is undefined for negative values, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
            error = path + ": gameid may hold only letters, digits, '_' and '-'";
            return std::nullopt;
        }
    }
    // size() counts bytes, so a letter that takes two bytes in UTF-8 uses up two of the 16.
    if (s.Cipher_Passwords.size() != 16) {
        error = path + ": Cipher_Passwords must be 16 characters long";
        return std::nullopt;
    }
    return s;
}

std::string PrivacyTextPath(const ServiceSettings& settings, const std::string& contentDir) {
    // A gameid of "abc" with the folder "res" gives res/streaming/abcUserContent.txt.
    return (fs::path(contentDir) / "streaming" / (settings.gameid + "UserContent.txt")).string();
}

std::optional<std::string> ReadPrivacyText(const ServiceSettings& settings, const std::string& contentDir,
                                           std::string& error) {
    const std::string path = PrivacyTextPath(settings, contentDir);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "filenotfound: " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the fail bit of `text`; str() still works and hands
    // Decipher an empty string.
    text << in.rdbuf();
    std::string why;
    auto plain = engine::TextCipher::Decipher(text.str(), settings.Cipher_Passwords, why);
    if (!plain) {
        error = path + ": " + why;
        return std::nullopt;
    }
    return plain;
}

}  // namespace game
