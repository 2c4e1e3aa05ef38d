#pragma once
// The file a bot run records (--record) and a later run plays back (--replay): the seed, the number of
// races and every action of the bot by frame (keys going down and up, the pages' buttons).
//
//   {"seed": 7, "races": 2, "steps": [[31, "play"], [260, "right_down"], [261, "right_up"], ...]}
#include <cstdint>
#include <string>
#include <vector>

#include "content/RaceBot.h"

namespace app {

struct BotRecording {
    uint64_t seed = 0;
    int races = 1;
    std::vector<content::BotStep> steps;
};

std::string RecordingToText(const BotRecording& recording);
// False with `error` naming what is wrong (not JSON, a missing field, an unknown action, a bad frame).
bool RecordingFromText(const std::string& text, BotRecording& out, std::string& error);

bool SaveRecording(const std::string& path, const BotRecording& recording, std::string& error);
bool LoadRecording(const std::string& path, BotRecording& out, std::string& error);

}  // namespace app
