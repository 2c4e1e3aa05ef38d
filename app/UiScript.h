#pragma once
// A small script of player actions run against the game, one step a line ('#' starts a comment):
//
//   click NAME             tap the widget of that object name
//   key KEY                press and release a key (Escape, Return, Space, Tab, Up, Down, Left,
//                          Right, A..Z, 0..9)
//   hold KEY SECONDS       hold a key down that long
//   pad BUTTON             press and release a game controller's button, as a pad plugged in would
//                          (A, B, X, Y, L1, R1, RT, Start, Back, and the d-pad's Up, Down, Left, Right)
//   hold-pad BUTTON SECONDS  hold a pad's button down that long
//   wait SECONDS           let the game run
//   wait-for NAME SECONDS  let the game run until the object of that name is shown, at most SECONDS
//   wait-report PATH N SECONDS
//                          let the game run until the number at PATH of the run report (keys joined
//                          by dots: road.police_spawned, bot.race_now.near_misses) is at least N, at
//                          most SECONDS
//   screenshot FILE        write a PNG of the frame
//   expect-text NAME TEXT  the label of that name reads TEXT (the rest of the line)
//   expect-page NAME       the page manager shows that page (Map, Garage, BuyBooster, InGame, ...)
//
// A step that cannot be done or an expectation that does not hold stops the script with a message
// naming the line and the step.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"

namespace engine {
class Engine;
}

namespace app {

struct UiStep {
    enum class Kind {
        Click,
        Key,
        Hold,
        Pad,
        HoldPad,
        Wait,
        WaitFor,
        WaitReport,
        Screenshot,
        ExpectText,
        ExpectPage
    };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string text;   // the line as written
    std::string name;   // widget, file, page or key name
    std::string value;  // expected text
    engine::KeyCode key = engine::KeyCode::None;
    std::vector<engine::KeyCode> padKeys;  // the keys a pad's button stands for (Pad, HoldPad)
    double seconds = 0;
    double atLeast = 0;  // wait-report: the number waited for
};

struct UiScriptParse {
    std::vector<UiStep> steps;
    std::string error;  // empty when the whole script was understood
};

UiScriptParse ParseUiScript(std::string_view text);
std::optional<engine::KeyCode> KeyFromName(std::string_view name);
// The keys a pad's button is mapped onto (engine/input/Gamepad.h); none for a name that is no button.
std::vector<engine::KeyCode> PadKeysFromName(std::string_view name);

// Runs the steps on the engine; empty on success, else what failed ("line 4 'click Play': ...").
// `afterFrame`, when given, runs after every frame the script lets the game run (the race bot
// driving while the script waits and takes its pictures).
std::string RunUiScript(engine::Engine& engine, const std::vector<UiStep>& steps,
                        const std::function<void()>& afterFrame = {});

}  // namespace app
