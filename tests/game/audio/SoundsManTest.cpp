// The sound manager through its own operations and the level's pause messages, on the null audio
// backend (same state machine as the device, positions advance with the virtual clock).
#include "game/audio/SoundsMan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/scene/Prefab.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/time/Time.h"
#include "game/core/TimeManager.h"
#include "game/track/LevelRoot.h"
#include "support/EngineFixture.h"

namespace {
using engine::AudioSource;
using game::SoundsMan;
using OT = game::PoolObjectType;  // what the pool exposes as ObjectsPool::ObjectType

// Makes a quiet sine clip at 8000 samples a second, so its length is known exactly: a 0.1 s mono
// click has 800 samples, and 30 s of two-channel music has 480000. The tests depend on these
// lengths to know when a sound has ended.
engine::AudioClipPtr Tone(const char* name, float seconds, int channels = 1) {
    std::vector<float> s(static_cast<size_t>(seconds * 8000) * static_cast<size_t>(channels));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(0.2f * static_cast<float>(i));
    return engine::AudioClip::Create(name, std::move(s), channels, 8000);
}

// Runs the sound manager in an engine with a data directory of its own, so that switches stored by
// one test do not reach the next. The tests call Build() themselves, because anything they put in
// the store beforehand is what the manager reads when it is created.
class SoundsManTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("ls_soundsman_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The path is the same for a second SetUp() within one test, so whatever the previous
        // round saved there has to go first.
        std::filesystem::remove_all(dataDir);
        // Set before the base class starts the engine, so that nothing opened during start-up uses
        // another directory.
        engine::Application::SetPersistentDataPath(dataDir.string());
        EngineTest::SetUp();
        // Needs the engine that the base SetUp() has just made, so it cannot move further up.
        engine::AudioSystem::Install(*engine, true);
    }
    void TearDown() override {
        // The engine goes down before its directory is removed, so that files written on the way
        // out are deleted as well.
        EngineTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }
    // Builds the level root with the sound manager under it; `timeManagerFirst` decides which of the
    // two gets the application's callbacks first.
    SoundsMan* Build(bool timeManagerFirst = true) {
        if (timeManagerFirst) master = game::TimeManager::Instance()->MasterSource().get();
        engine::GameObject* root = engine::GameObject::Create("LevelRoot");
        root->AddComponent<game::LevelRoot>();
        {
            // The clips and icons below are assigned while this scope is open, so that they are in
            // place when the component starts up at its end.
            engine::ConstructionScope scope;
            auto* go = engine::GameObject::Create("SoundsMan");
            go->transform()->SetParent(root->transform(), false);
            sm = go->AddComponent<SoundsMan>();
            // The lengths matter to the tests: the music outlasts any of them, the 3 s pickups
            // keep their sources busy for a known time, and the 0.1 s click ends quickly.
            sm->musicMainMenu = Tone("menu", 30, 2);
            sm->ingameMusic = Tone("race", 30, 2);
            sm->click = Tone("click", 0.1f);
            sm->go = Tone("go", 0.5f);
            sm->nitroExplosion = Tone("nitro", 1);
            sm->pickupCoin = Tone("coin", 3);
            sm->pickupMagnet = Tone("magnet", 3);
            sm->backToNormal = Tone("back", 3);
            sm->timeOutClip = Tone("timeout", 5);
            sm->explosion = Tone("explosion", 2);
            sm->reachedMileStone = Tone("checkpoint", 1);
            sm->soundon = engine::GameObject::Create("soundon");
            sm->sounoff = engine::GameObject::Create("sounoff");
        }
        if (!timeManagerFirst) master = game::TimeManager::Instance()->MasterSource().get();
        Frames(1);  // first frame: menu music
        return sm;
    }
    // Counts the sources in a pool that are sounding now; idle ones stay in the pool and add
    // nothing.
    int Playing(const std::vector<engine::Ref<AudioSource>>& pool) const {
        int n = 0;
        for (const auto& s : pool) n += s->IsPlaying() ? 1 : 0;
        return n;
    }
    void Seconds(double s) { engine->RunFor(s); }

    std::filesystem::path dataDir;
    // Set by Build() and gone with the engine, so a test that calls TearDown() and SetUp() again
    // must also call Build() before it uses this or the master time source.
    SoundsMan* sm = nullptr;
    Korvex::TimeSource* master = nullptr;
};

TEST_F(SoundsManTest, CreatesItsPoolsAndStartsTheMenuMusic) {
    Build();
    EXPECT_EQ(sm->InterfaceSources().size(), 20u);
    EXPECT_EQ(sm->GameSoundsSources().size(), 5u);
    ASSERT_EQ(sm->FxSources().size(), 2u);
    // The number in the name is the zero-based index in the pool, so the second source ends in 1.
    EXPECT_EQ(sm->FxSources()[1].go->Name(), "FxSoundSource_1");
    EXPECT_FLOAT_EQ(sm->FxSources()[0].s->MinDistance(), 25);
    EXPECT_FLOAT_EQ(sm->FxSources()[0].s->MaxDistance(), 150);
    EXPECT_FALSE(sm->FxSources()[0].s->Loop());
    // The countdown has a source of its own with its clip already set, apart from the three pools.
    EXPECT_EQ(sm->EndingTimeSource()->Clip(), sm->timeOutClip);
    EXPECT_TRUE(sm->MusicSource()->IsPlaying());
    EXPECT_TRUE(sm->MusicSource()->Loop());
    EXPECT_EQ(sm->MusicClip(), sm->musicMainMenu);
    // The data directory is new and holds no switches, so this also checks that music is on by
    // default.
    EXPECT_FALSE(sm->MusicSource()->Mute());
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    EXPECT_FALSE(sm->sounoff->ActiveSelf());
    EXPECT_TRUE(sm->soundon->ActiveSelf());
}

// One stored switch: its key, and whether it governs the music or the other sounds.
struct SwitchCase {
    const char* key;
    bool music;
};

TEST_F(SoundsManTest, StoredSwitchesAreReadAtCreationAndToggledAndSaved) {
    for (SwitchCase c : {SwitchCase{"sm_mu", true}, SwitchCase{"sm_sf", false}}) {
        SCOPED_TRACE(c.key);
        // The switches are read at creation, so each round needs a new engine and a new manager.
        // The framework has already called SetUp() once and calls TearDown() once more at the end,
        // which keeps the pairs matched.
        TearDown();
        SetUp();
        // Must be stored before Build(), or the manager would start with the switch on.
        engine::KeyValueStore::Shared().SetInt(c.key, 0);
        engine::KeyValueStore::Shared().Save();
        Build();
        AudioSource* probe;
        if (c.music) {
            probe = sm->MusicSource();
            EXPECT_FALSE(sm->MusicOn());
        } else {
            EXPECT_FALSE(sm->SoundsOn());
            // Unlike the music, a sound has to be started first to give the test a source to look
            // at; the first interface source takes it.
            sm->PlaySFX(SoundsMan::SFXType::Go);
            probe = sm->InterfaceSources()[0].get();
            EXPECT_FALSE(sm->MusicSource()->Mute());  // the music is not a sound
        }
        // Switched off means muted, not stopped: the source keeps running, and the toggle below
        // only has to lift the mute.
        EXPECT_TRUE(probe->IsPlaying());
        EXPECT_TRUE(probe->Mute());
        if (c.music)
            sm->ToggleMusicOnOff();
        else
            sm->ToggleSoundsOnOff();
        EXPECT_FALSE(probe->Mute());
        // Saved: a fresh store sees 1.
        engine::KeyValueStore::CloseShared(false);
        // The fallback of -1 keeps a key that was never written from passing for a stored value.
        EXPECT_EQ(engine::KeyValueStore::Shared().GetInt(c.key, -1), 1);
    }
}

TEST_F(SoundsManTest, TogglingSoundsMutesEverySoundButTheMusic) {
    Build();
    sm->PlayBonusCollected(OT::BonusCoin);
    sm->ToggleSoundsOnOff();
    EXPECT_TRUE(sm->GameSoundsSources()[0]->Mute());
    // This source has played nothing, so the toggle must reach idle sources in the pools too.
    EXPECT_TRUE(sm->FxSources()[1].s->Mute());
    EXPECT_FALSE(sm->MusicSource()->Mute());
    // A sound played while sounds are off is muted too.
    sm->PlayFxSoundInPosition({}, OT::Explosion);
    EXPECT_TRUE(sm->FxSources()[0].s->IsPlaying());
    EXPECT_TRUE(sm->FxSources()[0].s->Mute());
}

TEST_F(SoundsManTest, DuringPauseAClickIsHeardOnceAtTheCameraAndOtherSoundsDoNotStart) {
    Build();
    auto* cam = engine::GameObject::Create("camera");
    cam->SetTag("MainCamera");
    // Away from the origin, so that a click placed at a default position would fail the check
    // below.
    cam->transform()->SetPosition({3, 4, 5});
    // Pausing the master source takes the engine's time scale to 0, the state in which the calls
    // below are refused.
    master->Pause();
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);

    sm->PlaySFX(SoundsMan::SFXType::Go);
    sm->PlayCheckpointSound();
    sm->PlayBonusCollected(OT::BonusCoin);
    EXPECT_EQ(Playing(sm->InterfaceSources()), 0);
    EXPECT_EQ(Playing(sm->GameSoundsSources()), 0);
    EXPECT_EQ(engine::GameObject::Find("One shot audio"), nullptr);

    sm->PlaySFX(SoundsMan::SFXType::Click);
    // The click does not come from the interface pool but from a separate object made for this one
    // sound.
    EXPECT_EQ(Playing(sm->InterfaceSources()), 0);
    engine::GameObject* shot = engine::GameObject::Find("One shot audio");
    ASSERT_NE(shot, nullptr);
    AudioSource* s = shot->GetComponent<AudioSource>();
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->Clip(), sm->click);
    EXPECT_EQ(shot->transform()->Position(), (engine::Vec3{3, 4, 5}));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);  // restored after the call
    // Played to its end although the game stays paused, then gone.
    engine::Ref<engine::GameObject> ref = shot;
    // The click lasts 0.1 s, so 0.3 s is enough for it to end and its object to be destroyed; the
    // reference then tests false.
    Seconds(0.3);
    EXPECT_FALSE(ref);
}

TEST_F(SoundsManTest, AFullPoolDropsTheSoundAndLeavesTheOthersAlone) {
    Build();
    // The pool has five sources and a coin lasts 3 s, so these five calls fill it.
    for (int i = 0; i < 5; ++i) sm->PlayBonusCollected(OT::BonusCoin);
    EXPECT_EQ(Playing(sm->GameSoundsSources()), 5);
    Seconds(0.5);
    std::vector<float> before;
    // The positions are kept because a source that was restarted with the same clip would show
    // only in its time.
    for (const auto& s : sm->GameSoundsSources()) before.push_back(s->Time());
    // Pickups and general game sounds draw on the same pool, so both calls must find it full and
    // leave it as it is.
    sm->PlayBonusCollected(OT::BonusMagnet);
    sm->PlayGeneralGameSound(SoundsMan::GeneralGameSounds::BackFromBoost);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(sm->GameSoundsSources()[i]->Clip(), sm->pickupCoin);
        EXPECT_FLOAT_EQ(sm->GameSoundsSources()[i]->Time(), before[i]);
    }
    // Once one has finished, the next pickup gets it.
    Seconds(3.0);
    sm->PlayBonusCollected(OT::BonusMagnet);
    // With all five free again, the search takes the first one.
    EXPECT_EQ(sm->GameSoundsSources()[0]->Clip(), sm->pickupMagnet);
    EXPECT_TRUE(sm->GameSoundsSources()[0]->IsPlaying());
}

TEST_F(SoundsManTest, PickupsAndPositionalSoundsChooseTheirClips) {
    Build();
    sm->PlayBonusCollected(OT::BonusCoin);
    sm->PlayBonusCollected(OT::BonusCoin);
    Seconds(3.5);  // both done
    // Both sources are idle but still hold the coin clip. The magnet takes source 0 and replaces
    // its clip; the next call takes source 1.
    sm->PlayBonusCollected(OT::BonusMagnet);
    sm->PlayBonusCollected(OT::Smoke);  // not a pickup: the source's clip as it is
    EXPECT_EQ(sm->GameSoundsSources()[0]->Clip(), sm->pickupMagnet);
    EXPECT_EQ(sm->GameSoundsSources()[1]->Clip(), sm->pickupCoin);
    sm->PlayFxSoundInPosition({100, 0, 900}, OT::Explosion);
    EXPECT_EQ(sm->FxSources()[0].s->Clip(), sm->explosion);
    // The position passed in leaves the source's object at its local origin, and the volume stays
    // full.
    EXPECT_EQ(sm->FxSources()[0].go->transform()->LocalPosition(), engine::Vec3{});
    EXPECT_FLOAT_EQ(sm->FxSources()[0].s->Volume(), 1.0f);
}

TEST_F(SoundsManTest, TheCountdownRestartsFromZeroAndStopsAtACheckpoint) {
    Build();
    sm->PlayEndingTimeSound();
    Seconds(2.0);
    // The tolerance of 0.05 s leaves room for time advancing in whole frames.
    EXPECT_NEAR(sm->EndingTimeSource()->Time(), 2.0f, 0.05f);
    sm->StopEndingTimeSound();  // a checkpoint
    EXPECT_FALSE(sm->EndingTimeSource()->IsPlaying());
    Seconds(1.0);
    sm->PlayEndingTimeSound();  // below 5 s again in the next period
    EXPECT_TRUE(sm->EndingTimeSource()->IsPlaying());
    // The stop at 2 s left no position behind: the next start is from the beginning.
    EXPECT_FLOAT_EQ(sm->EndingTimeSource()->Time(), 0.0f);
    // Put on hold and resumed where it was.
    Seconds(1.5);
    sm->PauseEndingTimeSound(true);
    EXPECT_FALSE(sm->EndingTimeSource()->IsPlaying());
    // While the sound is on hold its position is kept here, about 1.5 s, and the second that
    // follows does not add to it.
    EXPECT_NEAR(sm->EndingTimeTime(), 1.5f, 0.05f);
    Seconds(1.0);
    sm->PauseEndingTimeSound(false);
    EXPECT_TRUE(sm->EndingTimeSource()->IsPlaying());
    EXPECT_NEAR(sm->EndingTimeSource()->Time(), 1.5f, 0.05f);
    // Resuming uses up the kept position, which goes back to zero.
    EXPECT_FLOAT_EQ(sm->EndingTimeTime(), 0.0f);
    // Resuming with nothing on hold does nothing.
    sm->StopEndingTimeSound();
    sm->PauseEndingTimeSound(false);
    EXPECT_FALSE(sm->EndingTimeSource()->IsPlaying());
}

TEST_F(SoundsManTest, PauseAndResumeContinueWhatPlayedAndKeepStoppedSoundsSilent) {
    // Two rounds: in the first the pause stops the music as well, in the second the music runs on
    // through it.
    for (bool pauseMusic : {true, false}) {
        SCOPED_TRACE(pauseMusic);
        TearDown();
        SetUp();
        Build();
        // Set after Build(), so the manager must read it when the pause comes, not when it is
        // created.
        sm->pauseMusic = pauseMusic;
        sm->PlayBonusCollected(OT::BonusCoin);  // game source 0: plays on
        sm->PlayGeneralGameSound(
            SoundsMan::GeneralGameSounds::BackFromBoost);  // game source 1: stopped below
        AudioSource* playing = sm->GameSoundsSources()[0].get();
        AudioSource* stopped = sm->GameSoundsSources()[1].get();
        Seconds(0.5);
        // Stopped before the pause, so the resume must tell a source that was interrupted from one
        // that had already ended.
        sm->StopSource(stopped);
        float at = playing->Time();
        float musicAt = sm->MusicSource()->Time();

        master->Pause();  // "OnPause" to the level
        EXPECT_FALSE(playing->IsPlaying());
        EXPECT_EQ(sm->MusicSource()->IsPlaying(), !pauseMusic);
        // A second passes in the pause, which separates a held sound from one that ran on
        // silently.
        Seconds(1.0);
        EXPECT_FLOAT_EQ(playing->Time(), at);
        master->Resume();  // "OnResume"

        EXPECT_TRUE(playing->IsPlaying());
        EXPECT_NEAR(playing->Time(), at, 1e-3f);
        EXPECT_FALSE(stopped->IsPlaying());
        EXPECT_TRUE(sm->MusicSource()->IsPlaying());
        // Held music continues from where it was; music that was left running is a second further
        // on. From about 0.5 s it is found at 0.5 s or at 1.5 s.
        EXPECT_NEAR(sm->MusicSource()->Time(), pauseMusic ? musicAt : musicAt + 1.0f, 0.05f);
    }
}

TEST_F(SoundsManTest, TheApplicationPauseSilencesAllAndTheResumeBringsBackWhatPlayed) {
    // An application pause also pauses the master time source, so the manager can be told twice.
    // Both callback orders are tried, since the second notice must not make it forget what was
    // playing.
    for (bool timeManagerFirst : {true, false}) {
        SCOPED_TRACE(timeManagerFirst);
        TearDown();
        SetUp();
        Build(timeManagerFirst);
        sm->PlayBonusCollected(OT::BonusCoin);
        AudioSource* s = sm->GameSoundsSources()[0].get();
        Seconds(0.5);
        engine->SetApplicationPaused(true);
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_FALSE(sm->MusicSource()->IsPlaying());
        EXPECT_TRUE(master->IsPaused());
        engine->SetApplicationPaused(false);
        EXPECT_FALSE(master->IsPaused());
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_TRUE(sm->MusicSource()->IsPlaying());
    }
}

TEST_F(SoundsManTest, MusicSwitchesBetweenMenuAndRace) {
    Build();
    // The explosion lasts 2 s and no time passes before the switch to race music, so it can only
    // have been cut off.
    sm->PlayFxSoundInPosition({}, OT::Explosion);
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    sm->PlayInGameMusic();
    EXPECT_TRUE(sm->IsInGameMusicPlaying());
    EXPECT_TRUE(sm->BgSource()->Loop());
    EXPECT_EQ(sm->MusicClip(), sm->ingameMusic);
    EXPECT_FALSE(sm->MusicSource()->IsPlaying());
    EXPECT_FALSE(sm->FxSources()[0].s->IsPlaying());  // positional sounds end with the menu

    sm->SetMusicVolume(0.4f);
    // With the race music on, the volume goes to its source, and the reset below puts it back to
    // 1.
    EXPECT_FLOAT_EQ(sm->BgSource()->Volume(), 0.4f);
    sm->ResetIngameMusic();
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    EXPECT_FLOAT_EQ(sm->BgSource()->Volume(), 1.0f);
    // Between the race and the menu neither music is current, so no clip is reported.
    EXPECT_EQ(sm->MusicClip(), nullptr);

    sm->PlayOffGameMusic();
    EXPECT_TRUE(sm->MusicSource()->IsPlaying());
    // The menu music starts over instead of continuing from where the race interrupted it.
    EXPECT_FLOAT_EQ(sm->MusicSource()->Time(), 0.0f);
    EXPECT_FLOAT_EQ(sm->MusicVolume(), sm->offGameBaseVolume);
    sm->StopOffGameMusic();
    EXPECT_FALSE(sm->MusicSource()->IsPlaying());

    // Music started while the game is paused waits for the resume.
    master->Pause();
    sm->PlayInGameMusic();
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    master->Resume();
    EXPECT_TRUE(sm->IsInGameMusicPlaying());
}

TEST_F(SoundsManTest, AMissingClipPlaysNothing) {
    Build();
    // Cleared after Build(), so the manager meets the null clips at the moment of playing, not at
    // creation.
    sm->ingameMusic = nullptr;
    sm->go = nullptr;
    sm->PlayInGameMusic();
    EXPECT_FALSE(sm->IsInGameMusicPlaying());
    sm->PlaySFX(SoundsMan::SFXType::Go);
    // The refused sound must not occupy a source either.
    EXPECT_EQ(Playing(sm->InterfaceSources()), 0);
}

TEST_F(SoundsManTest, TheGlobalMuteSilencesTheListener) {
    Build();
    // Despite the names, this call brings the listener's volume to 0 and shows the "sounoff"
    // object, and soundoof() undoes both.
    sm->soundoon();
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 0.0f);
    EXPECT_TRUE(sm->sounoff->ActiveSelf());
    EXPECT_FALSE(sm->soundon->ActiveSelf());
    sm->soundoof();
    EXPECT_FLOAT_EQ(engine::AudioListener::Volume(), 1.0f);
    EXPECT_FALSE(sm->sounoff->ActiveSelf());
    EXPECT_TRUE(sm->soundon->ActiveSelf());
}

}  // namespace
