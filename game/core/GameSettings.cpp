/*
 * Holds the player's settings: loads them from a key-value store, checks and repairs them, changes
 * key bindings and saves everything back. Load starts from the defaults, reads each value through
 * helpers that tell an absent key from an unusable one, and writes a valid value over a bad one in
 * the store. Load and Bind both look keys up with ActionOf, so that one key does not end up
 * serving two actions. Save writes the same store keys in the forms Load reads.
 */
#include "game/core/GameSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

namespace game {

using engine::KeyCode;
using engine::KeyValueStore;

namespace {

// How far the camera sees with the near draw distance. The traffic is placed up to about 260 m ahead,
// so the road is never laid shorter than that whatever the setting.
constexpr float kNearMetres = 300;

// The first text appears in messages to the player. The second becomes part of the store key, so
// changing it would cut players off from their saved bindings.
struct ActionInfo {
    const char* name;
    const char* keyName;
    KeyCode first, second;
};
// Rows must stand in the order of KeyAction's values, because Load casts the row number to an
// action.
constexpr ActionInfo kActions[kKeyActionCount] = {
    {"STEER LEFT", "left", KeyCode::LeftArrow, KeyCode::A},
    {"STEER RIGHT", "right", KeyCode::RightArrow, KeyCode::D},
    {"HORN", "horn", KeyCode::Space, KeyCode::None},
    {"DIPPER", "dipper", KeyCode::B, KeyCode::None},
    {"NITRO", "nitro", KeyCode::N, KeyCode::None},
    {"TANK GUN", "fire", KeyCode::F, KeyCode::None},
    {"PAUSE", "pause", KeyCode::Escape, KeyCode::None},
};

// Reads that tell a missing key and a value of another type from a stored value.
std::optional<int> StoredInt(const KeyValueStore& s, const char* key) {
    if (!s.HasKey(key)) return std::nullopt;
    // A stored number cannot equal both fallbacks. If each read returns its own fallback, the key
    // holds something that is not an int; a stored INT_MIN still gives INT_MIN twice and is
    // accepted.
    const int a = s.GetInt(key, INT_MIN), b = s.GetInt(key, INT_MAX);
    if (a == INT_MIN && b == INT_MAX) return std::nullopt;
    return a;
}
std::optional<float> StoredFloat(const KeyValueStore& s, const char* key) {
    if (!s.HasKey(key)) return std::nullopt;
    // Two different fallbacks again: a stored -1 comes back as -1 from both reads, so it counts as
    // a real value.
    const float a = s.GetFloat(key, -1.0f), b = s.GetFloat(key, -2.0f);
    if (a == -1.0f && b == -2.0f) return std::nullopt;
    return a;
}
std::optional<std::string> StoredText(const KeyValueStore& s, const char* key) {
    if (!s.HasKey(key)) return std::nullopt;
    std::string a = s.GetString(key, "\x01"), b = s.GetString(key, "\x02");
    if (a == "\x01" && b == "\x02") return std::nullopt;
    return a;
}
// Reads a 0/1 switch.
bool ReadSwitch(KeyValueStore& s, const char* key, bool def) {
    const std::optional<int> v = StoredInt(s, key);
    if (!v) {
        // An absent key takes the default silently and stays absent. Only a key that exists with
        // an unusable value is logged and overwritten, so the next load finds a valid one.
        if (s.HasKey(key)) {
            engine::Log::Warningf("Settings: '", key, "' does not hold a number; using ", def ? 1 : 0);
            s.SetInt(key, def ? 1 : 0);
        }
        return def;
    }
    if (*v == 0 || *v == 1) return *v == 1;
    engine::Log::Warningf("Settings: '", key, "' holds ", *v, ", not 0 or 1; using ", def ? 1 : 0);
    s.SetInt(key, def ? 1 : 0);
    return def;
}

// Reads a float kept in [lo, hi]: out of range reads as the nearest end, a value that is no number as
// the default.
float ReadRange(KeyValueStore& s, const char* key, float def, float lo, float hi) {
    const std::optional<float> v = StoredFloat(s, key);
    // Tested before clamping, because NaN compares false with both ends and would pass through
    // std::clamp unchanged. Infinity also takes the default, not the nearest end.
    if (!v || !std::isfinite(*v)) {
        if (s.HasKey(key)) {
            engine::Log::Warningf("Settings: '", key, "' does not hold a number; using ", def);
            s.SetFloat(key, def);
        }
        return def;
    }
    if (*v >= lo && *v <= hi) return *v;
    // A volume of 1.5 in the range 0 to 1 becomes 1, and that 1 is stored.
    const float near = std::clamp(*v, lo, hi);
    engine::Log::Warningf("Settings: '", key, "' holds ", *v, ", outside ", lo, "..", hi, "; using ", near);
    s.SetFloat(key, near);
    return near;
}

// Slots count from 0 in code and from 1 in the store: the horn's first slot is "set_key_horn_1".
std::string SlotKey(KeyAction a, int slot) {
    return std::string("set_key_") + GameSettings::ActionKeyName(a) + "_" + std::to_string(slot + 1);
}

}  // namespace

// Built on the first call and shared by all callers, so a change made through the reference is
// seen everywhere.
GameSettings& GameSettings::Current() {
    static GameSettings settings;
    return settings;
}

// Bind and Load both refuse these keys, except Escape for the pause action.
bool GameSettings::IsReservedKey(KeyCode key) {
    return key == KeyCode::Escape || key == KeyCode::F11;
}

const char* GameSettings::ActionName(KeyAction a) {
    return kActions[Index(a)].name;
}
const char* GameSettings::ActionKeyName(KeyAction a) {
    return kActions[Index(a)].keyName;
}

// For display only. Bindings are stored under engine::KeyCodeName, the form ParseKeyName reads, so
// these shortened labels must not be saved.
std::string GameSettings::KeyLabel(KeyCode key) {
    switch (key) {
        case KeyCode::None:
            return "-";
        case KeyCode::LeftArrow:
            return "Left";
        case KeyCode::RightArrow:
            return "Right";
        case KeyCode::UpArrow:
            return "Up";
        case KeyCode::DownArrow:
            return "Down";
        default:
            break;
    }
    std::string name = engine::KeyCodeName(key);
    // Drops the five letters of the prefix, so "Alpha1" is shown as "1".
    if (name.rfind("Alpha", 0) == 0) return name.substr(5);
    return name;
}

// The match is exact, including case. Text that matches no key code gives an empty optional, which
// Load reports as not a key name.
std::optional<KeyCode> GameSettings::ParseKeyName(std::string_view name) {
    for (int k = 0; k < engine::kKeyCodeCount; ++k)
        if (name == engine::KeyCodeName(static_cast<KeyCode>(k))) return static_cast<KeyCode>(k);
    return std::nullopt;
}

// This text is also the stored form: Load finds the window size by comparing against it, so
// changing the format would make saved sizes unknown. An index outside the table takes the nearest
// entry.
std::string GameSettings::WindowSizeName(int index) {
    const WindowSize& w =
        kWindowSizes[static_cast<size_t>(std::clamp(index, 0, int(kWindowSizes.size()) - 1))];
    return std::to_string(w.width) + "x" + std::to_string(w.height);
}

void GameSettings::ResetKeys() {
    for (int a = 0; a < kKeyActionCount; ++a)
        keys_[static_cast<size_t>(a)] = {kActions[a].first, kActions[a].second};
}

bool GameSettings::IsBound(KeyAction a, KeyCode key) const {
    // Empty slots hold None, so without this test None would count as bound to every action that
    // has a free slot.
    if (key == KeyCode::None) return false;
    const auto& k = keys_[Index(a)];
    return k[0] == key || k[1] == key;
}

std::optional<KeyAction> GameSettings::ActionOf(KeyCode key) const {
    for (int a = 0; a < kKeyActionCount; ++a)
        if (IsBound(static_cast<KeyAction>(a), key)) return static_cast<KeyAction>(a);
    return std::nullopt;
}

// Gives a key to one slot of an action. A key that another action holds is traded for the slot's
// present key, and the request is refused if the trade would leave that action with no key. Each
// refusal returns before any slot is changed, with the reason in the message.
GameSettings::BindResult GameSettings::Bind(KeyAction action, int slot, KeyCode key) {
    BindResult r;
    if (slot < 0 || slot >= kKeySlots || action == KeyAction::Count) {
        r.message = "No such key slot";
        return r;
    }
    const std::string label = KeyLabel(key);
    if (key == KeyCode::None) {
        r.message = "No key given";
        return r;
    }
    if (IsReservedKey(key) && !(action == KeyAction::Pause && key == KeyCode::Escape)) {
        r.message =
            label + (key == KeyCode::F11 ? " switches the window to full screen" : " is kept for going back");
        return r;
    }
    // A reference into the table, so the later assignment changes the binding itself.
    KeyCode& mine = keys_[Index(action)][static_cast<size_t>(slot)];
    if (mine == key) {
        r.ok = true;
        r.message = std::string(ActionName(action)) + ": " + label;
        return r;
    }
    // The slot itself does not hold the key at this point, so if the owner is this same action,
    // the key must be in its other slot. With Left and A on steer left, asking for A in the first
    // slot gives A and Left.
    const std::optional<KeyAction> owner = ActionOf(key);
    if (owner && *owner == action) {
        // The action's other slot: the two slots trade places.
        auto& both = keys_[Index(action)];
        std::swap(both[0], both[1]);
        r.ok = true;
        r.message = std::string(ActionName(action)) + ": " + label;
        return r;
    }
    if (owner) {
        auto& theirs = keys_[Index(*owner)];
        KeyCode& held = theirs[0] == key ? theirs[0] : theirs[1];
        const KeyCode other = &held == &theirs[0] ? theirs[1] : theirs[0];
        // Refused only when there is nothing to trade and the owner has no second key. With the
        // default keys, B for the horn's empty second slot is refused because the dipper has only
        // B; for the horn's first slot it works, and the dipper receives Space.
        if (mine == KeyCode::None && other == KeyCode::None) {
            r.message = label + " is the only key of " + ActionName(*owner) + ": give it another key first";
            return r;
        }
        // Must come before the slot is overwritten below, or the old key would be lost and both
        // actions would hold the new one. If the slot was empty, the owner's slot becomes empty
        // and its other key remains, which the message reports with "only".
        held = mine;
        r.message = std::string(ActionName(action)) + ": " + label + "; " + ActionName(*owner) + " now " +
                    (held != KeyCode::None ? "on " + KeyLabel(held) : "on " + KeyLabel(other) + " only");
    } else {
        r.message = std::string(ActionName(action)) + ": " + label;
    }
    mine = key;
    r.ok = true;
    return r;
}

// Packs two settings into one number: anti-aliasing is the remainder by 4 and draw distance the
// quotient. SetQualityLevel, QualityName and QualityDescription unpack it the same way, so all
// four must change together.
int GameSettings::QualityLevel() const {
    return static_cast<int>(antiAliasing) + 4 * static_cast<int>(drawDistance);
}

void GameSettings::SetQualityLevel(int level) {
    // Clamped first so that neither cast below can produce a value beyond the last level.
    level = std::clamp(level, 0, kQualityLevels - 1);
    antiAliasing = static_cast<AntiAliasing>(level % 4);
    drawDistance = static_cast<DrawDistance>(level / 4);
}

// Level 6 reads "2x AA, near": 6 % 4 is 2 and 6 / 4 is 1. The text tables here and in
// QualityDescription must follow the order of the AntiAliasing values.
std::string GameSettings::QualityName(int level) {
    level = std::clamp(level, 0, kQualityLevels - 1);
    static constexpr const char* kAa[] = {"Auto AA", "No AA", "2x AA", "4x AA"};
    return std::string(kAa[level % 4]) + (level / 4 == 0 ? ", far" : ", near");
}

std::string GameSettings::QualityDescription(int level) {
    level = std::clamp(level, 0, kQualityLevels - 1);
    static constexpr const char* kAa[] = {"auto", "none", "2x", "4x"};
    return std::string("Anti-aliasing: ") + kAa[level % 4] +
           "\nDraw distance: " + (level / 4 == 0 ? "far" : "near");
}

int GameSettings::Multisamples() const {
    switch (antiAliasing) {
        case AntiAliasing::None:
            return 0;
        case AntiAliasing::X2:
            return 2;
        case AntiAliasing::X4:
            return 4;
        case AntiAliasing::Auto:
            break;
    }
    // Auto gives -1, which keeps it apart from 0, the answer for no anti-aliasing.
    return -1;
}

float GameSettings::LayAhead(float trackAsks) const {
    // The near setting can shorten the track's request but never lengthen it: 500 becomes 300,
    // while 250 stays 250.
    return drawDistance == DrawDistance::Near ? std::min(trackAsks, kNearMetres) : trackAsks;
}

// The result is 0, not a distance, when the setting is not near.
float GameSettings::DrawDistanceMetres() const {
    return drawDistance == DrawDistance::Near ? kNearMetres : 0.0f;
}

// Resets every field first, so a key absent from the store gives the default and not what an
// earlier load or the menu left. The store is writable because bad values are replaced in it
// during the read.
void GameSettings::Load(KeyValueStore& s) {
    const GameSettings defaults;
    *this = defaults;
    fullscreen = ReadSwitch(s, "set_fullscreen", defaults.fullscreen);
    musicOn = ReadSwitch(s, "sm_mu", defaults.musicOn);
    soundsOn = ReadSwitch(s, "sm_sf", defaults.soundsOn);
    musicVolume = ReadRange(s, "set_music_vol", defaults.musicVolume, 0, 1);
    effectsVolume = ReadRange(s, "set_sfx_vol", defaults.effectsVolume, 0, 1);

    // The size is stored as text and not as an index, so reordering the size table does not change
    // a player's choice.
    if (std::optional<std::string> w = StoredText(s, "set_window")) {
        bool known = false;
        for (int i = 0; i < static_cast<int>(kWindowSizes.size()); ++i)
            if (*w == WindowSizeName(i)) {
                windowSize = i;
                known = true;
            }
        if (!known) {
            engine::Log::Warningf("Settings: 'set_window' holds '", *w,
                                  "', not one of the window sizes; using ",
                                  WindowSizeName(defaults.windowSize));
            s.SetString("set_window", WindowSizeName(defaults.windowSize));
        }
    } else if (s.HasKey("set_window")) {
        engine::Log::Warning("Settings: 'set_window' does not hold a text; using " +
                             WindowSizeName(defaults.windowSize));
        s.SetString("set_window", WindowSizeName(defaults.windowSize));
    }

    // The quality level is stored as a float and rounded, as the menu's slider leaves it.
    const float q = ReadRange(s, "quality", 0, 0, static_cast<float>(kQualityLevels - 1));
    // Rounding to the nearest level turns a stored 2.6 into 3, where a plain cast would give 2.
    // The range check has already kept the value within the levels.
    SetQualityLevel(static_cast<int>(std::lround(q)));

    const float scale = ReadRange(s, "set_ui_scale", defaults.uiScale, kMinUiScale, kMaxUiScale);
    // Snaps to the nearest whole step; with a step of 0.1, for example, 1.23 would become 1.2. The
    // snapped value reaches the store only through Save.
    uiScale = std::round(scale / kUiScaleStep) * kUiScaleStep;

    // Checked before the cast, so a number other than 0 or 1 never becomes a Palette value. Bad
    // contents are replaced by 0 in the store.
    if (std::optional<int> p = StoredInt(s, "set_palette")) {
        if (*p == 0 || *p == 1)
            palette = static_cast<Palette>(*p);
        else {
            engine::Log::Warningf("Settings: 'set_palette' holds ", *p, ", not 0 or 1; using 0");
            s.SetInt("set_palette", 0);
        }
    } else if (s.HasKey("set_palette")) {
        engine::Log::Warning("Settings: 'set_palette' does not hold a number; using 0");
        s.SetInt("set_palette", 0);
    }

    // Keys: each slot on its own; a name that is no key, a reserved key, or a key an earlier slot
    // already holds is replaced by the slot's default (or none when the default is taken too).
    for (auto& k : keys_) k = {KeyCode::None, KeyCode::None};
    // All slots were emptied above, so ActionOf sees only keys this loop has already given out.
    // Earlier actions therefore win a contested key, and the order of the actions matters.
    for (int a = 0; a < kKeyActionCount; ++a)
        for (int slot = 0; slot < kKeySlots; ++slot) {
            const auto action = static_cast<KeyAction>(a);
            const std::string key = SlotKey(action, slot);
            const KeyCode def = slot == 0 ? kActions[a].first : kActions[a].second;
            KeyCode chosen = def;
            std::string why;
            if (std::optional<std::string> name = StoredText(s, key.c_str())) {
                const std::optional<KeyCode> code = ParseKeyName(*name);
                // The tests run from unreadable to reserved to already taken, and the first that
                // fails supplies the reason. The chosen key stays at the default unless all pass.
                if (!code)
                    why = "'" + *name + "', which is not a key name";
                else if (IsReservedKey(*code) && !(action == KeyAction::Pause && *code == KeyCode::Escape))
                    why = "'" + *name + "', a key kept for the menus and the window";
                else if (*code != KeyCode::None && ActionOf(*code))
                    why = "'" + *name + "', which " + ActionName(*ActionOf(*code)) + " already uses";
                else
                    chosen = *code;
            } else if (s.HasKey(key)) {
                why = "no text";
            }
            // A default can be taken as well. If D is stored for steer left's first slot and
            // nothing for steer right, steer right's second slot would default to D, so it stays
            // empty.
            if (chosen == def && def != KeyCode::None && ActionOf(def)) chosen = KeyCode::None;
            if (!why.empty()) {
                engine::Log::Warningf("Settings: '", key, "' holds ", why, "; using ",
                                      engine::KeyCodeName(chosen));
                // Writes the key really chosen, which may be None, so the next load does not log
                // the same problem. A slot that merely had no stored key is not written.
                s.SetString(key, engine::KeyCodeName(chosen));
            }
            keys_[static_cast<size_t>(a)][static_cast<size_t>(slot)] = chosen;
        }
    // An action left with no key at all (its keys taken by hand-edited slots before it) gets its first
    // default back wherever that is free; it can always be pressed by some key.
    for (int a = 0; a < kKeyActionCount; ++a) {
        // Needs the finished table, since ActionOf must also see keys given to later actions. If
        // both horn slots were stored as None and nothing else uses Space, the horn gets Space
        // back here.
        auto& k = keys_[static_cast<size_t>(a)];
        if (k[0] == KeyCode::None && k[1] == KeyCode::None && !ActionOf(kActions[a].first))
            k[0] = kActions[a].first;
    }
}

// Each key and value type must match what Load expects: switches as ints, volumes, scale and
// quality as floats, window size and bindings as text. Empty slots are written too, so a slot the
// player cleared does not return to its default.
void GameSettings::Save(KeyValueStore& s) const {
    s.SetInt("set_fullscreen", fullscreen ? 1 : 0);
    s.SetString("set_window", WindowSizeName(windowSize));
    s.SetFloat("set_music_vol", musicVolume);
    s.SetFloat("set_sfx_vol", effectsVolume);
    s.SetInt("sm_mu", musicOn ? 1 : 0);
    s.SetInt("sm_sf", soundsOn ? 1 : 0);
    s.SetFloat("quality", static_cast<float>(QualityLevel()));
    s.SetFloat("set_ui_scale", uiScale);
    s.SetInt("set_palette", static_cast<int>(palette));
    for (int a = 0; a < kKeyActionCount; ++a)
        for (int slot = 0; slot < kKeySlots; ++slot)
            s.SetString(SlotKey(static_cast<KeyAction>(a), slot),
                        engine::KeyCodeName(keys_[static_cast<size_t>(a)][static_cast<size_t>(slot)]));
}

}  // namespace game
