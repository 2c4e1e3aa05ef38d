#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/time/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Tween.h"
#include "support/UiFixture.h"

namespace {

using namespace engine::ui;
using engine::Vec2;

class AnimationTest : public testsupport::UiTest {};

TEST_F(AnimationTest, TweenMovesWithEasingAndFinishesOnce) {
    RectTransform* msg = CreateUiObject("fadess", Root());
    msg->SetAnchoredPosition({-280, 150});
    int done = 0;
    Tween* t =
        Tween::Move(msg->gameObject(), {-280, 250}, 0.5f)->SetEase(Tween::Ease::Linear)->OnComplete([&] {
            ++done;
        });
    engine::Ref<Tween> ref(t);
    Frames(15);  // 15 frames of 1/60 s: half way
    EXPECT_NEAR(msg->AnchoredPosition().y, 200, 1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(msg->AnchoredPosition().y, 250);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ref);  // removed itself
    EXPECT_FLOAT_EQ(Tween::Evaluate(Tween::Ease::InOutQuad, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Tween::Evaluate(Tween::Ease::OutBack, 1), 1);
}

TEST_F(AnimationTest, RealTimeTweensRunWhileTheGameIsPaused) {
    Image* a = CreateImage(Root(), "A");
    Image* b = CreateImage(Root(), "B");
    Tween::FadeTo(a->gameObject(), 0, 0.2f)->SetEase(Tween::Ease::Linear);
    Tween::FadeTo(b->gameObject(), 0, 0.2f)
        ->SetEase(Tween::Ease::Linear)
        ->SetIgnoreTimeScale(true)
        ->SetDelay(0.1f);
    engine::Time::SetTimeScale(0);
    Frames(5);
    EXPECT_FLOAT_EQ(a->Alpha(), 1);
    EXPECT_FLOAT_EQ(b->Alpha(), 1);  // still in its delay
    Frames(30);
    EXPECT_FLOAT_EQ(a->Alpha(), 1);
    EXPECT_FLOAT_EQ(b->Alpha(), 0);
    engine::Time::SetTimeScale(1);
}

TEST_F(AnimationTest, AuthoredTweenReplaysWhenSwitchedOnAgain) {
    auto* panel = CreateUiObject("Panel", Root());
    auto* group = panel->gameObject()->AddComponent<CanvasGroup>();
    auto* tween = panel->gameObject()->AddComponent<Tween>();
    tween->Configure(Tween::Kind::Alpha, {0, 0, 0, 0}, {1, 0, 0, 0}, 0.1f)->SetFrom(engine::Vec4{0, 0, 0, 0});
    tween->SetEnabled(false);
    tween->SetEnabled(true);
    Frames(10);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_FALSE(tween->Enabled());  // switched itself off at the end
    tween->SetEnabled(true);
    Frames(2);
    EXPECT_LT(group->Alpha(), 1);
}

TEST_F(AnimationTest, HelperTweenOnAHiddenPanelCarriesOnWhereItStopped) {
    // A pulsing Play button and a half-done slide: the page is left and opened again, more than once.
    // The pulse keeps its range and the slide ends where it was going, each exactly once.
    RectTransform* play = CreateUiObject("PlayBtn", Root());
    RectTransform* card = CreateUiObject("Card", Root());
    card->SetAnchoredPosition({0, 0});
    Tween::ScaleTo(play->gameObject(), {1.2f, 1.2f, 1}, 0.5f)
        ->SetEase(Tween::Ease::Linear)
        ->SetLoops(-1, Tween::LoopType::PingPong);
    int slid = 0;
    Tween::Move(card->gameObject(), {400, 0}, 0.5f)->SetEase(Tween::Ease::Linear)->OnComplete([&] {
        ++slid;
    });
    for (int visit = 0; visit < 3; ++visit) {
        Frames(7);
        Root()->SetActive(false);
        Frames(5);
        Root()->SetActive(true);
    }
    float lo = 10, hi = 0;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        lo = std::min(lo, play->transform()->LocalScale().x);
        hi = std::max(hi, play->transform()->LocalScale().x);
    }
    EXPECT_NEAR(lo, 1, 0.01f);
    EXPECT_NEAR(hi, 1.2f, 0.01f);
    EXPECT_FLOAT_EQ(card->AnchoredPosition().x, 400);
    EXPECT_EQ(slid, 1);
}

TEST_F(AnimationTest, AnimatorBoolsCallTheirHandlersOnChange) {
    auto* card = CreateUiObject("WorldCard", Root());
    auto* anim = card->gameObject()->AddComponent<Animator>();
    std::string log;
    anim->OnBool("HasNitro", [&](bool v) { log += v ? "on " : "off "; });
    int trigger = anim->OnTrigger("Pulse", [&] { log += "pulse "; });
    anim->SetBool("HasNitro", true);
    anim->SetBool("HasNitro", true);  // no change, no call
    anim->SetBool("HasNitro", false);
    anim->SetTrigger("Pulse");
    anim->SetTrigger("Pulse");
    anim->RemoveHandler(trigger);
    anim->SetTrigger("Pulse");
    EXPECT_EQ(log, "on off pulse pulse ");
    EXPECT_FALSE(anim->GetBool("HasNitro"));
    EXPECT_FALSE(anim->GetBool("Unknown"));
    // Values set while hidden are kept, but nothing plays until the card is shown: then each change
    // plays once, with the value it has by then.
    card->gameObject()->SetActive(false);
    anim->SetBool("HasNitro", true);
    anim->SetBool("HasNitro", false);
    anim->SetBool("HasNitro", true);
    anim->OnTrigger("Pulse", [&] { log += "pulse "; });
    anim->SetTrigger("Pulse");
    EXPECT_TRUE(anim->GetBool("HasNitro"));
    EXPECT_EQ(log, "on off pulse pulse ");
    card->gameObject()->SetActive(true);
    EXPECT_EQ(log, "on off pulse pulse on pulse ");
    card->gameObject()->SetActive(false);
    card->gameObject()->SetActive(true);  // nothing changed meanwhile
    EXPECT_EQ(log, "on off pulse pulse on pulse ");
}

}  // namespace

namespace {

// Degrees folded into [0, 360).
float Wrap360(float d) {
    d = std::fmod(d, 360.0f);
    return d < 0 ? d + 360.0f : d;
}
float AngleGap(float a, float b) {
    float g = Wrap360(a - b);
    return std::min(g, 360.0f - g);
}

TEST_F(AnimationTest, WheelSpinsSeveralTurnsAndStopsOnItsSector) {
    // A prize wheel: from its rest angle to a final angle several turns on, with the smoother-step
    // curve over four seconds, whatever angle it rests at.
    struct Case {
        float start, final;
    } cases[] = {{0, -1830}, {-30, -2190}, {200, 1650}, {0, -360}, {-359, -3600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.final);
        RectTransform* wheel = CreateUiObject("Circle", Root());
        wheel->transform()->SetLocalEulerAngles({0, 0, c.start});
        Tween* spin = Tween::RotateTo(wheel->gameObject(), c.final, 4)
                          ->SetFrom(engine::Vec4{c.start, 0, 0, 0})
                          ->SetEase(Tween::Ease::SmootherStep);
        engine::Ref<Tween> ref(spin);
        auto resting = [&] { return !ref || !ref->IsPlaying(); };
        Frames(120);  // two seconds: half way along the curve
        const float half = c.start + (c.final - c.start) * Tween::Evaluate(Tween::Ease::SmootherStep, 0.5f);
        EXPECT_LT(AngleGap(wheel->transform()->LocalEulerAngles().z, half), 0.5f);
        EXPECT_FALSE(resting());
        Frames(121);
        EXPECT_TRUE(resting());
        EXPECT_LT(AngleGap(wheel->transform()->LocalEulerAngles().z, c.final), 0.01f);
        engine::Object::DestroyImmediate(wheel->gameObject());
    }
}

}  // namespace
