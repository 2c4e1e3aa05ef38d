/*
 * Moves one property of a game object from a start value to an end value over time. The static
 * helpers add a tween through Make and start it; Update then advances the clock, reads the start
 * value once the delay is over, eases the progress and passes it to Apply, which writes the
 * property and calls the value callback. Current and Apply must agree on which component they use
 * and how its values sit in the Vec4. Runs end in Finish, whether through Update or Complete.
 */
#include "engine/ui/Tween.h"

#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Tween::Evaluate(Ease e, float t) {
    t = Clamp01(t);
    // c3 - c1 is 1, which makes InBack end at 1 and OutBack start at 0, although both leave the
    // 0..1 range in between.
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::OutElastic:
            // The formula alone would end slightly off, at about 1.0005 for t = 1, so the ends are
            // returned as they are.
            if (t <= 0 || t >= 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        // Four parabolas, each centred on its own low point (0, 0.75, 0.9375, 0.984375) and
        // reaching 1 where the next one begins.
        case Ease::OutBounce: {
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) {
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case Ease::SmootherStep:
            return t * t * t * (t * (6 * t - 15) + 10);
    }
    return t;
}

namespace {
// The empty start value is a placeholder: Restart leaves it uncaptured and Update reads the real
// one. Nothing is written to the object here, so settings chained onto the result still apply to
// the whole run. A null object gives a null result, which cannot be chained on.
Tween* Make(GameObject* go, Tween::Kind kind, Vec4 to, float duration) {
    if (!go) return nullptr;
    auto* t = go->AddComponent<Tween>();
    t->SetDestroyOnComplete(true);
    t->Configure(kind, {}, to, duration);
    t->Restart();
    return t;
}
}  // namespace

Tween* Tween::Move(GameObject* go, Vec2 to, float d) {
    return Make(go, Kind::Position, {to.x, to.y, 0, 0}, d);
}
Tween* Tween::ScaleTo(GameObject* go, Vec3 to, float d) {
    return Make(go, Kind::Scale, {to.x, to.y, to.z, 0}, d);
}
Tween* Tween::RotateTo(GameObject* go, float z, float d) {
    return Make(go, Kind::Rotation, {z, 0, 0, 0}, d);
}
Tween* Tween::ColorTo(GameObject* go, Color c, float d) {
    return Make(go, Kind::Color, {c.r, c.g, c.b, c.a}, d);
}
Tween* Tween::FadeTo(GameObject* go, float a, float d) {
    return Make(go, Kind::Alpha, {a, 0, 0, 0}, d);
}
Tween* Tween::Value(GameObject* owner, float from, float to, float d, std::function<void(float)> onValue) {
    Tween* t = Make(owner, Kind::Value, {to, 0, 0, 0}, d);
    if (!t) return nullptr;
    // SetFrom applies the start value at once, but the callback is not set yet, so it first hears
    // a value from a later Update or Complete.
    t->SetFrom(Vec4{from, 0, 0, 0});
    t->OnValue(std::move(onValue));
    return t;
}

void Tween::Kill(GameObject* go, bool complete) {
    if (!go) return;
    std::vector<Tween*> all = go->GetComponents<Tween>();
    for (Tween* t : all) {
        if (complete && t->playing_) t->Complete();
        t->playing_ = false;
        Object::Destroy(t);
    }
}

Tween* Tween::Configure(Kind kind, Vec4 from, Vec4 to, float duration) {
    kind_ = kind;
    from_ = from;
    to_ = to;
    // A negative duration becomes zero, which Update treats as a pass completed in one step.
    duration_ = std::max(duration, 0.0f);
    return this;
}

// Marks the start as given, so that neither Update nor Restart replaces it with the current value.
// During the delay the object already shows this start instead of its old state.
Tween* Tween::SetFrom(Vec4 from) {
    from_ = from;
    explicitFrom_ = true;
    fromCaptured_ = true;
    if (playing_ && elapsed_ <= delay_) Apply(0);
    return this;
}

float Tween::Progress() const {
    if (duration_ <= 0) return playing_ ? 0 : 1;
    return Clamp01((elapsed_ - delay_) / duration_);
}

Vec4 Tween::Current() const {
    GameObject* go = gameObject();
    switch (kind_) {
        case Kind::Position:
            if (auto* rt = go->GetComponent<RectTransform>()) {
                Vec2 p = rt->AnchoredPosition();
                return {p.x, p.y, 0, 0};
            } else {
                Vec3 p = go->transform()->LocalPosition();
                return {p.x, p.y, p.z, 0};
            }
        case Kind::Scale: {
            Vec3 s = go->transform()->LocalScale();
            return {s.x, s.y, s.z, 0};
        }
        case Kind::Rotation:
            return {go->transform()->LocalEulerAngles().z, 0, 0, 0};
        case Kind::Color:
            if (auto* g = go->GetComponent<Graphic>()) {
                Color c = g->GetColor();
                return {c.r, c.g, c.b, c.a};
            }
            return {1, 1, 1, 1};
        case Kind::Alpha:
            if (auto* cg = go->GetComponent<CanvasGroup>()) return {cg->Alpha(), 0, 0, 0};
            if (auto* g = go->GetComponent<Graphic>()) return {g->Alpha(), 0, 0, 0};
            return {1, 0, 0, 0};
        case Kind::Value:
            // There is no property to read, so capturing leaves the start as it was.
            return from_;
    }
    return {};
}

void Tween::Apply(float k) {
    GameObject* go = gameObject();
    // k may lie outside 0..1 with the Back and Elastic curves, and the mix then overshoots: from
    // 100 to 200 at k = 1.1 gives 210.
    auto mix = [&](float a, float b) { return a + (b - a) * k; };
    Vec4 v{mix(from_.x, to_.x), mix(from_.y, to_.y), mix(from_.z, to_.z), mix(from_.w, to_.w)};
    switch (kind_) {
        case Kind::Position:
            if (auto* rt = go->GetComponent<RectTransform>())
                rt->SetAnchoredPosition({v.x, v.y});
            else
                go->transform()->SetLocalPosition({v.x, v.y, v.z});
            break;
        case Kind::Scale:
            go->transform()->SetLocalScale({v.x, v.y, v.z});
            break;
        // Only z is tweened, and x and y are written back as read. The angle is mixed as a plain
        // number, not by the shortest turn: from 350 to 10 passes through 180.
        case Kind::Rotation: {
            Vec3 e = go->transform()->LocalEulerAngles();
            go->transform()->SetLocalEulerAngles({e.x, e.y, v.x});
            break;
        }
        case Kind::Color:
            if (auto* g = go->GetComponent<Graphic>()) g->SetColor({v.x, v.y, v.z, v.w});
            break;
        case Kind::Alpha:
            if (auto* cg = go->GetComponent<CanvasGroup>())
                cg->SetAlpha(v.x);
            else if (auto* g = go->GetComponent<Graphic>())
                g->SetAlpha(v.x);
            break;
        case Kind::Value:
            break;
    }
    // Called for each kind, not just Value, with the first component: x for a position, red for a
    // colour.
    if (onValue_) onValue_(v.x);
}

void Tween::Restart() {
    elapsed_ = 0;
    loopsDone_ = 0;
    // Set before enabling, because OnEnable restarts a tween that is not playing.
    playing_ = true;
    if (!explicitFrom_) fromCaptured_ = false;
    if (!Enabled()) SetEnabled(true);
}

void Tween::OnEnable() {
    if (!playing_) Restart();
}

void Tween::OnDisable() {
    // An authored tween plays afresh each time it is switched on; a one-shot (or looping) helper
    // tween keeps its place, so that a pulse keeps its range and a slide ends where it was going.
    if (!destroyOnComplete_) playing_ = false;
}

void Tween::Finish() {
    playing_ = false;
    // Copied first because the tween may be destroyed before the call, and called last so that a
    // callback that restarts a reusable tween is not undone by SetEnabled(false).
    auto done = onComplete_;
    if (destroyOnComplete_)
        Object::Destroy(this);
    else
        SetEnabled(false);
    if (done) done();
}

// Skips what is left of the delay and the loops. The start must still be captured, since an even
// number of PingPong loops ends there: two loops go out and come back.
void Tween::Complete() {
    if (!playing_) return;
    if (!fromCaptured_) {
        from_ = Current();
        fromCaptured_ = true;
    }
    bool pingBack = loopType_ == LoopType::PingPong && loops_ > 0 && loops_ % 2 == 0;
    Apply(pingBack ? Evaluate(ease_, 0) : Evaluate(ease_, 1));
    Finish();
}

void Tween::Update() {
    if (!playing_) return;
    const float dt = ignoreTimeScale_ ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    elapsed_ += dt;
    if (elapsed_ < delay_) return;
    if (!fromCaptured_) {
        // Read only after the delay, so changes made to the object while waiting are taken into
        // account.
        from_ = Current();
        fromCaptured_ = true;
    }
    float t = duration_ > 0 ? (elapsed_ - delay_) / duration_ : 1;
    // One long frame can cover several loops. With a duration of 0.5, three loops and a step of
    // 1.2, t goes 2.4, 1.4, 0.4: two loops are counted and the third is shown at 0.4.
    while (t >= 1) {
        ++loopsDone_;
        // A negative count never gets here, so it loops until stopped.
        if (loops_ >= 0 && loopsDone_ >= loops_) {
            bool back = loopType_ == LoopType::PingPong && loopsDone_ % 2 == 0;
            Apply(Evaluate(ease_, back ? 0.0f : 1.0f));
            Finish();
            return;
        }
        // Takes off the duration but not the delay, so the delay is waited for once and not before
        // each loop.
        elapsed_ -= duration_;
        t = duration_ > 0 ? (elapsed_ - delay_) / duration_ : 0;
        if (duration_ <= 0) break;
    }
    bool back = loopType_ == LoopType::PingPong && loopsDone_ % 2 == 1;
    // Time is reversed before easing, so the way back retraces the same curve: InQuad a quarter of
    // the way back gives 0.75 * 0.75 = 0.5625.
    Apply(Evaluate(ease_, back ? 1 - t : t));
}

}  // namespace engine::ui
