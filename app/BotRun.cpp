/*
 * Turns a bot recording into one line of JSON and back, and writes or reads that text as a file.
 * SaveRecording goes through RecordingToText; LoadRecording reads the whole file before
 * RecordingFromText checks it field by field. Malformed JSON throws nothing: it comes back as
 * false with a message in `error`.
 */
#include "app/BotRun.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace app {

std::string RecordingToText(const BotRecording& recording) {
    nlohmann::json steps = nlohmann::json::array();
    for (const content::BotStep& s : recording.steps)
        steps.push_back(nlohmann::json::array({s.frame, content::BotActionName(s.action)}));
    nlohmann::json j = {{"seed", recording.seed}, {"races", recording.races}, {"steps", steps}};
    return j.dump() + "\n";
}

bool RecordingFromText(const std::string& text, BotRecording& out, std::string& error) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    BotRecording r;
    // The parser stores only integers without a minus sign as unsigned, so -1 and 7.0 are both
    // refused here.
    if (!j.contains("seed") || !j["seed"].is_number_unsigned()) {
        error = "\"seed\" is missing or not a whole number >= 0";
        return false;
    }
    r.seed = j["seed"].get<uint64_t>();
    if (!j.contains("races") || !j["races"].is_number_integer() || j["races"].get<int64_t>() < 0) {
        error = "\"races\" is missing or not a whole number >= 0";
        return false;
    }
    r.races = j["races"].get<int>();
    if (!j.contains("steps") || !j["steps"].is_array()) {
        error = "\"steps\" is missing or not a list";
        return false;
    }
    // Starting at 0 refuses a negative first frame. Equal frames pass, so several actions can
    // share one: 31, 31, 30 fails at step 3.
    int64_t last = 0;
    for (size_t i = 0; i < j["steps"].size(); ++i) {
        const nlohmann::json& s = j["steps"][i];
        content::BotStep step;
        const std::string where = "step " + std::to_string(i + 1);
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_string()) {
            error = where + " is not [frame, \"action\"]";
            return false;
        }
        step.frame = s[0].get<int64_t>();
        if (step.frame < last) {
            error = where + " goes back to frame " + std::to_string(step.frame);
            return false;
        }
        last = step.frame;
        if (!content::BotActionFromName(s[1].get<std::string>(), step.action)) {
            error = where + " has the unknown action \"" + s[1].get<std::string>() + "\"";
            return false;
        }
        r.steps.push_back(step);
    }
    // `out` is assigned only here, so a refused text leaves the caller's recording as it was.
    out = std::move(r);
    return true;
}

bool SaveRecording(const std::string& path, const BotRecording& recording, std::string& error) {
    std::ofstream f(path);
    if (f) f << RecordingToText(recording);
    // A failed open ends here too: the write was skipped and the stream is still in its failed
    // state.
    if (!f) {
        error = "cannot write the recording to '" + path + "'";
        return false;
    }
    return true;
}

bool LoadRecording(const std::string& path, BotRecording& out, std::string& error) {
    std::ifstream f(path);
    if (!f) {
        error = "cannot read the recording '" + path + "'";
        return false;
    }
    std::stringstream text;
    // An empty file gives an empty text, which is then refused as not a JSON object.
    text << f.rdbuf();
    if (!RecordingFromText(text.str(), out, error)) {
        error = "the recording '" + path + "': " + error;
        return false;
    }
    return true;
}

}  // namespace app
