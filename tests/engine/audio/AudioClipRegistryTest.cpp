// Clips by name: ready, pending and made on demand.
#include <gtest/gtest.h>

#include "engine/audio/AudioClipRegistry.h"

using namespace engine;

namespace {

TEST(AudioClipRegistry, AnOnDemandClipIsMadeOnceWhenFirstAskedFor) {
    AudioClipRegistry::Clear();
    auto clip = AudioClip::CreatePending("theme", 2, 44100);
    int asked = 0;
    AudioClipRegistry::AddOnDemand(clip, [&] {
        ++asked;
        clip->Fill(std::vector<int16_t>(8, 100));
    });
    // Looking at the registry does not make it.
    EXPECT_TRUE(AudioClipRegistry::Has("theme"));
    EXPECT_FALSE(AudioClipRegistry::IsReady("theme"));
    EXPECT_EQ(AudioClipRegistry::Count(), 1);
    EXPECT_EQ(asked, 0);
    // The first ask does, once; every ask hands out the same clip.
    EXPECT_EQ(AudioClipRegistry::Get("theme"), clip);
    EXPECT_EQ(AudioClipRegistry::Find("theme"), clip);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(AudioClipRegistry::IsReady("theme"));
    EXPECT_EQ(clip->Samples(), 4);
    AudioClipRegistry::Clear();
}

TEST(AudioClipRegistry, APendingClipIsHandedOutAtOnceAndReadyWhenFilled) {
    AudioClipRegistry::Clear();
    auto clip = AudioClip::CreatePending("fx", 1, 22050);
    AudioClipRegistry::Add(clip);
    EXPECT_EQ(AudioClipRegistry::Get("fx"), clip);
    EXPECT_FALSE(AudioClipRegistry::IsReady("fx"));
    AudioClipRegistry::WaitAll();  // does not wait for a clip that may never be filled
    clip->Fill(std::vector<float>(10, 0.25f));
    EXPECT_TRUE(AudioClipRegistry::IsReady("fx"));
    EXPECT_FLOAT_EQ(AudioClipRegistry::Get("fx")->Sample(3, 0), 0.25f);
    EXPECT_FALSE(AudioClipRegistry::IsReady("nothing"));
    AudioClipRegistry::Clear();
}

}  // namespace
