// Every synthesized clip: audible, within full scale, deterministic, and the loops join cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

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

TEST(SoundLibrary, RegistersEveryClipByNameWithTheMusicMadeInTheBackground) {
    engine::AudioClipRegistry::Clear();
    content::RegisterSounds();
    content::RegisterSounds();  // a second call changes nothing
    EXPECT_EQ(engine::AudioClipRegistry::Count(), static_cast<int>(content::SoundRecipes().size()));
    EXPECT_TRUE(engine::AudioClipRegistry::IsReady("click"));
    for (const content::SoundRecipe& r : content::SoundRecipes()) {
        engine::AudioClipPtr c = engine::AudioClipRegistry::Get(r.name);
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(c->Name(), r.name);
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
