/*
 * Runs the main menu: Play's loading bar, the options and privacy panels, the exit question and
 * the back key. onmainmenuplay sets loadcheck, Update then advances the bar, and GamePlay clears
 * the flag and uncovers the page beneath; ResetLoadingBar can stop the bar half way. Quality and
 * volume go from slider to effect and store in one step, and Start reads them back. The music and
 * effects switches only mirror SoundsMan, so they are refreshed when the menu or its options come
 * up.
 */
#include "game/startup/newmainmenus.h"

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "engine/ui/EventSystem.h"
#include "game/audio/SoundsMan.h"
#include "game/core/GameSettings.h"
#include "game/screens/PageFocus.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/UIManager.h"
#include "game/services/Analytics.h"
#include "game/services/Consent.h"
#include "game/startup/MainLoadScript.h"
#include "game/startup/SkipInput.h"
#include "game/startup/quita.h"
#include "game/track/GameCore.h"

namespace game {

namespace {
void Shown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Asks for the state in the hierarchy, so a panel under a hidden parent counts as closed.
bool IsShown(const engine::Ref<engine::GameObject>& go) {
    return go && go->ActiveInHierarchy();
}
void Focus(const engine::Ref<engine::ui::Selectable>& s) {
    auto* events = engine::ui::EventSystem::Current();
    if (events && events->NavigationEnabled() && s && s->gameObject()->ActiveInHierarchy())
        events->SetSelected(s.get());
}
// The menu's events have no level.
void LogMenuEvent(const char* name) {
    CustomAnalytics::logLevelStarted(name, "");
}
}  // namespace

void newmainmenus::Awake() {
    // The flag is static and outlives the object, so a new menu must clear what an earlier one
    // left set.
    loadcheck = false;
    MainMenuLink::Register(this);
    // These listeners save values and toggle sounds, which is why code that merely shows a stored
    // state sets the controls without notifying.
    if (QSlider) QSlider->OnValueChanged().AddListener([this](float) { Qualityset(); });
    if (soundSlider) soundSlider->OnValueChanged().AddListener([this](float) { volumeSelector(); });
    if (musicToggle) musicToggle->OnValueChanged().AddListener([this](bool on) { OnMusicSwitch(on); });
    if (effectsToggle) effectsToggle->OnValueChanged().AddListener([this](bool on) { OnEffectsSwitch(on); });
    if (consentToggle) consentToggle->OnValueChanged().AddListener([this](bool on) { OnConsentSwitch(on); });
}

void newmainmenus::OnDestroy() {
    MainMenuLink::Unregister(this);
    // Clears only its own entry, since another menu may have taken the place by now.
    if (instance.get() == this) instance = nullptr;
}

void newmainmenus::Start() {
    instance = this;
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    const float quality = store.GetFloat(kQualityKey, 0.0f);
    engine::Log::Infof(quality, "start");
    if (QSlider) QSlider->SetValueWithoutNotify(quality);
    // The quality is stored as the slider's raw float and rounded to a level: 2.6 applies level 3,
    // and the handle still returns to 2.6. This runs even without a slider.
    ApplyQuality(static_cast<int>(std::lround(quality)));
    ShowQualityName();
    // The volume the player left last time (the whole game's loudness).
    engine::AudioListener::SetVolume(std::clamp(store.GetFloat(kVolumeKey, 1.0f), 0.0f, 1.0f));
    if (soundSlider)
        soundSlider->SetValueWithoutNotify(Sound ? Sound->Volume() : engine::AudioListener::Volume());
    SyncSoundSwitches();
}

void newmainmenus::SyncSoundSwitches() {
    const SoundsMan* sounds = SoundsMan::ExistingInstance();
    // With no SoundsMan, both switches show on.
    if (musicToggle) musicToggle->SetIsOnWithoutNotify(!sounds || sounds->MusicOn());
    if (effectsToggle) effectsToggle->SetIsOnWithoutNotify(!sounds || sounds->SoundsOn());
}

void newmainmenus::Update() {
    // The settings page answers Escape itself: an Escape of a frame that began with it open is its own.
    const bool settingsWereOpen = settingsOpen_;
    settingsOpen_ = settingsPage && settingsPage->ActiveSelf();
    // The settings page may have flipped the music or the sounds: the options' switches follow.
    if (settingsWereOpen && !settingsOpen_) SyncSoundSwitches();
    if (loadcheck && loadingSlider) {
        // With loadSeconds at 10, a frame of 0.02 s adds 0.002, so the bar needs 500 such frames.
        float value = loadingSlider->Value() + engine::Time::UnscaledDeltaTime() / loadSeconds;
        if (engine::Time::FrameCount() > loadStartFrame_ && SkipPressed()) value = 1.0f;
        loadingSlider->SetValue(value);
        // Full (or past full): the menu goes once, and the bar stops.
        if (loadingSlider->Value() >= 1.0f) GamePlay();
        // While the bar runs the back key is not looked at, so Escape can only act as a skip.
        return;
    }
    const bool shownBefore = shownBefore_;
    shownBefore_ = MainCanvasShown();
    // The menu must have been in front on the previous check as well as now, so its first frame
    // back ignores Escape.
    if (!shownBefore_ || !shownBefore) return;
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (settingsWereOpen) {
        if (settingsPage) settingsPage->SetActive(false);
        // Without this the next frame would still believe the page was open, and a second Escape
        // would be spent on closing it again.
        settingsOpen_ = false;
        return;
    }
    OnBackKey();
}

// Closes one layer per press, the topmost first. With the settings page open over Options, the
// first press closes the settings and the next one closes Options. Only when nothing is open does
// it ask to exit, and then only if exitAsk is set.
void newmainmenus::OnBackKey() {
    if (settingsPage && settingsPage->ActiveSelf()) {
        settingsPage->SetActive(false);
    } else if (IsShown(quit)) {
        onno();
        Focus(exitButton);
    } else if (IsShown(privacypanel)) {
        oncross();
        Focus(privacyButton);
    } else if (IsShown(Options)) {
        OnExit();
        Focus(optionsButton);
    } else if (exitAsk) {
        onquit();
        Focus(exitNoButton);
    }
}

// ---- Play ----------------------------------------------------------------------------------------------

void newmainmenus::onmainmenuplay() {
    // A second press while the bar runs is ignored, so it cannot restart the bar or play the core
    // twice.
    if (loadcheck) return;
    loadcheck = true;
    loadStartFrame_ = engine::Time::FrameCount();
    if (loadingSlider) loadingSlider->SetValueWithoutNotify(0);
    Shown(load, true);
    if (loadScript) {
        Shown(loadScript->Loading, true);
        // Lets MainLoadScript show the map's back button once the menu is out of the way.
        loadScript->backWanted = true;
    }
    // The core is switched on and played now, behind the loading layer, not when the bar fills.
    Shown(Core, true);
    Shown(Canvas, true);
    if (Core)
        if (GameCore* core = Core->GetComponent<GameCore>()) core->Play();
    PlayClickSound();
    LogMenuEvent("Play ");
}

// Plays the core at once, with no bar, and switches off the menu's own object, which the path
// through GamePlay leaves on.
void newmainmenus::ofcanvas() {
    Shown(Core, true);
    Shown(Canvas, true);
    if (Core)
        if (GameCore* core = Core->GetComponent<GameCore>()) core->Play();
    Shown(maincamera, false);
    Shown(backbtn, true);
    gameObject()->SetActive(false);
}

void newmainmenus::GamePlay() {
    // Stops Update from advancing the bar, so this runs once per Play, and lets Play be pressed
    // again.
    loadcheck = false;
    ++gamePlayRuns;
    engine::Log::Info("Hello");
    Shown(maincamera, false);
    Shown(load, false);
    if (loadScript) {
        Shown(loadScript->Loading, false);
        Shown(loadScript->MainCanvas, false);
    }
    // The page uncovered takes the keys' focus on its main action (the day's Collect, a world's Play).
    if (const UIManager* pages = UIManager::ExistingInstance())
        FocusPageDefault(*pages, pages->CurrentPage());
}

void newmainmenus::ResetLoadingBar() {
    if (loadingSlider) loadingSlider->SetValueWithoutNotify(0);
    loadcheck = false;
    // A bar stopped half way hides its panel too: the menu or the map is in front again.
    Shown(load, false);
    if (loadScript) Shown(loadScript->Loading, false);
}

void newmainmenus::ShowMainCanvas() {
    Shown(Canvas, true);
    if (loadScript) Shown(loadScript->MainCanvas, true);
    SyncSoundSwitches();
}

bool newmainmenus::MainCanvasShown() const {
    if (!loadScript) return false;
    // The loading layer counts as the menu, so the menu stays in front while the bar runs. Without
    // a loadScript the answer is false, and Update then ignores Escape.
    return IsShown(loadScript->MainCanvas) || IsShown(loadScript->Loading);
}

// ---- options -------------------------------------------------------------------------------------------

void newmainmenus::OnOptionBtnclick() {
    LogMenuEvent("Setting");
    PlayClickSound();
    SyncSoundSwitches();
    Shown(Options, true);
}

void newmainmenus::OnExit() {
    PlayClickSound();
    Shown(Options, false);
}

void newmainmenus::Qualityset() {
    if (!QSlider) return;
    const float value = QSlider->Value();
    ApplyQuality(static_cast<int>(std::lround(value)));
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    store.SetFloat(kQualityKey, value);
    store.Save();
    ShowQualityName();
}

void newmainmenus::ApplyQuality(int level) {
    // The one quality setting of the game (the settings page shows it too): the draw distance takes
    // effect now, the anti-aliasing when the window opens next.
    GameSettings& settings = GameSettings::Current();
    // The level goes in first, because the draw distance on the next line is derived from the
    // settings.
    settings.SetQualityLevel(level);
    engine::RenderSettings::SetDrawDistance(settings.DrawDistanceMetres());
}

void newmainmenus::ShowQualityName() {
    if (qualityText)
        qualityText->SetText(GameSettings::QualityDescription(GameSettings::Current().QualityLevel()));
}

void newmainmenus::volumeSelector() {
    if (!soundSlider) return;
    // Clamped before use, so the source, the listener and the store all get the same value from 0
    // to 1.
    const float v = std::clamp(soundSlider->Value(), 0.0f, 1.0f);
    if (Sound) Sound->SetVolume(v);
    engine::AudioListener::SetVolume(v);
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    store.SetFloat(kVolumeKey, v);
    store.Save();
}

void newmainmenus::OnMusicSwitch(bool on) {
    SoundsMan* sounds = SoundsMan::ExistingInstance();
    // The call flips the state, so it is made only when the switch and SoundsMan disagree;
    // otherwise turning on music that already plays would silence it.
    if (sounds && sounds->MusicOn() != on) sounds->ToggleMusicOnOff();
}

void newmainmenus::OnEffectsSwitch(bool on) {
    SoundsMan* sounds = SoundsMan::ExistingInstance();
    if (sounds && sounds->SoundsOn() != on) sounds->ToggleSoundsOnOff();
}

void newmainmenus::OnConsentSwitch(bool on) {
    engine::KeyValueStore& store = engine::KeyValueStore::Shared();
    if (on)
        Consent::Answer(store, true);
    else
        Consent::Withdraw(store);
    engine::Log::Infof("Consent: ", on ? "given" : "withdrawn", " from the privacy panel");
}

void newmainmenus::OnMoreSettings() {
    PlayClickSound();
    // Options stays open beneath, so closing the settings page leads back to it.
    if (settingsPage) settingsPage->SetActive(true);
}

// ---- exit and privacy ----------------------------------------------------------------------------------

void newmainmenus::onquit() {
    LogMenuEvent("Exit ");
    PlayClickSound();
    // With an exitAsk, the question and both its answers go through that object; the plain quit
    // panel serves only when there is none.
    if (exitAsk)
        exitAsk->onexitbutton();
    else
        Shown(quit, true);
}

void newmainmenus::onyes() {
    LogMenuEvent("Exit_Yes");
    if (exitAsk)
        exitAsk->yesbutton();
    else
        engine::Application::Quit();
}

void newmainmenus::onno() {
    LogMenuEvent("Exit_No");
    PlayClickSound();
    if (exitAsk)
        exitAsk->onno();
    else
        Shown(quit, false);
}

void newmainmenus::onprivacy() {
    LogMenuEvent("Privacy");
    PlayClickSound();
    // Read afresh at each opening. Notifying here would run OnConsentSwitch and record an answer
    // the player never gave.
    if (consentToggle)
        consentToggle->SetIsOnWithoutNotify(Consent::AdsPersonalised(engine::KeyValueStore::Shared()));
    Shown(privacypanel, true);
}

void newmainmenus::oncross() {
    PlayClickSound();
    // Nothing is saved on closing, as OnConsentSwitch has already passed on each flip of the
    // switch.
    Shown(privacypanel, false);
}

}  // namespace game
