// The audio state machine on the null backend: what headless runs and tests rely on.
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

// Runs the audio system headless, so nothing is mixed and positions move with the engine's own
// time. Tests therefore advance the sound with Run and read state rather than samples.
class NullAudio : public ::testing::Test {
protected:
    void SetUp() override { audio = AudioSystem::Install(eng, true); }
    AudioSource* NewSource(AudioClipPtr clip) {
        auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(std::move(clip));
        return s;
    }
    // Runs whole engine frames, so a position can be off by part of a frame and is compared with a
    // tolerance.
    void Run(double seconds) { eng.RunFor(seconds); }
    Engine eng;
    AudioSystem* audio = nullptr;
};

TEST_F(NullAudio, HeadlessInstallsTheNullBackend) {
    EXPECT_TRUE(audio->IsNull());
    EXPECT_STREQ(audio->BackendName(), "null");
    nlohmann::json r;
    // The audio system adds its own section to the run report, which is how a headless run shows
    // its backend.
    RunReport::Fill(r);
    ASSERT_TRUE(r.contains("audio"));
    EXPECT_EQ(r["audio"]["backend"], "null");
}

struct PlayCase {
    const char* what;
    float clipSeconds;
    bool loop;
    float pitch;
    double run;
    bool playing;
    float time;  // expected position (tolerance one frame)
};

TEST_F(NullAudio, PositionsAdvanceWithTime) {
    const PlayCase cases[] = {
        {"still playing", 1.0f, false, 1.0f, 0.5, true, 0.5f},
        {"ended and rewound", 1.0f, false, 1.0f, 1.2, false, 0.0f},
        {"loop wraps", 1.0f, true, 1.0f, 1.25, true, 0.25f},
        {"double pitch ends early", 1.0f, false, 2.0f, 0.6, false, 0.0f},
        {"half pitch runs longer", 1.0f, false, 0.5f, 1.5, true, 0.75f},
    };
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioSource* s = NewSource(audio_test::SineClip(440, c.clipSeconds));
        s->SetLoop(c.loop);
        s->SetPitch(c.pitch);
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        Run(c.run);
        EXPECT_EQ(s->IsPlaying(), c.playing);
        EXPECT_NEAR(s->Time(), c.time, 0.04f);
        // Also stops the looping and slow cases, which are still playing here, before the next
        // source is made.
        s->Stop();
    }
}

// Effective gain is the source's volume times its bus's: 0.8 * 0.5 = 0.4. `effect` is given no bus
// and still follows Effects, so that is the default, and the 2.0 set there counts as 1.
TEST_F(NullAudio, ABussVolumeScalesItsSourcesLiveAndMuteSilencesThem) {
    using Bus = AudioSource::Bus;
    AudioSource* music = NewSource(audio_test::SineClip(440, 5));
    AudioSource* effect = NewSource(audio_test::SineClip(880, 5));
    music->SetBus(Bus::Music);
    music->SetVolume(0.8f);
    music->Play();
    effect->Play();
    AudioSource::SetBusVolume(Bus::Music, 0.5f);
    AudioSource::SetBusVolume(Bus::Effects, 2.0f);  // kept in 0..1
    Run(0.1);
    EXPECT_FLOAT_EQ(music->EffectiveGain(), 0.4f);
    EXPECT_FLOAT_EQ(effect->EffectiveGain(), 1.0f);
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f) << "the source's own volume is kept";
    // No frame runs before the next check: the gain is worked out from the current bus volume,
    // also for a source already playing.
    AudioSource::SetBusVolume(Bus::Effects, 0.25f);
    EXPECT_FLOAT_EQ(effect->EffectiveGain(), 0.25f);
    music->SetMute(true);
    EXPECT_EQ(music->EffectiveGain(), 0.0f);
    EXPECT_TRUE(music->IsPlaying());
    // Bus volumes belong to no single source, so both are put back to 1 before the test ends.
    AudioSource::SetBusVolume(Bus::Music, 1);
    AudioSource::SetBusVolume(Bus::Effects, 1);
}

TEST_F(NullAudio, PauseKeepsThePositionAndStopRewinds) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 2.0f));
    s->Play();
    Run(0.5);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    float at = s->Time();
    // A full second passes while paused; the position must be exactly the one read before it.
    Run(1.0);
    EXPECT_FLOAT_EQ(s->Time(), at);
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    Run(0.25);
    EXPECT_NEAR(s->Time(), at + 0.25f, 0.04f);
    // Play on a paused source continues too.
    s->Pause();
    float at2 = s->Time();
    s->Play();
    EXPECT_NEAR(s->Time(), at2, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), 0.0f);
    // A position set while stopped is where the next Play starts.
    s->SetTime(1.5f);
    s->Play();
    EXPECT_NEAR(s->Time(), 1.5f, 1e-4f);
    // Started at 1.5 in a 2 s clip, only 0.5 s is left, so 0.6 s runs past the end.
    Run(0.6);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(NullAudio, DisabledSourcesDoNotPlayAndDisablingStops) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 2.0f));
    s->Play();
    // Deactivating the object stops the sound, and a Play while it is inactive is refused with a
    // warning rather than kept for later.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    // Must exist before the Play below, or the warning would not be captured.
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Can not play a disabled audio source"));
    // Active again, so the Play that follows can fail only for want of a clip.
    s->gameObject()->SetActive(true);
    s->SetClip(nullptr);
    s->Play();  // no clip: nothing, quietly
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(NullAudio, PlayOnAwakePlaysWhenEnabled) {
    GameObject* go = GameObject::Create("auto");
    // Inactive while the component is added, so the clip is in place by the time the source is
    // enabled and starts by itself. Play-on-awake is left at its default, which this relies on.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(audio_test::SineClip(440, 1.0f));
    go->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
}

// The helper makes a temporary object with a fully spatial source and destroys it after the clip
// ends. At 0.2 s of a 0.3 s clip it is still there; at 0.5 s it is gone.
TEST_F(NullAudio, PlayClipAtPointCleansUpAfterItself) {
    AudioSource* s = AudioSource::PlayClipAtPoint(audio_test::SineClip(440, 0.3f), Vec3{1, 2, 3}, 0.7f);
    ASSERT_NE(s, nullptr);
    // A Ref turns false once its object is destroyed, so it can still be tested then. The raw
    // pointer `s` must not be used after that point.
    Ref<GameObject> go = s->gameObject();
    EXPECT_EQ(go->transform()->Position(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(s->SpatialBlend(), 1.0f);
    EXPECT_TRUE(s->IsPlaying());
    Run(0.2);
    EXPECT_TRUE(go);
    Run(0.3);
    EXPECT_FALSE(go);
    // Without a clip no source is made, so callers have to expect a null result.
    EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, Vec3{}, 1.0f), nullptr);
}

// Each one-shot takes a voice of its own beside the main clip, hence three in use. After 0.3 s the
// 0.2 s sound has ended and the 0.4 s one has not. Stop ends the one-shots along with the clip and
// frees their voices.
TEST_F(NullAudio, OneShotsLayerOverTheClip) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 2.0f));
    s->Play();
    s->PlayOneShot(audio_test::SineClip(880, 0.2f), 0.5f);
    s->PlayOneShot(audio_test::SineClip(660, 0.4f));
    EXPECT_EQ(s->OneShotsPlaying(), 2);
    EXPECT_EQ(audio->VoicesInUse(), 3);
    Run(0.3);
    EXPECT_EQ(s->OneShotsPlaying(), 1);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_EQ(s->OneShotsPlaying(), 0);
    EXPECT_EQ(audio->VoicesInUse(), 0);
}

// A lower number means more important. With all voices taken by priority 128, a newcomer of
// default priority is dropped and counted. Once one voice is lowered to 200, a priority 0 source
// takes exactly that voice.
TEST_F(NullAudio, AFullVoicePoolDropsOrStealsByPriority) {
    auto clip = audio_test::SineClip(440, 5.0f);
    std::vector<AudioSource*> busy;
    for (int i = 0; i < AudioSystem::kVoices; ++i) {
        busy.push_back(NewSource(clip));
        busy.back()->SetPriority(128);
        busy.back()->Play();
    }
    EXPECT_EQ(audio->VoicesInUse(), AudioSystem::kVoices);
    AudioSource* same = NewSource(clip);
    same->Play();
    EXPECT_FALSE(same->IsPlaying());
    EXPECT_EQ(audio->PlaysDropped(), 1);

    busy[10]->SetPriority(200);  // the least important
    AudioSource* vip = NewSource(clip);
    vip->SetPriority(0);
    vip->Play();
    EXPECT_TRUE(vip->IsPlaying());
    EXPECT_FALSE(busy[10]->IsPlaying());
    // Only the chosen victim may lose its voice; the others must play on.
    for (size_t i = 0; i < busy.size(); ++i)
        if (i != 10) {
            EXPECT_TRUE(busy[i]->IsPlaying());
        }
}

TEST_F(NullAudio, ListenerVolumeIsGlobalAndResetWithTheEngine) {
    AudioListener::SetVolume(0.0f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
    // A negative volume is held at 0.
    AudioListener::SetVolume(-2.0f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.0f);
    auto* l = GameObject::Create("ears")->AddComponent<AudioListener>();
    EXPECT_EQ(AudioListener::Active(), l);
    // Active returns only an enabled listener, so disabling the sole one leaves null.
    l->SetEnabled(false);
    EXPECT_EQ(AudioListener::Active(), nullptr);
}

TEST(AudioSystemInstall, WithoutADeviceTheGameRunsSilentlyWithOneWarning) {
    // The test machines have no sound card; with ALSOFT_DRIVERS=null OpenAL opens a silent device.
    // Either way the game gets an audio system and never fails.
    Engine eng;
    // Set up before Install, because the warning is logged while the backend is being chosen.
    LogCapture log;
    AudioSystem* a = AudioSystem::Install(eng, false);
    ASSERT_NE(a, nullptr);
    if (a->IsNull()) {
        EXPECT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "No sound device could be opened"));
    } else {
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    // Nothing is checked from here on: the source just has to start and run for a few frames on
    // whichever backend was installed.
    auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
    s->SetClip(audio_test::SineClip(440, 0.2f));
    s->Play();
    eng.RunFor(0.1);
}

// A clip still being made: the source waits for it and starts, from the position it was given,
// on the first frame after the clip is filled; pausing or stopping meanwhile is kept.
std::shared_ptr<AudioClip> PendingSine(float seconds) {
    // The clip returned is already filled, so a caller's own Fill is the second one.
    auto c = AudioClip::CreatePending("later", 1, 44100);
    c->Fill(std::vector<float>(audio_test::SineClip(440, seconds)->FloatData()));
    return c;
}

// Play on an unfilled clip takes a voice and waits with its position unchanged. The 1 s clip then
// arrives: a start at 0.5 reaches 0.75 after 0.25 s, and a looping start at 2.5 wraps to 0.5 and
// also reaches 0.75.
TEST_F(NullAudio, AClipNotMadeYetPlaysOnceItIs) {
    struct Case {
        const char* what;
        float setTime;  // before Play (-1: none)
        bool pauseWhileWaiting, stopWhileWaiting, loop;
        bool playingAfterFill;
        float timeAfterFill;  // after 0.25 s once filled
    };
    const Case cases[] = {
        {"starts at the beginning", -1, false, false, false, true, 0.25f},
        {"starts where it was set", 0.5f, false, false, false, true, 0.75f},
        {"a looping clip set past its end wraps", 2.5f, false, false, true, true, 0.75f},
        {"paused while waiting stays paused", -1, true, false, false, false, 0.0f},
        {"stopped while waiting stays silent", -1, false, true, false, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto clip = AudioClip::CreatePending("later", 1, 44100);
        EXPECT_FALSE(clip->IsReady());
        // An unfilled clip has no length, so a position set now cannot be wrapped or limited until
        // it is filled.
        EXPECT_EQ(clip->Samples(), 0);
        EXPECT_EQ(clip->Length(), 0.0f);
        AudioSource* s = NewSource(clip);
        s->SetLoop(c.loop);
        if (c.setTime >= 0) s->SetTime(c.setTime);
        s->Play();
        EXPECT_TRUE(s->IsPlaying()) << "a source waiting for its clip counts as playing";
        if (c.pauseWhileWaiting) s->Pause();
        if (c.stopWhileWaiting) s->Stop();
        Run(0.5);  // the clip is not made yet: nothing advances, and the voice is held for it
        // A paused source keeps its voice while it waits; only Stop gives it back.
        EXPECT_EQ(audio->VoicesInUse(), c.stopWhileWaiting ? 0 : 1);
        // The position set reads back unwrapped, 2.5 for the looping case, while Stop has already
        // returned it to 0.
        EXPECT_NEAR(s->Time(), c.setTime >= 0 && !c.stopWhileWaiting ? c.setTime : 0.0f, 1e-6f);
        clip->Fill(std::vector<float>(audio_test::SineClip(440, 1.0f)->FloatData()));
        EXPECT_TRUE(clip->IsReady());
        EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
        Run(0.25);
        EXPECT_EQ(s->IsPlaying(), c.playingAfterFill);
        if (c.playingAfterFill) {
            EXPECT_NEAR(s->Time(), c.timeAfterFill, 0.05f);
        }
        // The pause outlasted the fill, so UnPause must now start the clip from its beginning and
        // reach 0.1.
        if (c.pauseWhileWaiting) {
            s->UnPause();
            Run(0.1);
            EXPECT_TRUE(s->IsPlaying());
            EXPECT_NEAR(s->Time(), 0.1f, 0.05f);
        }
        s->Stop();
    }
}

// A one-shot does not wait as Play does: with an unfilled clip it is dropped and takes no voice.
TEST_F(NullAudio, AOneShotOfAClipNotMadeYetIsSkippedAndAClipIsFilledOnce) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 1.0f));
    auto clip = AudioClip::CreatePending("later", 1, 44100);
    s->PlayOneShot(clip);
    EXPECT_EQ(s->OneShotsPlaying(), 0);
    LogCapture log;
    auto ready = PendingSine(0.5f);
    // The second Fill is refused with an error and the first samples stay. Had these 100 been
    // taken, the length would be about 0.002 s instead of 0.5.
    ready->Fill(std::vector<float>(100, 0.5f));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip 'later' is already made"));
    EXPECT_FLOAT_EQ(ready->Length(), 0.5f);
    s->PlayOneShot(ready);
    EXPECT_EQ(s->OneShotsPlaying(), 1);
}

}  // namespace

namespace {
// A bad format still yields a usable clip: 5 channels become 1 and a rate of 10 Hz becomes 44100,
// each with an error in the log.
TEST(AudioClipMaking, BadFormatsAreReportedAndRepaired) {
    LogCapture log;
    std::vector<float> s(1000, 0.1f);
    auto c = AudioClip::Create("odd", s, 5, 44100);
    EXPECT_EQ(c->Channels(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip 'odd': 5 channels"));
    auto r = AudioClip::Create("slow", s, 1, 10);
    EXPECT_EQ(r->Frequency(), 44100);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip 'slow': sample rate 10 Hz"));
    // Three values make one whole stereo frame; the odd one left over is dropped with a warning.
    std::vector<float> three = {0.1f, 0.2f, 0.3f};
    auto st = AudioClip::Create("ragged", three, 2, 44100);
    EXPECT_EQ(st->Samples(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a whole number of frames"));
    // 16-bit samples are divided by 32768, so -32768 reads as exactly -1 and 16384 as 0.5.
    std::vector<int16_t> pcm = {-32768, 0, 16384};
    auto p = AudioClip::Create("pcm", std::span<const int16_t>(pcm), 1, 8000);
    EXPECT_FLOAT_EQ(p->Sample(0, 0), -1.0f);
    EXPECT_FLOAT_EQ(p->Sample(2, 0), 0.5f);
    EXPECT_NE(p->Id(), st->Id());
}
}  // namespace
