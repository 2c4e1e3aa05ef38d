// Opening the sound device: whatever the machine has, the console shows our own outcome and none of
// the sound libraries' chatter (ALSA's "ALSA lib ..." configuration errors, OpenAL Soft's "AL lib"
// lines) when no device opens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace {

// Sends everything written to file descriptor 2 (C, C++ and the libraries alike) to a file.
class StderrToFile {
public:
    StderrToFile() {
        std::fflush(stderr);
        saved_ = dup(2);
        file_ = std::tmpfile();
        dup2(fileno(file_), 2);
    }
    ~StderrToFile() { Restore(); }
    std::string Restore() {
        if (saved_ < 0) return text_;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
        std::rewind(file_);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) text_.append(buf, n);
        std::fclose(file_);
        return text_;
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
    std::string text_;
};

TEST(SoundDevice, OpeningItShowsOurOutcomeAndNoneOfTheLibrariesChatter) {
    engine::LogCapture log;
    StderrToFile capture;
    std::unique_ptr<engine::AudioSystem> audio = engine::AudioSystem::CreateDevice();
    const std::string console = capture.Restore();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(console.find("ALSA lib"), std::string::npos) << console;
    EXPECT_EQ(console.find("AL lib"), std::string::npos) << console;
    if (audio->IsNull()) {
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No sound device could be opened"));
    } else {
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    }
}

}  // namespace
