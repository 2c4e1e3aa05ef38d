// Every synthesized clip: audible, within full scale, deterministic, and the loops join cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "content/audio/ClipFigures.h"
#include "content/audio/Sounds.h"
#include "content/audio/Synth.h"
#include "engine/audio/AudioClipRegistry.h"

namespace content {
void PrintTo(const SoundRecipe& r, std::ostream* os) {
    *os << r.name;
}
}  // namespace content

namespace {

struct ChannelStats {
    double rms = 0;
    float peak = 0;
    float seamStep = 0;     // |first - last|: the step the loop takes when it repeats
    float typicalStep = 0;  // the largest step between neighbours within 12 ms either side of the seam
    bool finite = true;
};

ChannelStats Analyse(const engine::AudioClip& c, int channel) {
    ChannelStats s;
    const size_t n = static_cast<size_t>(c.Samples());
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = c.Sample(static_cast<int>(i), channel);
    std::vector<float> steps;
    steps.reserve(n);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        float v = x[i];
        s.finite = s.finite && std::isfinite(v);
        sum += static_cast<double>(v) * v;
        s.peak = std::max(s.peak, std::fabs(v));
        if (i > 0) steps.push_back(std::fabs(v - x[i - 1]));
    }
    s.rms = std::sqrt(sum / static_cast<double>(n));
    s.seamStep = std::fabs(x[0] - x[n - 1]);
    const size_t w = std::min<size_t>(512, steps.size() / 2);
    for (size_t i = 0; i < w; ++i)
        s.typicalStep = std::max({s.typicalStep, steps[i], steps[steps.size() - 1 - i]});
    return s;
}

class EveryClip : public ::testing::TestWithParam<content::SoundRecipe> {};

TEST_P(EveryClip, IsAudibleWithinFullScaleAndLoopsCleanly) {
    const content::SoundRecipe& r = GetParam();
    engine::AudioClipPtr c = content::SynthesizeSound(r.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), r.name);
    EXPECT_EQ(c->Frequency(), 44100);
    EXPECT_EQ(c->Channels(), r.music ? 2 : 1);
    EXPECT_GT(c->Length(), 0.04f);
    if (r.music) {
        EXPECT_GT(c->Length(), 8.0f);  // long enough not to feel like a jingle on repeat
        EXPECT_LT(c->Length(), 40.0f);
    }
    for (int ch = 0; ch < c->Channels(); ++ch) {
        SCOPED_TRACE(ch);
        ChannelStats s = Analyse(*c, ch);
        EXPECT_TRUE(s.finite);
        EXPECT_GT(s.rms, 0.02) << "silent";
        EXPECT_LE(s.peak, 1.0f) << "clips";
        EXPECT_GT(s.peak, 0.3f) << "too quiet";
        if (r.loop) {
            EXPECT_LE(s.seamStep, std::max(s.typicalStep, 1e-3f)) << "the loop jumps at its seam";
        }
    }
    // No offset (it wastes a small speaker's travel and thumps when a sound starts or stops), and a
    // loop joins no rougher than the waveform runs around its seam.
    const content::ClipFigures f = content::MeasureClip(*c);
    EXPECT_LE(std::fabs(f.dc), 0.005) << "DC offset";
    if (r.loop) {
        EXPECT_LE(f.seamStep, std::max(f.p99Step, 1e-3)) << "the seam steps more than the waveform near it";
    }
    if (r.music) {
        // Bright and wide enough for a phone or a laptop.
        EXPECT_GE(f.centroidHz, 700.0);
        EXPECT_GE(f.shareAbove2k, 0.04);
        EXPECT_LE(f.correlation, 0.75) << "narrow stereo";
    }
}

// The sounds a player has to hear over the race, on any speaker: most of their energy above 300 Hz.
// (Crashes and explosions may be felt in the bass; they carry their crack above it anyway.)
TEST(SoundLibrary, TheSoundsAPlayerMustHearSitWhereSmallSpeakersPlay) {
    struct Case {
        const char* name;
        double minAbove300;
    };
    const Case cases[] = {
        {"engineLoop", 0.8},   {"siren", 0.9},
        {"horn", 0.9},         {"falshCar", 0.9},
        {"pickupCoin", 0.9},   {"pickupCoinS", 0.9},
        {"pickupMagnet", 0.7}, {"pickupShield", 0.9},
        {"pickupNitro", 0.8},  {"pickupGallon", 0.7},
        {"click", 0.9},        {"go", 0.5},
        {"timeOutClip", 0.9},  {"reachedMileStone", 0.9},
        {"metersGood", 0.9},   {"missionCompleted", 0.9},
        {"roadBlockHit", 0.4}, {"bangs_0", 0.4},
        {"bangs_1", 0.4},      {"bangs_2", 0.4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::AudioClipPtr clip = content::SynthesizeSound(c.name);
        ASSERT_NE(clip, nullptr);
        const content::ClipFigures f = content::MeasureClip(*clip);
        EXPECT_GE(f.shareAbove300, c.minAbove300);
        EXPECT_LE(f.shareBelow40, 0.01) << "sub-bass no speaker plays";
    }
    // The engine most of all: it plays all race long, and today's small speakers play nothing of its
    // firing note itself.
    EXPECT_LE(content::MeasureClip(*content::SynthesizeSound("engineLoop")).shareBelow200, 0.1);
}

TEST(ClipFigures, MeasureOffsetsSpectraWidthAndSeams) {
    // A 1 kHz tone with an offset, a left/right pair in and out of phase, and a loop cut mid-cycle.
    const int rate = 44100;
    std::vector<float> tone(rate);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.1f + 0.5f * static_cast<float>(
                                    std::sin(6.283185307179586 * 1000.0 * static_cast<double>(i) / rate));
    content::ClipFigures f = content::MeasureClip(*engine::AudioClip::Create("tone", tone, 1, rate));
    EXPECT_NEAR(f.dc, 0.1, 1e-3);
    EXPECT_NEAR(f.centroidHz, 1000.0, 30.0);
    EXPECT_GT(f.shareAbove300, 0.95);  // the offset leaks a little into the lowest bands
    EXPECT_LT(f.shareAbove2k, 0.01);
    EXPECT_LE(f.seamStep, f.p99Step) << "1000 whole cycles join smoothly";

    std::vector<float> same, opposite;
    for (size_t i = 0; i < tone.size(); ++i) {
        float v = tone[i] - 0.1f;
        same.insert(same.end(), {v, v});
        opposite.insert(opposite.end(), {v, -v});
    }
    EXPECT_NEAR(content::MeasureClip(*engine::AudioClip::Create("same", same, 2, rate)).correlation, 1.0,
                1e-6);
    EXPECT_NEAR(content::MeasureClip(*engine::AudioClip::Create("opp", opposite, 2, rate)).correlation, -1.0,
                1e-6);

    std::vector<float> cut(tone.begin(), tone.begin() + rate / 2 + 11);  // ends a quarter cycle early
    f = content::MeasureClip(*engine::AudioClip::Create("cut", cut, 1, rate));
    EXPECT_GT(f.seamStep, 4 * f.p99Step) << "a loop that jumps";
}

INSTANTIATE_TEST_SUITE_P(Sounds, EveryClip, ::testing::ValuesIn(content::SoundRecipes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundLibrary, EveryClipIsTheSameEveryRun) {
    for (const content::SoundRecipe& r : content::SoundRecipes()) {
        if (r.music && std::string_view(r.name) != "Music_Downtown") continue;  // one theme stands for all
        SCOPED_TRACE(r.name);
        auto a = content::SynthesizeSound(r.name), b = content::SynthesizeSound(r.name);
        EXPECT_EQ(a->FloatData(), b->FloatData());
        EXPECT_EQ(a->Int16Data(), b->Int16Data());
        EXPECT_GT(a->SampleCount(), 0u);
    }
}

TEST(SoundLibrary, ListsEverySoundTheGameAsksFor) {
    const char* wanted[] = {"musicMainMenu",    "click",        "go",
                            "nitroExplosion",   "backToNormal", "roadBlockHit",
                            "missionCompleted", "tankFire",     "pickupCoin",
                            "pickupCoinS",      "pickupMagnet", "pickupShield",
                            "pickupNitro",      "pickupGallon", "reachedMileStone",
                            "metersGood",       "timeOutClip",  "explosion",
                            "tankBlast",        "falshCar",     "horn",
                            "dipper",           "engineLoop",   "nitroStartClip",
                            "bangs_0",          "siren",        "Music_Downtown",
                            "Music_Neon"};
    for (const char* w : wanted) {
        SCOPED_TRACE(w);
        EXPECT_TRUE(
            std::any_of(content::SoundRecipes().begin(), content::SoundRecipes().end(),
                        [&](const content::SoundRecipe& r) { return std::string_view(r.name) == w; }));
    }
    EXPECT_EQ(content::SynthesizeSound("no such sound"), nullptr);
    EXPECT_EQ(content::WorldMusicName(0), "Music_Downtown");
    EXPECT_EQ(content::WorldMusicName(4), "Music_Neon");
    EXPECT_EQ(content::WorldMusicName(9), "Music_Neon");
    EXPECT_EQ(content::WorldMusicName(-1), "Music_Downtown");
}

TEST(SoundLibrary, EveryWorldsRaceMusicIsThere) {
    std::ifstream f(std::string(LANESHIFT_CONTENT_DIR) + "/GameSetup.json");
    ASSERT_TRUE(f.good());
    nlohmann::json setup = nlohmann::json::parse(f);
    int worlds = 0;
    for (const auto& w : setup["worldInfo"]) {
        std::string music = w.value("inGameMusic", "");
        if (music.empty()) continue;  // the "Coming Soon!" card
        SCOPED_TRACE(music);
        EXPECT_EQ(content::WorldMusicName(worlds), music);
        EXPECT_TRUE(std::any_of(content::SoundRecipes().begin(), content::SoundRecipes().end(),
                                [&](const content::SoundRecipe& r) { return r.music && music == r.name; }));
        ++worlds;
    }
    EXPECT_EQ(worlds, content::kMusicWorlds);
}

TEST(SoundLibrary, RegistersEveryClipByNameAtOnceAndMakesThemInTheBackground) {
    engine::AudioClipRegistry::Clear();
    content::RegisterSounds();
    content::RegisterSounds();  // a second call changes nothing
    EXPECT_EQ(engine::AudioClipRegistry::Count(), static_cast<int>(content::SoundRecipes().size()));
    std::vector<engine::AudioClipPtr> clips;
    for (const content::SoundRecipe& r : content::SoundRecipes()) {
        engine::AudioClipPtr c = engine::AudioClipRegistry::Get(r.name);  // handed out at once
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(c->Name(), r.name);
        EXPECT_EQ(c->Channels(), r.music ? 2 : 1);
        clips.push_back(c);
    }
    // Every clip is made in the end, with the samples it would have made on its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (const engine::AudioClipPtr& c : clips)
        while (!c->IsReady() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const engine::AudioClipPtr& c : clips) {
        SCOPED_TRACE(c->Name());
        ASSERT_TRUE(c->IsReady());
        EXPECT_TRUE(engine::AudioClipRegistry::IsReady(c->Name()));
        EXPECT_GT(c->Samples(), 0);
    }
    for (const char* name : {"pickupCoin", "musicMainMenu"}) {
        SCOPED_TRACE(name);
        auto alone = content::SynthesizeSound(name), made = engine::AudioClipRegistry::Get(name);
        EXPECT_EQ(alone->FloatData(), made->FloatData());
        EXPECT_EQ(alone->Int16Data(), made->Int16Data());
    }
    engine::AudioClipRegistry::Clear();
}

// Loudness as the ear weighs it, roughly: a 100 Hz high-pass and a +4 dB shelf above 1.5 kHz, then
// the mean power of the 100 ms windows within 20 dB of the loudest (so a short hit is judged by its
// sound, not by the silence after it). In dB of full scale. `pitch` replays the clip faster, as the
// car plays its engine.
double Loudness(const engine::AudioClip& c, double pitch = 1.0) {
    const size_t n = static_cast<size_t>(c.Samples());
    const size_t frames = static_cast<size_t>(static_cast<double>(n) / pitch);
    std::vector<double> power(frames, 0.0);
    for (int ch = 0; ch < c.Channels(); ++ch) {
        content::synth::Svf hp, shelf;
        hp.Set(100, 0.7f);
        shelf.Set(1500, 0.7f);
        for (size_t i = 0; i < frames; ++i) {
            double p = static_cast<double>(i) * pitch;
            size_t a = static_cast<size_t>(p);
            float f = static_cast<float>(p - static_cast<double>(a));
            float x = c.Sample(static_cast<int>(a), ch) * (1 - f) +
                      c.Sample(static_cast<int>(std::min(a + 1, n - 1)), ch) * f;
            hp.Process(x);
            shelf.Process(hp.high);
            double y = hp.high + 0.58 * shelf.high;
            power[i] += y * y / c.Channels();
        }
    }
    const size_t w = static_cast<size_t>(c.Frequency() / 10);
    std::vector<double> windows;
    for (size_t a = 0; a + w <= frames; a += w) {
        double q = 0;
        for (size_t i = a; i < a + w; ++i) q += power[i];
        windows.push_back(q / static_cast<double>(w));
    }
    if (windows.empty()) {  // shorter than a window: the whole clip
        double q = 0;
        for (double v : power) q += v;
        windows.push_back(q / static_cast<double>(std::max<size_t>(1, frames)));
    }
    const double loudest = *std::max_element(windows.begin(), windows.end());
    double sum = 0;
    int count = 0;
    for (double q : windows)
        if (q > loudest * 0.01) {
            sum += q;
            ++count;
        }
    return 10.0 * std::log10(sum / count);
}

TEST(SoundLibrary, EffectsSitAroundTheMusicWithoutDrowningIt) {
    double music = 0;
    int themes = 0;
    for (const content::SoundRecipe& r : content::SoundRecipes())
        if (r.music && std::string_view(r.name) != "musicMainMenu") {
            music += Loudness(*content::SynthesizeSound(r.name));
            ++themes;
        }
    ASSERT_GT(themes, 0);
    music /= themes;
    // The engine never stops: at any revs it stays level with the music at most. The rest may stand
    // out (a siren, a warning, a crash), but not by more than 6 dB.
    for (double pitch : {1.0, 1.8, 2.4}) {
        SCOPED_TRACE(pitch);
        EXPECT_LE(Loudness(*content::SynthesizeSound("engineLoop"), pitch), music + 1.0);
    }
    for (const content::SoundRecipe& r : content::SoundRecipes()) {
        if (r.music) continue;
        SCOPED_TRACE(r.name);
        const double l = Loudness(*content::SynthesizeSound(r.name));
        EXPECT_LE(l, music + 6.0) << "drowns the music (" << music << " dB)";
        EXPECT_GE(l, music - 10.0) << "lost under the music (" << music << " dB)";
    }
}

}  // namespace
