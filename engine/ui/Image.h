#pragma once
// A coloured rectangle, or a sprite: drawn whole, nine-sliced, or filled part way (horizontal,
// vertical or radial) by fillAmount from a chosen origin.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) {
        if (s == sprite_) return;
        sprite_ = std::move(s);
        SetVerticesDirty();
    }
    Type GetType() const { return type_; }
    void SetType(Type t) { Change(type_, t); }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { Change(fillMethod_, m); }
    // The origin as a number: see the Origin enumerations of the fill method.
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int o) { Change(fillOrigin_, o); }
    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { Change(fillAmount_, Clamp01(v)); }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { Change(fillClockwise_, v); }
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool v) { Change(preserveAspect_, v); }

    // Makes it a fill bar in one call.
    void SetFilled(FillMethod method, int origin, float amount) {
        Change(type_, Type::Filled);
        Change(fillMethod_, method);
        Change(fillOrigin_, origin);
        SetFillAmount(amount);
    }

    void PopulateMesh(UiMeshBuilder& mb, const Rect& rect) override;
    // A sprite repainted (even at another size) is drawn again.
    uint32_t MeshVersion() const override {
        return Graphic::MeshVersion() + (sprite_ ? sprite_->Texture().version * 2654435761u : 0u);
    }

private:
    Rect AspectRect(const Rect& rect) const;
    void Sliced(UiMeshBuilder& mb, const Rect& rect, Color c);
    void Radial(UiMeshBuilder& mb, const Rect& rect, Color c);

    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    float fillAmount_ = 1;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace engine::ui
