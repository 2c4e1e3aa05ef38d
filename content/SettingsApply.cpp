#include "content/SettingsApply.h"

#include "content/ScreenPalette.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "game/audio/SoundsMan.h"

namespace content {

void ApplySettings(const game::GameSettings& s, bool window) {
    if (window && !engine::Application::IsHeadless()) {
        const game::WindowSize& w = game::kWindowSizes[static_cast<size_t>(s.windowSize)];
        engine::Screen::RequestWindowSize(w.width, w.height);
        engine::Screen::SetFullScreen(s.fullscreen);
    }
    engine::AudioSource::SetBusVolume(engine::AudioSource::Bus::Music, s.musicVolume);
    engine::AudioSource::SetBusVolume(engine::AudioSource::Bus::Effects, s.effectsVolume);
    // The switches belong to the sound manager, which mutes and unmutes its sources as they flip.
    if (game::SoundsMan* sm = game::SoundsMan::ExistingInstance()) {
        if (sm->MusicOn() != s.musicOn) sm->ToggleMusicOnOff();
        if (sm->SoundsOn() != s.soundsOn) sm->ToggleSoundsOnOff();
    }
    // The camera's reach now; the road laid ahead follows when the next road is laid.
    engine::RenderSettings::SetDrawDistance(s.DrawDistanceMetres());
    engine::ui::Canvas::SetInterfaceScale(s.uiScale);
    palette::Use(s.palette);
}

}  // namespace content
