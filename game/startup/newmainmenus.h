#pragma once
// The main menu over the world map: Play runs a ten-second loading bar (any key, click or tap fills it)
// and then uncovers the map; Options holds the quality, sound volume, music and effects controls and
// the way to the full settings page; Privacy shows the privacy text; Exit asks before quitting. The
// Escape key (the pad's Back) closes whatever is open, and at the menu itself asks to exit. The pages
// reach it through MainMenuLink (a pause or a race left resets the bar; the map's MENU button brings
// the menu back).
#include <cstdint>

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/screens/MainMenuLink.h"

namespace game {

class MainLoadScript;
class quita;

class newmainmenus : public engine::Behaviour, public MainMenuLink {
public:
    static constexpr const char* kQualityKey = "quality";
    static constexpr const char* kVolumeKey = "sound_volume";

    // Authored.
    engine::Ref<engine::GameObject> quit;     // exit confirmation
    engine::Ref<engine::GameObject> Options;  // options panel
    engine::Ref<engine::GameObject> Core;     // the race's core object
    engine::Ref<engine::GameObject> Canvas;   // the menu's canvas
    engine::Ref<engine::GameObject> maincamera;
    engine::Ref<engine::GameObject> load;  // the loading panel of Play
    engine::Ref<engine::GameObject> b1, b2, backbtn;
    engine::Ref<engine::GameObject> privacypanel;
    engine::Ref<engine::ui::Slider> loadingSlider;
    engine::Ref<engine::ui::Slider> soundSlider;
    engine::Ref<engine::ui::Slider> QSlider;  // 0..7: the quality level, rounded
    engine::Ref<engine::AudioSource> Sound;   // optional: a source of the menu's own that follows the volume
    engine::Ref<engine::ui::Text> gamename;
    engine::Ref<engine::ui::Text> qualityText;  // the level's name beside the slider
    engine::Ref<engine::ui::Toggle> musicToggle;
    engine::Ref<engine::ui::Toggle> effectsToggle;
    engine::Ref<engine::ui::Toggle>
        consentToggle;                             // on the privacy panel: the answer to the consent question
    engine::Ref<engine::GameObject> settingsPage;  // the full settings page, opened from Options
    engine::Ref<MainLoadScript> loadScript;
    engine::Ref<quita> exitAsk;
    // The keys' focus after the back key: back on the button that opens the panel it closed, or on
    // the exit question's NO when it asks.
    engine::Ref<engine::ui::Selectable> optionsButton, privacyButton, exitButton, exitNoButton;
    // Seconds of Play's bar from empty to full (its value grows by frame time / loadSeconds).
    float loadSeconds = 10.0f;

    // The running menu (set on its first frame); whether Play's bar runs.
    static inline engine::Ref<newmainmenus> instance;
    static inline bool loadcheck = false;
    static inline int count = 0;

    // Buttons.
    void onmainmenuplay();
    void ofcanvas();
    // Play's bar is full: the menu goes and the map is what the player sees.
    void GamePlay();
    void OnOptionBtnclick();
    void OnExit();
    void Qualityset();
    void volumeSelector();
    void onquit();
    void onyes();
    void onno();
    void onprivacy();
    void oncross();
    void OnMoreSettings();
    void OnMusicSwitch(bool on);
    void OnEffectsSwitch(bool on);
    // The privacy panel's switch: gives or withdraws consent (stored at once).
    void OnConsentSwitch(bool on);
    void rateus() {}
    void more() {}
    void onmainmenuprivacypolicy() {}

    // MainMenuLink.
    void ResetLoadingBar() override;
    void ShowMainCanvas() override;
    bool MainCanvasShown() const override;

    // Escape / the pad's Back: closes the panel in front, or asks to exit.
    void OnBackKey();
    // How many times GamePlay ran (once per Play).
    int gamePlayRuns = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool settingsOpen_ = false;  // the settings page was open when the frame began
    // The menu was in front at the end of the last frame: an Escape that brought it back (the map's back
    // key) is not also the menu's own.
    bool shownBefore_ = false;
    // The frame Play's bar started in: the press that pressed Play does not also skip the bar.
    int64_t loadStartFrame_ = -1;
    void ApplyQuality(int level);
    void ShowQualityName();
    void SyncSoundSwitches();
};

}  // namespace game
