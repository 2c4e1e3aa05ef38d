#pragma once
// Simple tweens on widgets: position (anchored position), scale, rotation, colour, alpha, or any value
// through a callback; with easing, a delay, loops, a callback at the end, and an option to run on real
// time (so menus animate while the game is paused).
//
// Made with the helpers (Tween::Move(obj, to, 0.3f)->SetEase(...)) a tween starts at once and removes
// itself when done. Added as a component and configured, it plays each time it is enabled, and
// disables itself at the end: switching it on plays it again. A helper-made tween whose object is
// hidden part way (a page left) carries on from where it stopped when the object is shown again.
#include <functional>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Tween final : public Component {
public:
    enum class Kind { Position, Scale, Rotation, Color, Alpha, Value };
    enum class Ease {
        Linear,
        InQuad,
        OutQuad,
        InOutQuad,
        InCubic,
        OutCubic,
        InOutCubic,
        InSine,
        OutSine,
        InOutSine,
        InBack,
        OutBack,
        OutElastic,
        OutBounce,
        SmootherStep
    };
    enum class LoopType { Restart, PingPong };

    static float Evaluate(Ease ease, float t);

    // Started at once, removed when done. `from` is the current value unless SetFrom is called.
    static Tween* Move(GameObject* go, Vec2 to, float duration);
    static Tween* ScaleTo(GameObject* go, Vec3 to, float duration);
    static Tween* RotateTo(GameObject* go, float zDegrees, float duration);
    static Tween* ColorTo(GameObject* go, Color to, float duration);
    // The object's CanvasGroup alpha when it has one, else its graphic's colour alpha.
    static Tween* FadeTo(GameObject* go, float alpha, float duration);
    static Tween* Value(GameObject* owner, float from, float to, float duration,
                        std::function<void(float)> onValue);
    // Stops every tween on the object (jumping to their ends when `complete`).
    static void Kill(GameObject* go, bool complete = false);

    // Configuration (chainable).
    Tween* Configure(Kind kind, Vec4 from, Vec4 to, float duration);
    Tween* SetFrom(Vec4 from);
    Tween* SetFrom(Vec2 v) { return SetFrom(Vec4{v.x, v.y, 0, 0}); }
    Tween* SetFrom(Vec3 v) { return SetFrom(Vec4{v.x, v.y, v.z, 0}); }
    Tween* SetFromColor(Color c) { return SetFrom(Vec4{c.r, c.g, c.b, c.a}); }
    Tween* SetEase(Ease e) {
        ease_ = e;
        return this;
    }
    Tween* SetDelay(float seconds) {
        delay_ = seconds;
        return this;
    }
    Tween* SetLoops(int count, LoopType type = LoopType::Restart) {
        loops_ = count;
        loopType_ = type;
        return this;
    }  // -1: forever
    Tween* SetIgnoreTimeScale(bool v) {
        ignoreTimeScale_ = v;
        return this;
    }
    Tween* SetDestroyOnComplete(bool v) {
        destroyOnComplete_ = v;
        return this;
    }
    Tween* OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return this;
    }
    Tween* OnValue(std::function<void(float)> fn) {
        onValue_ = std::move(fn);
        return this;
    }

    Kind GetKind() const { return kind_; }
    float Duration() const { return duration_; }
    bool IsPlaying() const { return playing_; }
    // 0..1 through the current loop.
    float Progress() const;
    void Restart();
    // Jumps to the end (running the end callback).
    void Complete();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Apply(float eased);
    Vec4 Current() const;
    void Finish();

    Kind kind_ = Kind::Value;
    Vec4 from_, to_;
    bool explicitFrom_ = false;
    bool fromCaptured_ = false;
    float duration_ = 0.3f;
    float delay_ = 0;
    float elapsed_ = 0;
    int loops_ = 1;
    int loopsDone_ = 0;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool ignoreTimeScale_ = false;
    bool destroyOnComplete_ = false;
    bool playing_ = false;
    std::function<void()> onComplete_;
    std::function<void(float)> onValue_;
};

}  // namespace engine::ui
