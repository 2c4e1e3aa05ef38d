/*
 * Works out how many screen pixels one canvas unit takes and keeps a shared list of enabled
 * canvases. OnEnable and OnDisable maintain that list, and RootCanvases filters and sorts it for
 * drawing.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& EnabledCanvases() {
    static std::vector<Canvas*> v;
    return v;
}
}  // namespace

float Canvas::ScaleFactorFor(Vec2 screen) const {
    if (scaleMode_ == ScaleMode::ConstantPixelSize) return constantScale_;
    // An empty screen or reference size would divide by zero or feed log2 a value it cannot take.
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution_.x <= 0 || referenceResolution_.y <= 0)
        return 1;
    const float sw = screen.x / referenceResolution_.x * interfaceScale_;
    const float sh = screen.y / referenceResolution_.y * interfaceScale_;
    switch (matchMode_) {
        case ScreenMatchMode::Expand:
            return std::min(sw, sh);
        case ScreenMatchMode::Shrink:
            return std::max(sw, sh);
        case ScreenMatchMode::MatchWidthOrHeight:
        default:
            // Blending logarithms lets opposite ratios cancel: 2 and 0.5 at match 0.5 give 1,
            // where a plain average gives 1.25.
            return std::exp2(Lerp(std::log2(sw), std::log2(sh), match_));
    }
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = transform()->Parent(); t; t = t->Parent())
        if (t->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::RootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : EnabledCanvases())
        if (c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    // A handful of canvases: an insertion sort, which (unlike stable_sort) needs no buffer.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder_ != b->sortingOrder_) return a->sortingOrder_ < b->sortingOrder_;
        // Instance ids break ties, so equal sorting orders still give one fixed order.
        return a->GetInstanceID() < b->GetInstanceID();
    };
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}

void Canvas::Awake() {
    gameObject()->GetOrAddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& v = EnabledCanvases();
    // Enabling twice must not list the canvas twice, or RootCanvases would return it twice.
    if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(EnabledCanvases(), this);
}
void Canvas::OnDestroy() {
    // Does nothing when OnDisable already removed it; a pointer left behind would dangle.
    std::erase(EnabledCanvases(), this);
}

}  // namespace engine::ui
