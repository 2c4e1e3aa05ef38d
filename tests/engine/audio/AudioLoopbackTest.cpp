// Real mixing through OpenAL Soft, rendered into memory by the loopback device: the sounds the
// player would hear, measured.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestClips.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

using namespace engine;

namespace {
// Used for the device and the clips made here, so sample counts convert directly to seconds.
constexpr int kRate = 44100;

// Gives each test an engine with a loopback audio system and a listener. No engine frames run:
// sound time passes only as Render pulls samples, which makes the positions and levels repeatable.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver that the environment has already chosen.
        setenv("ALSOFT_DRIVERS", "null", 0);  // no sound card needed, before the first alc call
        std::string error;
        auto sys = AudioSystem::CreateLoopback(kRate, &error);
        // Skipping in SetUp also skips the test body, so no test runs with `audio` still null.
        if (!sys) GTEST_SKIP() << "OpenAL loopback rendering is not available: " << error;
        audio = eng.AddSubsystem(std::move(sys));
        listener = GameObject::Create("ears")->AddComponent<AudioListener>();
    }
    // Play-on-awake is switched off before the clip is set, so sound starts only at the test's own
    // Play.
    AudioSource* NewSource(AudioClipPtr clip, bool loop = true) {
        auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
        s->SetPlayOnAwake(false);
        s->SetClip(std::move(clip));
        s->SetLoop(loop);
        return s;
    }
    // Renders `seconds` of the mix (after pushing the scene's state to the device).
    std::vector<float> Render(double seconds) {
        // Without this the mix would still use the positions, gains and play states of the
        // previous render.
        audio->Sync(0);
        // Left and right samples alternate, so 0.5 s is 22050 frames but 44100 floats;
        // RenderSamples takes the count in frames, hence the division by 2.
        std::vector<float> out(static_cast<size_t>(seconds * kRate) * 2);
        EXPECT_TRUE(audio->RenderSamples(out.data(), static_cast<int>(out.size() / 2)));
        return out;
    }
    // Lets gain ramps settle, then measures the RMS of the left channel.
    double SettledRms(double seconds = 0.2) {
        // These 20 ms are thrown away, as a gain still on its way to a new value would distort the
        // measured level.
        Render(0.02);
        std::vector<float> s = Render(seconds);
        std::vector<float> left(s.size() / 2);
        for (size_t i = 0; i < left.size(); ++i) left[i] = s[2 * i];
        return audio_test::Rms(left);
    }
    // The engine owns the audio system after AddSubsystem; `audio` is only a borrowed pointer to
    // it.
    Engine eng;
    AudioSystem* audio = nullptr;
    AudioListener* listener = nullptr;
};

TEST_F(Loopback, APlayingSourceSoundsAtItsPitch) {
    struct Case {
        float pitch;
        double hz;
    } cases[] = {{1.0f, 440.0}, {1.5f, 660.0}, {0.5f, 220.0}};
    AudioSource* s = NewSource(audio_test::SineClip(440, 1.0f));
    // One source is reused, and Stop at the end of each case makes the next Play start afresh at
    // the new pitch. The mono clip must reach both channels at the same frequency.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        s->SetPitch(c.pitch);
        s->Play();
        Render(0.02);
        std::vector<float> out = Render(0.5);
        EXPECT_GT(audio_test::Rms(out), 0.05);
        EXPECT_NEAR(audio_test::MeasureHz(out, 0, kRate), c.hz, c.hz * 0.01);
        EXPECT_NEAR(audio_test::MeasureHz(out, 1, kRate), c.hz, c.hz * 0.01);
        s->Stop();
    }
    // The last case has stopped the source, so only silence may be left.
    EXPECT_LT(SettledRms(), 1e-4);
}

// Between the two distances the gain is 1 - (d - 10) / 20: 0.5 at 20 and 0.25 at 25. Nearer than
// 10 it stays full, and beyond 30 it is zero.
TEST_F(Loopback, LinearRollOffHalvesTheGainHalfWay) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 1.0f));
    s->SetSpatialBlend(1.0f);
    s->SetMinDistance(10);
    s->SetMaxDistance(30);
    s->Play();
    // Straight ahead of the listener so the panning is the same at every distance.
    auto at = [&](float d) {
        s->transform()->SetPosition(Vec3{0, 0, d});
        return SettledRms();
    };
    // Levels are compared as ratios to this one, which takes the clip's amplitude and the device's
    // panning gain out of the result.
    double full = at(5.0f);
    ASSERT_GT(full, 0.02);
    EXPECT_NEAR(at(10.0f) / full, 1.0, 0.03);
    EXPECT_NEAR(at(20.0f) / full, 0.5, 0.03);
    EXPECT_NEAR(at(25.0f) / full, 0.25, 0.03);
    EXPECT_LT(at(40.0f) / full, 0.01);
    // A 2D source ignores the distance.
    s->SetSpatialBlend(0.0f);
    EXPECT_NEAR(at(40.0f) / full, 1.0, 0.05);
}

TEST_F(Loopback, SourcesToTheRightAreHeardOnTheRight) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 1.0f));
    s->SetSpatialBlend(1.0f);
    s->SetMinDistance(1);
    s->SetMaxDistance(100);
    s->transform()->SetPosition(Vec3{5, 0, 0});
    s->Play();
    Render(0.02);
    std::vector<float> out = Render(0.2);
    double l = 0, r = 0;
    // Sums the squares of each channel, so the comparison is of energy and the sign of a sample
    // does not matter.
    for (size_t i = 0; i < out.size() / 2; ++i) {
        l += out[2 * i] * out[2 * i];
        r += out[2 * i + 1] * out[2 * i + 1];
    }
    EXPECT_GT(r, 2 * l);
}

// Each way of silencing is undone before the next is tried, and the level must return to within 5%
// of `on`; otherwise a later silence could be left over from an earlier step.
TEST_F(Loopback, MutedPausedAndSilencedSourcesAreSilent) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 1.0f));
    s->Play();
    double on = SettledRms();
    ASSERT_GT(on, 0.05);

    s->SetMute(true);
    EXPECT_LT(SettledRms(), on * 0.01);
    EXPECT_TRUE(s->IsPlaying());  // muted still plays on
    s->SetMute(false);
    EXPECT_NEAR(SettledRms() / on, 1.0, 0.05);

    s->Pause();
    EXPECT_LT(SettledRms(), on * 0.01);
    s->UnPause();
    EXPECT_NEAR(SettledRms() / on, 1.0, 0.05);

    AudioListener::SetVolume(0.0f);
    EXPECT_LT(SettledRms(), on * 0.01);
    AudioListener::SetVolume(1.0f);
    EXPECT_NEAR(SettledRms() / on, 1.0, 0.05);
}

TEST_F(Loopback, APausedSourceResumesWhereItStopped) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 2.0f), false);
    s->Play();
    Render(0.5);
    s->Pause();
    float at = s->Time();
    EXPECT_NEAR(at, 0.5f, 0.05f);
    // Half a second is rendered while paused, and the position must not move with it. The clip is
    // 2 s long, so it cannot end during the test.
    Render(0.5);
    EXPECT_NEAR(s->Time(), at, 1e-3f);
    s->UnPause();
    Render(0.25);
    EXPECT_NEAR(s->Time(), at + 0.25f, 0.05f);
}

TEST_F(Loopback, ALoopingClipWrapsWithoutAGap) {
    // 0.1 s of 440 Hz is 44 whole cycles: a correct loop is one unbroken sine.
    AudioSource* s = NewSource(audio_test::SineClip(440, 0.1f, kRate, 0.5f));
    s->Play();
    Render(0.02);
    std::vector<float> out = Render(0.6);
    std::vector<float> left(out.size() / 2);
    for (size_t i = 0; i < left.size(); ++i) left[i] = out[2 * i];
    // No silent stretch: every 5 ms block carries the tone.
    const size_t block = kRate / 200;
    double ref = audio_test::Rms(left);
    // A block is 220 samples, a little over two cycles of 440 Hz, so its RMS stays near that of
    // the whole. A gap at one of the wraps would pull a block below 80%.
    for (size_t b = 0; b + block <= left.size(); b += block)
        ASSERT_GT(audio_test::Rms(left, b, b + block), ref * 0.8) << b;
    // No jump: the largest step is the sine's own slope.
    float maxStep = 0, peak = 0;
    for (size_t i = 1; i < left.size(); ++i) {
        maxStep = std::max(maxStep, std::fabs(left[i] - left[i - 1]));
        peak = std::max(peak, std::fabs(left[i]));
    }
    // A sine of height `peak` moves at most peak * 2 * pi * 440 / 44100, about 0.063 of its peak,
    // per sample. With the 20% margin the limit is 0.075, which a wrap at the wrong phase would
    // exceed.
    EXPECT_LT(maxStep, peak * 6.2832f * 440 / kRate * 1.2f);
    EXPECT_TRUE(s->IsPlaying());
}

TEST_F(Loopback, ANonLoopingClipEndsAndStops) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 0.2f), false);
    s->Play();
    Render(0.3);
    // Render syncs only before it mixes, so the end reached inside those samples needs one more
    // Sync to show in the source and give its voice back.
    audio->Sync(0);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(audio->VoicesInUse(), 0);
}

}  // namespace

namespace {
// One second of interleaved 16-bit samples, the right channel being the negated left. A mixdown to
// mono would cancel to silence, so the tone itself already shows that the channels are kept.
TEST_F(Loopback, SixteenBitStereoClipsPlayToo) {
    std::vector<int16_t> pcm(static_cast<size_t>(kRate) * 2);
    for (size_t i = 0; i < pcm.size() / 2; ++i) {
        auto v = static_cast<int16_t>(12000 *
                                      std::sin(6.283185307179586 * 330.0 * static_cast<double>(i) / kRate));
        pcm[2 * i] = v;
        pcm[2 * i + 1] = static_cast<int16_t>(-v);
    }
    auto clip = AudioClip::Create("stereo16", std::move(pcm), 2, kRate);
    EXPECT_EQ(clip->GetFormat(), AudioClip::Format::Int16);
    EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
    AudioSource* s = NewSource(clip);
    s->Play();
    Render(0.02);
    std::vector<float> out = Render(0.3);
    EXPECT_NEAR(audio_test::MeasureHz(out, 0, kRate), 330.0, 3.3);
    // The channels stay apart: right is the left inverted.
    double sum = 0, diff = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        sum += std::fabs(out[2 * i] + out[2 * i + 1]);
        diff += std::fabs(out[2 * i] - out[2 * i + 1]);
    }
    // With left 0.3 and right -0.3 the sum is 0 and the difference 0.6, so separate channels keep
    // `sum` close to zero.
    EXPECT_LT(sum, diff * 0.05);
}
}  // namespace

namespace {
// A seek while playing goes on from the new place: 1.0 plus 0.25 s gives 1.25. A seek while paused
// stays put at 2.0 until UnPause, then reaches 2.25.
TEST_F(Loopback, ThePlayPositionCanBeMovedWhilePlayingOrPaused) {
    AudioSource* s = NewSource(audio_test::SineClip(440, 3.0f), false);
    s->Play();
    Render(0.2);
    s->SetTime(1.0f);
    Render(0.25);
    EXPECT_NEAR(s->Time(), 1.25f, 0.05f);
    s->Pause();
    s->SetTime(2.0f);
    Render(0.25);
    EXPECT_NEAR(s->Time(), 2.0f, 0.05f);
    s->UnPause();
    Render(0.25);
    EXPECT_NEAR(s->Time(), 2.25f, 0.05f);
    EXPECT_TRUE(s->IsPlaying());
}
}  // namespace

namespace {
TEST_F(Loopback, DopplerFollowsTheVelocityMeasuredAtPhysicsStepsOnlyWhenAsked) {
    struct Case {
        float doppler;
        // The classic formula for an approaching source: 343.3 / 293.3 is 1.17, so 440 Hz is heard
        // as about 515 Hz.
        double hz;
    } cases[] = {{0.0f, 440.0}, {1.0f, 440.0 * 343.3 / (343.3 - 50.0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doppler);
        AudioSource* s = NewSource(audio_test::SineClip(440, 1.0f));
        s->SetSpatialBlend(1.0f);
        s->SetMinDistance(1);
        s->SetMaxDistance(1000);
        s->SetDopplerLevel(c.doppler);
        s->SetVelocityUpdateMode(AudioSource::VelocityUpdateMode::Fixed);
        // Coming straight at the listener at 50 m/s.
        s->transform()->SetPosition(Vec3{0, 0, 60});
        // Velocity needs two steps: the first notes the position and the second divides the 1 m
        // moved by 0.02 s. Rendering runs no physics steps, so the 50 m/s stays in force while the
        // source stands at 59.
        audio->FixedStep(0.02f);
        s->transform()->SetPosition(Vec3{0, 0, 59});
        audio->FixedStep(0.02f);
        s->Play();
        Render(0.02);
        std::vector<float> out = Render(0.3);
        EXPECT_NEAR(audio_test::MeasureHz(out, 0, kRate), c.hz, c.hz * 0.01);
        // A source left playing would mix its tone into the next case's measurement.
        s->Stop();
    }
}
}  // namespace

namespace {
TEST_F(Loopback, WithoutAListenerTheMainCameraHears) {
    // With no enabled listener, the object tagged MainCamera takes its place; the tag alone is
    // enough here. The source is within the full-gain distance of the camera but far beyond the
    // maximum of 30 from the origin, so the level tells which of the two is hearing.
    listener->SetEnabled(false);
    GameObject* cam = GameObject::Create("camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vec3{0, 0, 1000});
    AudioSource* s = NewSource(audio_test::SineClip(440, 1.0f));
    s->SetSpatialBlend(1.0f);
    s->SetMinDistance(10);
    s->SetMaxDistance(30);
    s->transform()->SetPosition(Vec3{0, 0, 1005});  // 5 from the camera, 1005 from the origin
    s->Play();
    EXPECT_GT(SettledRms(), 0.05);
    listener->SetEnabled(true);  // a listener at the origin: far away
    EXPECT_LT(SettledRms(), 1e-3);
}
}  // namespace

namespace {
TEST_F(Loopback, AClipStillBeingMadeIsSilentUntilFilledThenSounds) {
    auto clip = AudioClip::CreatePending("later", 1, kRate);
    AudioSource* s = NewSource(clip);
    s->Play();
    EXPECT_LT(SettledRms(), 1e-4);
    // Play is not called again: the source was left waiting and begins once a later sync finds the
    // clip filled.
    clip->Fill(std::vector<float>(audio_test::SineClip(440, 1.0f)->FloatData()));
    Render(0.02);
    std::vector<float> out = Render(0.5);
    EXPECT_GT(audio_test::Rms(out), 0.05);
    EXPECT_NEAR(audio_test::MeasureHz(out, 0, kRate), 440.0, 4.4);
    s->Stop();
}
}  // namespace
