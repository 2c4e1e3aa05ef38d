/*
 * Turns a text of player actions into steps and plays them against a running engine. ParseUiScript
 * settles the names of keys, pad buttons and pages and the time limits before the first frame
 * runs. RunUiScript then takes the steps in order, pushing input and running frames through Frame,
 * which calls the caller's hook after each one. Both report by string: empty means no error,
 * otherwise the message names the script line. A stop signal cuts the waits short.
 */
#include "app/UiScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "app/StopSignals.h"
#include "engine/app/Engine.h"
#include "engine/core/RunReport.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/UiTesting.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"

namespace app {
namespace {

// The result is a view into the caller's text and lives only as long as that does. The carriage
// return is cut at the end alone, where getline leaves it in scripts with CRLF line ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Takes the first word off `rest` and leaves the remainder trimmed: "hold Left 2" gives "hold" and
// leaves "Left 2". An empty `rest` gives an empty word, which is how the parser notices a missing
// argument.
std::string_view NextWord(std::string_view& rest) {
    rest = Trim(rest);
    size_t end = rest.find_first_of(" \t");
    std::string_view w = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : Trim(rest.substr(end));
    return w;
}

// The whole word must be a number: strtod stops at the x of "3x", short of the end, so it is
// refused. The empty test is needed because strtod on an empty string also stops exactly at its
// end. NaN fails the comparisons and infinity the upper one. `out` is written even when the result
// is false.
bool Seconds(std::string_view w, double& out) {
    const std::string s(w);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && out >= 0 && out <= 3600;
}

// Runs frames until `seconds` of the game's unscaled clock have passed (or `until` holds): a window
// draws a light scene far faster than 60 frames a second, so a count of frames would cut the waits of
// the start-up screens short. Headless, each frame is 1/60 s as before.
// The hook run after each frame (the bot's turn), if any.
const std::function<void()>* gAfterFrame = nullptr;

// The steps run their frames through here, so the hook misses none of them. The second test is
// needed because calling an empty std::function throws.
void Frame(engine::Engine& e) {
    e.Frame();
    if (gAfterFrame && *gAfterFrame) (*gAfterFrame)();
}

template <typename Until>
void RunSecondsUntil(engine::Engine& e, double seconds, Until until) {
    // Half a frame of tolerance absorbs rounding in the sum. For 1 s at 1/60 s a frame, 59 frames
    // give 0.983 + 0.008, below 1, so one more runs; after 60 the loop ends even if the sum came
    // to 0.9999999.
    const double halfFrame = 0.5 / 60;
    // A bound on the frames, 60001 for 1 s, so that the loop ends even if the clock reports steps
    // of zero.
    const long long most = static_cast<long long>(seconds * 60 * 1000) + 1;
    double passed = 0;
    // `until` is asked before each frame, so a condition that already holds costs none. With 0 s
    // the first test fails and neither `until` nor a frame runs.
    for (long long i = 0; passed + halfFrame < seconds && i < most && StopSignal() == 0 && !until(); ++i) {
        Frame(e);
        passed += engine::Time::UnscaledDeltaTime();
    }
}

void RunSeconds(engine::Engine& e, double seconds) {
    RunSecondsUntil(e, seconds, [] { return false; });
}

// The number at `path` (keys joined by dots) of the run report, or nothing when there is none.
std::optional<double> ReportNumber(std::string_view path) {
    nlohmann::json report;
    engine::RunReport::Fill(report);
    const nlohmann::json* at = &report;
    while (!path.empty()) {
        const size_t dot = path.find('.');
        const std::string key(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        // The check comes first because operator[] on a const json is undefined for a missing key.
        // Arrays are not entered: "a.b" needs an object a holding a number b.
        if (!at->is_object() || !at->contains(key)) return std::nullopt;
        at = &(*at)[key];
    }
    if (!at->is_number()) return std::nullopt;
    return at->get<double>();
}

}  // namespace

std::optional<engine::KeyCode> KeyFromName(std::string_view name) {
    using K = engine::KeyCode;
    struct Named {
        std::string_view name;
        K key;
    };
    static const Named named[] = {{"Escape", K::Escape},  {"Return", K::Return},  {"Enter", K::Return},
                                  {"Space", K::Space},    {"Tab", K::Tab},        {"Up", K::UpArrow},
                                  {"Down", K::DownArrow}, {"Left", K::LeftArrow}, {"Right", K::RightArrow}};
    for (const Named& n : named)
        if (n.name == name) return n.key;
    // F1 .. F12 (F3: the frame-time display).
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        // "F12" gives 1, then 1 * 10 + 2 = 12, so F1 + 11. This relies on the F key codes being
        // consecutive, as the cases below do for letters and digits. F0 and F13 are refused; a
        // lone "F" is too short for this branch and becomes the letter key.
        int n = 0;
        bool digits = true;
        for (char c : name.substr(1)) {
            digits = digits && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (digits && n >= 1 && n <= 12) return static_cast<K>(static_cast<int>(K::F1) + n - 1);
    }
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z') return static_cast<K>(static_cast<int>(K::A) + (c - 'A'));
        if (c >= 'a' && c <= 'z') return static_cast<K>(static_cast<int>(K::A) + (c - 'a'));
        if (c >= '0' && c <= '9') return static_cast<K>(static_cast<int>(K::Alpha0) + (c - '0'));
    }
    return std::nullopt;
}

// Builds a pad state with just the named button down and asks the engine's mapping which keys that
// means, so the script needs no key table of its own for the pad. One button may give several
// keys. An empty list is what ParseUiScript reports as an unknown button.
std::vector<engine::KeyCode> PadKeysFromName(std::string_view name) {
    using B = engine::GamepadState::Button;
    engine::GamepadState pad;
    struct Named {
        std::string_view name;
        B button;
    };
    static const Named named[] = {{"A", B::South},       {"B", B::East},          {"X", B::West},
                                  {"Y", B::North},       {"L1", B::LeftShoulder}, {"R1", B::RightShoulder},
                                  {"Start", B::Start},   {"Back", B::Back},       {"Up", B::DpadUp},
                                  {"Down", B::DpadDown}, {"Left", B::DpadLeft},   {"Right", B::DpadRight}};
    bool known = false;
    for (const Named& n : named)
        if (n.name == name) {
            pad[n.button] = true;
            known = true;
        }
    if (name == "RT") {
        pad.rightTrigger = 1;
        known = true;
    }
    std::vector<engine::KeyCode> keys;
    if (!known) return keys;
    engine::GamepadMapping::KeySet before{}, now{};
    engine::GamepadMapping::MapToKeys(pad, before, now);
    for (size_t k = 1; k < now.size(); ++k)
        if (now[k]) keys.push_back(static_cast<engine::KeyCode>(k));
    return keys;
}

// Stops at the first bad line. The steps before it stay in the result, so callers must look at
// `error` before running them.
UiScriptParse ParseUiScript(std::string_view text) {
    UiScriptParse out;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        out.error = "line " + std::to_string(lineNo) + " '" + std::string(Trim(raw)) + "': " + why;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string_view rest = Trim(raw);
        if (rest.empty() || rest.front() == '#') continue;
        UiStep step;
        step.line = lineNo;
        // Copied because the views point into `raw`, which the next getline overwrites, and taken
        // before the verb is cut off, so that RunUiScript can quote the whole line.
        step.text = std::string(rest);
        const std::string_view verb = NextWord(rest);
        if (verb == "click" || verb == "screenshot" || verb == "expect-page") {
            step.kind = verb == "click"        ? UiStep::Kind::Click
                        : verb == "screenshot" ? UiStep::Kind::Screenshot
                                               : UiStep::Kind::ExpectPage;
            step.name = std::string(rest);
            if (step.name.empty()) return fail(std::string(verb) + " needs a name"), out;
            if (step.kind == UiStep::Kind::ExpectPage && !game::UIPageFromName(step.name))
                return fail("there is no page named '" + step.name + "'"), out;
        } else if (verb == "key" || verb == "hold") {
            step.kind = verb == "key" ? UiStep::Kind::Key : UiStep::Kind::Hold;
            step.name = std::string(NextWord(rest));
            auto key = KeyFromName(step.name);
            if (!key) return fail("unknown key '" + step.name + "'"), out;
            step.key = *key;
            if (step.kind == UiStep::Kind::Hold && !Seconds(NextWord(rest), step.seconds))
                return fail("hold needs a key and a number of seconds (0 to 3600)"), out;
        } else if (verb == "pad" || verb == "hold-pad") {
            step.kind = verb == "pad" ? UiStep::Kind::Pad : UiStep::Kind::HoldPad;
            step.name = std::string(NextWord(rest));
            step.padKeys = PadKeysFromName(step.name);
            if (step.padKeys.empty())
                return fail("unknown pad button '" + step.name +
                            "' (A, B, X, Y, L1, R1, RT, Start, Back, Up, Down, Left, Right)"),
                       out;
            if (step.kind == UiStep::Kind::HoldPad && !Seconds(NextWord(rest), step.seconds))
                return fail("hold-pad needs a button and a number of seconds (0 to 3600)"), out;
        } else if (verb == "wait") {
            step.kind = UiStep::Kind::Wait;
            if (!Seconds(NextWord(rest), step.seconds))
                return fail("wait needs a number of seconds (0 to 3600)"), out;
        } else if (verb == "wait-for") {
            step.kind = UiStep::Kind::WaitFor;
            step.name = std::string(NextWord(rest));
            if (step.name.empty() || !Seconds(NextWord(rest), step.seconds))
                return fail("wait-for needs a name and a number of seconds (0 to 3600)"), out;
        } else if (verb == "wait-report") {
            step.kind = UiStep::Kind::WaitReport;
            step.name = std::string(NextWord(rest));
            const std::string n(NextWord(rest));
            char* end = nullptr;
            step.atLeast = std::strtod(n.c_str(), &end);
            if (step.name.empty() || n.empty() || end != n.c_str() + n.size() ||
                !std::isfinite(step.atLeast) || !Seconds(NextWord(rest), step.seconds))
                return fail("wait-report needs a report path, a number and a number of seconds (0 to 3600)"),
                       out;
        } else if (verb == "expect-text") {
            step.kind = UiStep::Kind::ExpectText;
            step.name = std::string(NextWord(rest));
            // The text is the rest of the line, inner spaces kept and outer ones trimmed. It may
            // be empty: the label must then read as nothing.
            step.value = std::string(rest);
            if (step.name.empty()) return fail("expect-text needs a label name and a text"), out;
        } else {
            return fail("unknown step '" + std::string(verb) + "'"), out;
        }
        // The kinds left out here took the whole rest of the line as their name or text. For the
        // others a leftover is an error: "wait 3 s" fails on the "s".
        if (!rest.empty() && (step.kind == UiStep::Kind::Key || step.kind == UiStep::Kind::Hold ||
                              step.kind == UiStep::Kind::Pad || step.kind == UiStep::Kind::HoldPad ||
                              step.kind == UiStep::Kind::Wait || step.kind == UiStep::Kind::WaitFor ||
                              step.kind == UiStep::Kind::WaitReport))
            return fail("unexpected '" + std::string(rest) + "' at the end"), out;
        out.steps.push_back(std::move(step));
    }
    return out;
}

std::string RunUiScript(engine::Engine& e, const std::vector<UiStep>& steps,
                        const std::function<void()>& afterFrame) {
    // Clears the hook on every way out, the early error returns included, because gAfterFrame
    // points at the caller's function, which may not outlive this call.
    struct Hook {
        explicit Hook(const std::function<void()>* f) { gAfterFrame = f; }
        ~Hook() { gAfterFrame = nullptr; }
    } hook(&afterFrame);
    auto* input = e.GetSubsystem<engine::InputSubsystem>();
    for (const UiStep& s : steps) {
        // Stopped by SIGINT or SIGTERM: the script ends where it is (the run reports the interruption).
        if (StopSignal() != 0) break;
        const std::string where = "line " + std::to_string(s.line) + " '" + s.text + "': ";
        switch (s.kind) {
            case UiStep::Kind::Click:
                if (!engine::ui::Click(s.name)) return where + "could not click '" + s.name + "'";
                break;
            case UiStep::Kind::Key:
            case UiStep::Kind::Hold:
                if (!input) return where + "there is no input";
                // Down, frames, up, one more frame: the release gets a frame of its own before the
                // next step. When a signal cuts a hold short, the release is still sent.
                input->PushKey(s.key, true, engine::InputSource::Script);
                if (s.kind == UiStep::Kind::Hold)
                    RunSeconds(e, s.seconds);
                else
                    Frame(e);
                input->PushKey(s.key, false, engine::InputSource::Script);
                Frame(e);
                break;
            case UiStep::Kind::Pad:
            case UiStep::Kind::HoldPad:
                // As the window's pad bridge does: the button's keys, held by the pad, counted as one.
                if (!input) return where + "there is no input";
                // Raises the count to 1 when there is no pad and leaves a higher count alone.
                input->SetGamepadCount(std::max(input->GamepadCount(), 1));
                for (engine::KeyCode k : s.padKeys) input->PushKey(k, true, engine::InputSource::Gamepad);
                if (s.kind == UiStep::Kind::HoldPad)
                    RunSeconds(e, s.seconds);
                else
                    Frame(e);
                for (engine::KeyCode k : s.padKeys) input->PushKey(k, false, engine::InputSource::Gamepad);
                Frame(e);
                break;
            case UiStep::Kind::Wait:
                RunSeconds(e, s.seconds);
                break;
            case UiStep::Kind::WaitFor: {
                auto shown = [&] {
                    engine::GameObject* go = engine::ui::FindUiObject(s.name, true);
                    return go && go->ActiveInHierarchy();
                };
                RunSecondsUntil(e, s.seconds, shown);
                // Asked again because the loop does not say whether the condition or the time
                // ended it.
                if (!shown()) {
                    std::ostringstream limit;
                    limit << s.seconds;
                    return where + "'" + s.name + "' was not shown within " + limit.str() + " s";
                }
                break;
            }
            case UiStep::Kind::WaitReport: {
                // The report is read every quarter second of frames: filling it is not free.
                int frames = 0;
                auto reached = [&] {
                    // Looks on calls 1, 16, 31 and so on, the first before any frame has run. A
                    // value reached by call 2 is noticed at call 16.
                    if (++frames % 15 != 1) return false;
                    const std::optional<double> v = ReportNumber(s.name);
                    return v && *v >= s.atLeast;
                };
                RunSecondsUntil(e, s.seconds, reached);
                // Read afresh, since the last look may be up to 14 frames old when the time runs
                // out.
                const std::optional<double> v = ReportNumber(s.name);
                if (!v) return where + "the run report has no number at '" + s.name + "'";
                if (*v < s.atLeast) {
                    std::ostringstream msg;
                    msg << "'" << s.name << "' reached " << *v << ", not " << s.atLeast << ", within "
                        << s.seconds << " s";
                    return where + msg.str();
                }
                break;
            }
            case UiStep::Kind::Screenshot: {
                auto* r = e.GetSubsystem<engine::RenderSystem>();
                if (!r || !r->WriteScreenshot(s.name)) return where + "could not write the screenshot";
                break;
            }
            case UiStep::Kind::ExpectText: {
                if (!engine::ui::FindText(s.name))
                    return where + "there is no label '" + s.name + "' on screen";
                const std::string shown = engine::ui::ReadText(s.name);
                if (shown != s.value) return where + "'" + s.name + "' reads '" + shown + "'";
                break;
            }
            case UiStep::Kind::ExpectPage: {
                game::UIManager* pages = game::UIManager::ExistingInstance();
                if (!pages) return where + "there are no pages";
                // The dereference relies on ParseUiScript having refused unknown page names; steps
                // built another way must keep to that rule.
                if (pages->CurrentPage() != *game::UIPageFromName(s.name))
                    return where + "the page shown is " + game::UIPageName(pages->CurrentPage());
                break;
            }
        }
    }
    return {};
}

}  // namespace app
