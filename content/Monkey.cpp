/*
 * Plays the game with random input and notices when it gets stuck. Step is meant to run once a
 * frame: it lets go of whatever is due, lists the buttons that can be pressed now, checks for a
 * dead end and then, by chance, calls Act for one new action. Keys and fingers that are down are
 * kept in two lists with the step at which each is released, so a hold lasts over many steps
 * without blocking. The list of buttons serves both the dead-end check and the taps.
 */
#include "content/Monkey.h"

#include <algorithm>
#include <array>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSubsystem.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"
#include "game/track/RaceHub.h"

namespace content {

namespace {
using engine::InputSource;
using engine::KeyCode;

// The keyboard's keys a player reaches for, the game's defaults and some it does not use.
constexpr std::array kKeyboard = {
    KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,  KeyCode::DownArrow, KeyCode::Return,
    KeyCode::Space,     KeyCode::Escape,     KeyCode::Tab,      KeyCode::A,         KeyCode::D,
    KeyCode::B,         KeyCode::N,          KeyCode::F,        KeyCode::F3,        KeyCode::Backspace,
    KeyCode::Q,         KeyCode::Alpha1,     KeyCode::LeftShift};
// What a controller's buttons arrive as (engine/input/Gamepad.h).
constexpr std::array kPad = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow,
                             KeyCode::DownArrow, KeyCode::Space,      KeyCode::B,
                             KeyCode::F,         KeyCode::N,          KeyCode::Escape};

// The monkey's own fingers, apart from the mouse and the test helpers' touch.
constexpr int kFinger = 21;

// Climbs from the object hit to the root, so a hit on a button's label or picture counts as the
// button. No hit gives false.
bool Reaches(engine::GameObject* hit, const engine::GameObject* go) {
    for (const engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->Parent())
        if (t->gameObject() == go) return true;
    return false;
}
}  // namespace

Monkey::Monkey(uint64_t seed) : seed_(seed), rng_(seed) {
    held_.reserve(16);
    pointers_.reserve(4);
    buttons_.reserve(128);
}

// Lets go of everything still down, so the game is not left with a key or a finger stuck. The
// input system may already be gone by then.
Monkey::~Monkey() {
    if (engine::InputSubsystem* in = engine::InputSubsystem::Current()) {
        for (const Held& h : held_) in->PushKey(h.key, false, h.source);
        for (const Pending& p : pointers_) in->PushPointerUp(p.pointer, p.at);
    }
}

// The swap to Escape comes before the search of the held keys, so the key recorded for release is
// the one really sent.
void Monkey::PressKey(KeyCode key, InputSource source, int frames) {
    engine::InputSubsystem* in = engine::InputSubsystem::Current();
    if (!in) return;
    // Keys that press the chosen control leave the avoided ones alone (Escape answers instead).
    if (key == KeyCode::Return || key == KeyCode::Space)
        if (auto* ui = engine::ui::UiSubsystem::Current())
            if (engine::ui::Selectable* sel = ui->Events().Selected())
                if (std::find(avoid.begin(), avoid.end(), sel->gameObject()->Name()) != avoid.end())
                    key = KeyCode::Escape;
    // A key already held by the monkey is let go first (one edge per frame: the input keeps the order).
    for (auto it = held_.begin(); it != held_.end(); ++it)
        if (it->key == key && it->source == source) {
            in->PushKey(key, false, source);
            // Erasing spoils the iterator, so the loop must stop here. One match is enough, since
            // a key and source pair is in the list at most once.
            held_.erase(it);
            break;
        }
    in->PushKey(key, true, source);
    // At least one step passes before the release: pressed at step 100 for 3 frames, the key goes
    // up at step 103.
    held_.push_back({key, source, frame_ + std::max(frames, 1)});
    ++(source == InputSource::Gamepad ? counts_.padButtons : counts_.keys);
}

// Rebuilds the list from nothing and keeps only screen positions, so no pointer to an object
// outlives the step. Avoided names are left out, which means that a page with nothing but avoided
// buttons counts as having nothing to press.
void Monkey::CollectButtons() {
    buttons_.clear();
    engine::Engine* e = engine::Engine::Current();
    auto* ui = engine::ui::UiSubsystem::Current();
    if (!e || !ui) return;
    for (const auto& go : e->Objects()) {
        if (go->IsDestroyed() || !go->ActiveInHierarchy()) continue;
        auto* sel = go->GetComponent<engine::ui::Selectable>();
        if (!sel || !sel->IsInteractable()) continue;
        if (std::find(avoid.begin(), avoid.end(), go->Name()) != avoid.end()) continue;
        auto* rt = go->GetComponent<engine::ui::RectTransform>();
        if (!rt) continue;
        // Only the centre is tried: a control whose centre is off the screen or covered is left
        // out even if an edge of it shows.
        const engine::Vec2 c = rt->ScreenCenter();
        if (c.x < 0 || c.y < 0 || c.x > static_cast<float>(engine::Screen::Width()) ||
            c.y > static_cast<float>(engine::Screen::Height()))
            continue;
        // Only what a finger there would press (nothing lies over it).
        if (Reaches(ui->Events().RaycastTop(c).gameObject, go.get())) buttons_.push_back(c);
    }
}

// False tells Act that no button was pressed, and it taps a random point instead.
bool Monkey::TapButton(int pointer) {
    if (buttons_.empty()) return false;
    const engine::Vec2 at = buttons_[static_cast<size_t>(Pick(static_cast<int>(buttons_.size())))];
    engine::InputSubsystem* in = engine::InputSubsystem::Current();
    if (!in) return false;
    in->PushPointerDown(pointer, at);
    // Mostly a tap; now and then a long press.
    pointers_.push_back({pointer, at, frame_ + (Uniform() < 0.9 ? 1 : 1 + Pick(90))});
    ++counts_.buttonTaps;
    return true;
}

void Monkey::TapScreen(int pointer) {
    engine::InputSubsystem* in = engine::InputSubsystem::Current();
    if (!in) return;
    const engine::Vec2 at{static_cast<float>(Uniform() * engine::Screen::Width()),
                          static_cast<float>(Uniform() * engine::Screen::Height())};
    in->PushPointerDown(pointer, at);
    pointers_.push_back({pointer, at, frame_ + 1 + Pick(30)});
    ++counts_.screenTaps;
}

// One draw picks the action: 45% a button, 5% any point, 4% two fingers, 24% a key, 20% a
// controller button and the last 2% a burst of Escape. A tap whose finger is still down is
// dropped, so that step does nothing.
void Monkey::Act() {
    const bool fingerFree = std::none_of(pointers_.begin(), pointers_.end(),
                                         [](const Pending& p) { return p.pointer == kFinger; });
    const double r = Uniform();
    // Four times in five a short hold of 1 to 6 steps, otherwise a long one of 10 to 129.
    const int holdFrames = Uniform() < 0.8 ? 1 + Pick(6) : 10 + Pick(120);
    if (r < 0.45) {
        if (fingerFree && !TapButton(kFinger)) TapScreen(kFinger);
    } else if (r < 0.50) {
        if (fingerFree) TapScreen(kFinger);
    } else if (r < 0.54) {
        // Two buttons in the same frame, with two fingers.
        const bool secondFree = std::none_of(pointers_.begin(), pointers_.end(),
                                             [](const Pending& p) { return p.pointer == kFinger + 1; });
        if (fingerFree && secondFree && buttons_.size() >= 2) {
            TapButton(kFinger);
            TapButton(kFinger + 1);
            ++counts_.doubleTaps;
        }
    } else if (r < 0.78) {
        PressKey(kKeyboard[static_cast<size_t>(Pick(static_cast<int>(kKeyboard.size())))],
                 InputSource::Keyboard, holdFrames);
    } else if (r < 0.98) {
        PressKey(kPad[static_cast<size_t>(Pick(static_cast<int>(kPad.size())))], InputSource::Gamepad,
                 holdFrames);
    } else {
        // Escape hammered: a few presses a frame apart (the input takes one edge per frame).
        ++counts_.escapeBursts;
        // Two to six presses, all sent in this one step. Each is released at once, so none goes
        // into the held list.
        for (int i = 0, n = 2 + Pick(5); i < n; ++i) {
            engine::InputSubsystem* in = engine::InputSubsystem::Current();
            if (!in) break;
            in->PushKey(KeyCode::Escape, true, InputSource::Keyboard);
            in->PushKey(KeyCode::Escape, false, InputSource::Keyboard);
            ++counts_.keys;
        }
    }
}

void Monkey::WatchForDeadEnd() {
    // Real time, because a game frozen at time scale 0 is one of the states to be caught.
    const double now = engine::Time::RealtimeSinceStartup();
    const bool racing = game::PagesHub::Get().IsInGamePageActive() && engine::Time::TimeScale() > 0;
    // Counts the change into racing, not the steps spent in it; resuming from a time scale of 0
    // counts again.
    if (racing && !inRace_) ++counts_.racesSeen;
    inRace_ = racing;
    if (racing || !buttons_.empty()) {
        // -1 means that no wait is running; a running race or a single button to press ends the
        // wait.
        stuckSince_ = -1;
        return;
    }
    if (stuckSince_ < 0) stuckSince_ = now;
    if (now - stuckSince_ < deadEndSeconds) return;
    // Starting the wait over makes a lasting dead end report once per waiting period and not at
    // every step.
    stuckSince_ = -1;
    ++counts_.deadEnds;
    const game::UIManager* pages = game::UIManager::ExistingInstance();
    engine::Log::Errorf("Monkey: a dead end: nothing to press for ", deadEndSeconds, " s on the page ",
                        pages ? game::UIPageName(pages->CurrentPage()) : "(none)", " with the time scale at ",
                        engine::Time::TimeScale(), " (seed ", seed_, ", step ", counts_.steps, ")");
}

void Monkey::Step() {
    ++frame_;
    ++counts_.steps;
    engine::InputSubsystem* in = engine::InputSubsystem::Current();
    if (!in) return;
    // What is due to be let go.
    for (size_t i = 0; i < held_.size();) {
        if (held_[i].releaseAt <= frame_) {
            in->PushKey(held_[i].key, false, held_[i].source);
            // The last entry fills the gap and i stays put, so the moved entry is checked as well.
            // The order of the list does not matter.
            held_[i] = held_.back();
            held_.pop_back();
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < pointers_.size();) {
        if (pointers_[i].releaseAt <= frame_) {
            // Lifted where it went down, so the input reads as a press and not a drag.
            in->PushPointerUp(pointers_[i].pointer, pointers_[i].at);
            pointers_[i] = pointers_.back();
            pointers_.pop_back();
        } else {
            ++i;
        }
    }
    // Must come before the two calls below, which rely on a fresh list.
    CollectButtons();
    WatchForDeadEnd();
    // Frames of 1/60 s on average (a window may draw faster; the rate then rises with it).
    if (Uniform() < actionsPerSecond / 60.0) Act();
}

nlohmann::json Monkey::Report() const {
    return {{"seed", seed_},
            {"steps", counts_.steps},
            {"keys", counts_.keys},
            {"pad_buttons", counts_.padButtons},
            {"button_taps", counts_.buttonTaps},
            {"screen_taps", counts_.screenTaps},
            {"double_taps", counts_.doubleTaps},
            {"escape_bursts", counts_.escapeBursts},
            {"races_seen", counts_.racesSeen},
            {"dead_ends", counts_.deadEnds}};
}

}  // namespace content
