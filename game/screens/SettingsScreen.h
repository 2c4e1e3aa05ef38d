#pragma once
// The settings page's behaviour: it shows the player's settings on its rows, changes them when a row
// is pressed, stores every change in the profile store at once and has it put into effect (through
// `apply`, set by the page's builder). A key row waits for the next key pressed and gives it to that
// action; Escape cancels the wait, and otherwise (or the pad's Start / Back) closes the page. While the
// page is open the page manager leaves the back key to it.
#include <array>
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/GameSettings.h"

namespace game {

class SettingsScreen : public engine::Behaviour {
public:
    // Authored: the rows' labels and controls.
    engine::Ref<engine::ui::Text> fullscreenText, windowText, musicText, soundsText, aaText, drawText,
        scaleText, paletteText, messageText;
    engine::Ref<engine::ui::Text> musicVolText, sfxVolText;
    engine::Ref<engine::ui::Slider> musicSlider, sfxSlider;
    std::array<std::array<engine::Ref<engine::ui::Text>, kKeySlots>, kKeyActionCount> keyTexts;
    engine::Ref<engine::ui::ScrollRect> scroll;
    engine::Ref<engine::ui::RectTransform> content;
    // Takes the keys' focus when the page opens.
    engine::Ref<engine::ui::Selectable> firstControl;
    // Puts the settings into effect (`window`: the window's size and full screen too).
    std::function<void(const GameSettings&, bool window)> apply;

    // Row actions (the buttons' listeners; tests press them through the buttons).
    void ToggleFullscreen();
    void NextWindowSize();
    void ToggleMusic();
    void ToggleSounds();
    void SetMusicVolume(float v);
    void SetEffectsVolume(float v);
    void StepMusicVolume(int dir) { SetMusicVolume(settings().musicVolume + 0.1f * static_cast<float>(dir)); }
    void StepEffectsVolume(int dir) {
        SetEffectsVolume(settings().effectsVolume + 0.1f * static_cast<float>(dir));
    }
    void NextAntiAliasing();
    void NextDrawDistance();
    void StepUiScale(int dir);
    void TogglePalette();
    void RestoreDefaults();
    // Waits for the next key for `slot` of `action`.
    void BeginCapture(KeyAction action, int slot);
    void CancelCapture();
    bool Capturing() const { return capturing_; }
    void Close();
    // Shows the settings on the rows.
    void Refresh();

    // True while a settings page is open, and in the frame the page was closed by the back key: the
    // back key is its own then (the pages and the menu leave it alone).
    static bool TakesBackKey();
    // True while a key row waits for a key (the keys move no focus then).
    static bool AnyCapturing() { return capturingAny_ > 0; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    static GameSettings& settings() { return GameSettings::Current(); }
    // Stores the settings and puts them into effect.
    void Commit(bool window);
    void SetCapturing(bool on);
    void KeepSelectionInView();

    bool capturing_ = false;
    KeyAction captureAction_ = KeyAction::SteerLeft;
    int captureSlot_ = 0;
    int64_t captureFrame_ = -1;
    engine::Ref<engine::ui::Selectable> lastSelected_, focusBeforeCapture_;
    // The control that had the keys' focus when the page opened (it gets it back when the page closes).
    engine::Ref<engine::ui::Selectable> opener_;
    bool refocus_ = false;
    static inline int open_ = 0, capturingAny_ = 0;
    static inline int64_t backKeyFrame_ = -1;
};

}  // namespace game
