/*
 * Runs the start countdown as one coroutine and then announces the race to the car and the race
 * controller. The hooks are taken by value, so they live in the routine across its waits.
 */
#include "game/screens/ReadyGo.h"

#include "engine/scene/GameObject.h"
#include "game/audio/SoundsMan.h"
#include "game/core/GameTags.h"
#include "game/core/messages/RaceMessages.h"

namespace game {

namespace {
// The car or the controller may have no handler for a message without that being an error.
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;
}  // namespace

engine::Routine ReadyGoCountdown(float readyWait, float goWait, ReadyGoHooks hooks) {
    static constexpr std::string_view kCounts[] = {"3", "2", "1"};
    for (std::string_view count : kCounts) {
        if (hooks.show) hooks.show(count);
        // The three counts share readyWait equally: with 3.0 and 0.5 each stays one second, GO
        // comes at 3 s and the race starts at 3.5 s.
        co_await engine::WaitForSeconds{readyWait / 3};
    }
    if (hooks.show) hooks.show("GO");
    if (SoundsMan* sounds = SoundsMan::ExistingInstance()) sounds->PlaySFX(SoundsMan::SFXType::Go);
    co_await engine::WaitForSeconds{goWait};
    if (hooks.show) hooks.show("");
    if (SoundsMan* sounds = SoundsMan::ExistingInstance())
        if (!sounds->IsInGameMusicPlaying()) sounds->PlayInGameMusic();
    // Looked up after the last wait, so it is the car present at the start, and no wait separates
    // the lookup from its use.
    engine::GameObject* car = engine::GameObject::FindWithTag(tags::Player);
    if (car) car->SendMessage(msg::RaceStarted, {}, kOptional);
    if (engine::GameObject* race = hooks.controller ? hooks.controller() : nullptr)
        race->SendMessage(msg::RaceStarted, {}, kOptional);
    // Sent last, after both the car and the controller have been told that the race started.
    if (car) car->SendMessage(msg::RestoreMaxSpeed, {}, kOptional);
}

}  // namespace game
