#pragma once
// Base of everything that draws: a colour, whether it can be hit by the pointer, and its triangles.
// Buttons and other controls tint their target graphic through SetStateTint.
#include "engine/scene/Component.h"
#include "engine/ui/UiMeshBuilder.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color c) { Change(color_, c); }
    float Alpha() const { return color_.a; }
    void SetAlpha(float a) { Change(color_.a, a); }
    // Hit by the pointer (and so blocking what lies below). Colour alpha does not matter: an
    // invisible graphic is a fine touch area.
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }
    // Multiplies the colour; set by controls for their normal / pressed / disabled looks.
    Color StateTint() const { return tint_; }
    void SetStateTint(Color c) { Change(tint_, c); }

    // Counts the changes of what PopulateMesh writes (colour, text, sprite, fill ...); the UI keeps a
    // widget's triangles from frame to frame until this or the widget's placement changes. A widget
    // that draws from a field of its own calls SetVerticesDirty() when the field changes.
    // A widget drawing from a shared resource (a sprite's pixels) folds that resource's version in.
    virtual uint32_t MeshVersion() const { return meshVersion_; }
    void SetVerticesDirty() { ++meshVersion_; }
    // The triangles kept for this widget (written by the UI when it builds the draw data).
    UiMeshCache& KeptMesh() { return keptMesh_; }

    RectTransform* GetRectTransform();

    // Writes the triangles for the own rectangle `rect` (relative to the pivot).
    virtual void PopulateMesh(UiMeshBuilder& mb, const Rect& rect) = 0;
    // Whether a point inside the rectangle (own space) hits.
    virtual bool HitTest(Vec2 local, const Rect& rect) const { return rect.Contains(local); }

    void Awake() override;

protected:
    template <typename T>
    void Change(T& field, T v) {
        if (field == v) return;
        field = v;
        ++meshVersion_;
    }
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;

private:
    uint32_t meshVersion_ = 0;
    UiMeshCache keptMesh_;
};

}  // namespace engine::ui
