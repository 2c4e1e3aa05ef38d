/*
 * Turns presses on the rows into changes of the shared GameSettings and shows the result. A row's
 * method edits the settings and calls Commit, which saves them, hands them to `apply` and redraws
 * the rows through Refresh. Giving an action a new key spans several frames: BeginCapture marks a
 * row as waiting, Update takes a key pressed in a later frame, and LateUpdate returns the focus.
 * The counters open_ and capturingAny_ are static, so OnEnable and OnDisable must stay paired for
 * TakesBackKey and AnyCapturing to answer correctly.
 */
#include "game/screens/SettingsScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace game {

using engine::Input;
using engine::KeyCode;

namespace {
const char* OnOff(bool on) {
    return on ? "ON" : "OFF";
}
std::string Percent(float v) {
    // Rounds instead of cutting off: 0.456 shows as 46%, not 45%.
    return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}
void SetText(const engine::Ref<engine::ui::Text>& t, const std::string& s) {
    if (t) t->SetText(s);
}
}  // namespace

void SettingsScreen::OnEnable() {
    ++open_;
    Refresh();
    SetText(messageText, "");
    auto* events = engine::ui::EventSystem::Current();
    // Noted before the focus moves to firstControl; read afterwards, it would name this page's own
    // row.
    opener_ = events ? events->Selected() : nullptr;
    if (events && events->NavigationEnabled() && firstControl) events->SetSelected(firstControl.get());
}

void SettingsScreen::OnDisable() {
    --open_;
    // A page closed while a row waits has to give up its share of capturingAny_, or AnyCapturing
    // would stay true with no page open.
    if (capturing_) SetCapturing(false);
    // The focus goes back where it was (the button that opened the page), not onto a hidden row.
    auto* events = engine::ui::EventSystem::Current();
    engine::ui::Selectable* sel = events ? events->Selected() : nullptr;
    // The focus counts as lost when nothing is selected or the selection lies inside this page. A
    // focus that has already moved elsewhere is left alone.
    const bool lost = !sel || sel->transform()->IsChildOf(transform());
    if (events && events->NavigationEnabled() && lost && opener_ &&
        opener_->gameObject()->ActiveInHierarchy())
        events->SetSelected(opener_.get());
    opener_ = nullptr;
}

void SettingsScreen::Refresh() {
    const GameSettings& s = settings();
    SetText(fullscreenText, OnOff(s.fullscreen));
    SetText(windowText, GameSettings::WindowSizeName(s.windowSize));
    SetText(musicText, OnOff(s.musicOn));
    SetText(soundsText, OnOff(s.soundsOn));
    // Indexed by the enum's value, so the order must follow AntiAliasing and the count must match
    // the 4 in NextAntiAliasing.
    static const char* const kAa[] = {"AUTO", "OFF", "2x", "4x"};
    SetText(aaText, kAa[static_cast<int>(s.antiAliasing)]);
    SetText(drawText, s.drawDistance == DrawDistance::Far ? "FAR" : "NEAR");
    SetText(scaleText, Percent(s.uiScale));
    SetText(paletteText, OnOff(s.palette == Palette::ColourBlind));
    SetText(musicVolText, Percent(s.musicVolume));
    SetText(sfxVolText, Percent(s.effectsVolume));
    // Set without notifying, because showing a stored value is not a change made by the player.
    if (musicSlider) musicSlider->SetValueWithoutNotify(s.musicVolume);
    if (sfxSlider) sfxSlider->SetValueWithoutNotify(s.effectsVolume);
    for (int a = 0; a < kKeyActionCount; ++a)
        for (int slot = 0; slot < kKeySlots; ++slot) {
            const bool waiting = capturing_ && static_cast<int>(captureAction_) == a && captureSlot_ == slot;
            SetText(keyTexts[static_cast<size_t>(a)][static_cast<size_t>(slot)],
                    waiting ? "PRESS A KEY" : GameSettings::KeyLabel(s.Key(static_cast<KeyAction>(a), slot)));
        }
}

// The settings are stored before `apply` runs, so `apply` works with what is already saved.
// `window` is only passed on; true asks for the window itself to be set up again.
void SettingsScreen::Commit(bool window) {
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    settings().Save(store);
    store.Save();
    if (apply) apply(settings(), window);
    Refresh();
}

void SettingsScreen::ToggleFullscreen() {
    settings().fullscreen = !settings().fullscreen;
    Commit(true);
}

void SettingsScreen::NextWindowSize() {
    settings().windowSize = (settings().windowSize + 1) % static_cast<int>(kWindowSizes.size());
    Commit(true);
}

void SettingsScreen::ToggleMusic() {
    settings().musicOn = !settings().musicOn;
    Commit(false);
}

void SettingsScreen::ToggleSounds() {
    settings().soundsOn = !settings().soundsOn;
    Commit(false);
}

void SettingsScreen::SetMusicVolume(float v) {
    // Rounded to whole percents, then held within 0 to 1: 0.337 becomes 0.34, and a step up from
    // 0.95 ends at 1. The rounding also keeps repeated steps of 0.1 from gathering float error.
    settings().musicVolume = std::clamp(std::round(v * 100) / 100, 0.0f, 1.0f);
    Commit(false);
}

void SettingsScreen::SetEffectsVolume(float v) {
    settings().effectsVolume = std::clamp(std::round(v * 100) / 100, 0.0f, 1.0f);
    Commit(false);
}

void SettingsScreen::NextAntiAliasing() {
    GameSettings& s = settings();
    s.antiAliasing = static_cast<AntiAliasing>((static_cast<int>(s.antiAliasing) + 1) % 4);
    Commit(false);
    SetText(messageText, "Anti-aliasing changes at the next start");
}

void SettingsScreen::NextDrawDistance() {
    GameSettings& s = settings();
    s.drawDistance = s.drawDistance == DrawDistance::Far ? DrawDistance::Near : DrawDistance::Far;
    Commit(false);
}

void SettingsScreen::StepUiScale(int dir) {
    GameSettings& s = settings();
    const float next = s.uiScale + GameSettings::kUiScaleStep * static_cast<float>(dir);
    // Snaps to a multiple of the step before clamping, so a stored value that lies between steps
    // comes back onto the grid. If the step were 0.1, 1.04 plus one step would be 1.14 and end at
    // 1.1.
    s.uiScale = std::clamp(std::round(next / GameSettings::kUiScaleStep) * GameSettings::kUiScaleStep,
                           GameSettings::kMinUiScale, GameSettings::kMaxUiScale);
    Commit(false);
}

void SettingsScreen::TogglePalette() {
    GameSettings& s = settings();
    s.palette = s.palette == Palette::Standard ? Palette::ColourBlind : Palette::Standard;
    Commit(false);
}

void SettingsScreen::RestoreDefaults() {
    // The wait ends first; otherwise the next key pressed would still be bound, over the defaults
    // just restored.
    if (capturing_) SetCapturing(false);
    settings().RestoreDefaults();
    Commit(true);
    SetText(messageText, "Every setting is back to its default");
}

void SettingsScreen::SetCapturing(bool on) {
    // A repeated call changes nothing, which keeps capturingAny_ balanced and keeps the first
    // saved focus when a second row is chosen during a wait.
    if (on == capturing_) return;
    capturing_ = on;
    capturingAny_ += on ? 1 : -1;
    // The keys move no focus while a row waits; the row gets the focus back afterwards.
    auto* events = engine::ui::EventSystem::Current();
    if (on) focusBeforeCapture_ = events ? events->Selected() : nullptr;
    // This only asks for the focus to be returned; LateUpdate does it once navigation is enabled.
    refocus_ = !on && focusBeforeCapture_;
}

void SettingsScreen::BeginCapture(KeyAction action, int slot) {
    captureAction_ = action;
    captureSlot_ = std::clamp(slot, 0, kKeySlots - 1);
    // The key (or click) that pressed the row is not the answer: the wait starts with the next frame.
    captureFrame_ = engine::Time::FrameCount();
    SetCapturing(true);
    SetText(messageText,
            std::string("Press a key for ") + GameSettings::ActionName(action) + " (Escape cancels)");
    Refresh();
}

void SettingsScreen::CancelCapture() {
    SetCapturing(false);
    SetText(messageText, "");
    Refresh();
}

void SettingsScreen::Close() {
    // The bookkeeping is left to OnDisable, which lowers open_ and returns the focus.
    gameObject()->SetActive(false);
}

bool SettingsScreen::TakesBackKey() {
    // Closing lowers open_ within the frame of the key press. The recorded frame keeps the answer
    // true until that frame ends, so a script updated after this page does not act on the same
    // press.
    return open_ > 0 || backKeyFrame_ == engine::Time::FrameCount();
}

void SettingsScreen::Update() {
    const bool back = Input::GetKeyDown(KeyCode::Escape);
    // Recorded before Close runs, and also when the press only cancels a wait.
    if (back) backKeyFrame_ = engine::Time::FrameCount();
    if (!capturing_) {
        if (back) Close();
        return;
    }
    if (engine::Time::FrameCount() <= captureFrame_) return;
    if (back) {
        CancelCapture();
        return;
    }
    // The scan starts at value 1. If several keys go down in one frame, the one with the lowest
    // code is taken.
    for (int k = 1; k < engine::kKeyCodeCount; ++k) {
        const auto key = static_cast<KeyCode>(k);
        // Keys from the keyboard only: the pad's buttons are fixed.
        if (!Input::GetKeyDown(key) || !Input::GetKeyFromKeyboard(key)) continue;
        const GameSettings::BindResult r = settings().Bind(captureAction_, captureSlot_, key);
        // The wait ends whether or not Bind accepts the key, and before the redraw, so the row
        // shows its key again instead of the prompt. A refused key saves nothing; the message is
        // shown in both cases.
        SetCapturing(false);
        if (r.ok) Commit(false);
        Refresh();
        SetText(messageText, r.message);
        return;
    }
}

void SettingsScreen::LateUpdate() {
    auto* events = engine::ui::EventSystem::Current();
    // While navigation is disabled refocus_ stays set, so the return of the focus is postponed,
    // not dropped.
    if (refocus_ && events && events->NavigationEnabled()) {
        refocus_ = false;
        if (focusBeforeCapture_) events->SetSelected(focusBeforeCapture_.get());
    }
    KeepSelectionInView();
}

void SettingsScreen::KeepSelectionInView() {
    // Keys and pads move the focus row by row: the row that takes the focus is brought to the middle
    // of the view, so that the next one is always in reach. The wheel and a finger scroll freely.
    auto* events = engine::ui::EventSystem::Current();
    engine::ui::Selectable* selected = events ? events->Selected() : nullptr;
    if (selected == lastSelected_.get()) return;
    // Recorded before the checks below, so a selection outside the list is looked at once and not
    // in each frame.
    lastSelected_ = selected;
    if (!selected || !scroll || !content) return;
    engine::GameObject* sel = selected->gameObject();
    if (!sel->transform()->IsChildOf(content->transform())) return;
    auto* rt = sel->GetComponent<engine::ui::RectTransform>();
    auto* view = scroll->gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!rt || !view) return;
    const engine::Rect v = view->ScreenRect(), r = rt->ScreenRect();
    // Screen pixels to canvas units: the content's own scale on screen.
    const engine::Rect c = content->ScreenRect();
    // Content 1000 units high drawn 1500 pixels high gives 1.5 pixels per unit. With the view's
    // centre at 500 and the row's at 200, the shift is 300 / 1.5 = 200 units. Content of no height
    // falls back to 1, which avoids dividing by zero.
    const float units = content->GetRect().height > 0 ? c.height / content->GetRect().height : 1;
    const float shift = (v.Center().y - r.Center().y) / units;
    const float maxY = std::max(0.0f, content->GetRect().height - view->GetRect().height);
    engine::Vec2 p = content->AnchoredPosition();
    // Stops at both ends of the list. Content shorter than the view has a maxY of 0 and stays at
    // the top.
    p.y = std::clamp(p.y + shift, 0.0f, maxY);
    content->SetAnchoredPosition(p);
    // Scrolling still under way could carry the row out of the middle again.
    scroll->StopMovement();
}

}  // namespace game
