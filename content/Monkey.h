#pragma once
// A seeded player who presses anything: keys from the keyboard and a game controller's buttons, taps on
// the buttons shown and on empty screen, two buttons in the same frame, Escape spammed, keys held for a
// while. It runs between frames (Step() after each one) on the pages of the real game, so that long runs
// meet the odd orders of presses players give. The same seed on the same game and profile makes the same
// presses, so a fault it meets can be played again.
//
// It watches for dead ends: a page that shows nothing to press while no race runs, for longer than
// deadEndSeconds of game-clock-independent time, is logged as an error naming the page.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/InputSubsystem.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace content {

struct MonkeyCounts {
    int64_t steps = 0;
    int64_t keys = 0;
    int64_t padButtons = 0;
    int64_t buttonTaps = 0;
    int64_t screenTaps = 0;
    int64_t doubleTaps = 0;  // two buttons pressed in one frame
    int64_t escapeBursts = 0;
    int64_t deadEnds = 0;
    int64_t racesSeen = 0;  // times the in-race page came up
};

class Monkey {
public:
    // Authored.
    double actionsPerSecond = 8;  // on average
    double deadEndSeconds = 20;   // a page with nothing to press for this long is a dead end
    // Buttons never pressed: leaving the game would end the run.
    std::vector<std::string> avoid = {"ExitYesBtn"};

    explicit Monkey(uint64_t seed);
    // Lets go of what it holds.
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // One look at the game and, now and then, a press; call it after every frame.
    void Step();
    const MonkeyCounts& Counts() const { return counts_; }
    uint64_t Seed() const { return seed_; }
    nlohmann::json Report() const;

private:
    struct Held {
        engine::KeyCode key;
        engine::InputSource source;
        int64_t releaseAt;
    };
    struct Pending {
        int pointer;
        engine::Vec2 at;
        int64_t releaseAt;
    };
    double Uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
    int Pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    void Act();
    void PressKey(engine::KeyCode key, engine::InputSource source, int frames);
    bool TapButton(int pointer);
    void TapScreen(int pointer);
    void WatchForDeadEnd();
    void CollectButtons();

    uint64_t seed_;
    std::mt19937_64 rng_;
    int64_t frame_ = 0;
    double stuckSince_ = -1;
    bool inRace_ = false;
    std::vector<Held> held_;
    std::vector<Pending> pointers_;
    std::vector<engine::Vec2> buttons_;  // screen centres of the buttons a tap would reach, this step
    MonkeyCounts counts_;
};

}  // namespace content
