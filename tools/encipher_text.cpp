// Makes the enciphered privacy text the game ships from the plain text we write:
//
//   encipher_text content/Services.json content/text/PrivacyPolicy.txt
//
// The pass phrase is taken from the settings file (never from the command line, where it would end
// up in the shell's history), and the result goes to the file the game reads,
// content/streaming/<gameid>UserContent.txt beside the settings. It is checked by deciphering it
// again before it replaces the old file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/core/TextCipher.h"
#include "game/services/ServiceSettings.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: encipher_text <Services.json> <plain text file>\n";
        return 2;
    }
    std::string error;
    auto settings = game::ServiceSettings::Load(argv[1], error);
    if (!settings) {
        std::cerr << "encipher_text: " << error << "\n";
        return 1;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "encipher_text: " << argv[2] << ": cannot be read\n";
        return 1;
    }
    std::ostringstream plain;
    plain << in.rdbuf();
    auto enciphered = engine::TextCipher::Encipher(plain.str(), settings->Cipher_Passwords, error);
    if (!enciphered) {
        std::cerr << "encipher_text: " << error << "\n";
        return 1;
    }
    auto back = engine::TextCipher::Decipher(*enciphered, settings->Cipher_Passwords, error);
    if (!back || *back != plain.str()) {
        std::cerr << "encipher_text: the text does not decipher back to the plain text\n";
        return 1;
    }
    const std::string contentDir = std::filesystem::path(argv[1]).parent_path().string();
    const std::string outPath = game::PrivacyTextPath(*settings, contentDir.empty() ? "." : contentDir);
    std::filesystem::create_directories(std::filesystem::path(outPath).parent_path());
    const std::string tmp = outPath + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << *enciphered << "\n";
        if (!out.flush()) {
            std::cerr << "encipher_text: " << tmp << ": cannot be written\n";
            return 1;
        }
    }
    std::filesystem::rename(tmp, outPath);
    std::cout << "wrote " << outPath << "\n";
    return 0;
}
