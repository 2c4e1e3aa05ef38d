#pragma once
// The root of a tree of widgets. A root canvas covers the whole screen and scales its reference
// resolution onto it; canvases are drawn (and hit) in order of their sorting order, higher on top.
//
// Scaling: with Expand (the default) the reference rectangle always fits on the screen, scaled by the
// smaller of the width and height ratios, so a 1280x720 layout stays whole on a wide phone in landscape
// (height decides) and on a tall phone in portrait (width decides); anchors spread widgets over the
// extra room. MatchWidthOrHeight blends the two ratios logarithmically (0 = width, 1 = height); Shrink
// takes the larger ratio; ConstantPixelSize uses scaleFactor as given.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas final : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode UiScaleMode() const { return scaleMode_; }
    void SetUiScaleMode(ScaleMode m) { scaleMode_ = m; }
    ScreenMatchMode MatchMode() const { return matchMode_; }
    void SetMatchMode(ScreenMatchMode m) { matchMode_ = m; }
    Vec2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vec2 r) { referenceResolution_ = r; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float m) { match_ = Clamp01(m); }
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Screen pixels per canvas unit for a screen of the given size.
    float ScaleFactorFor(Vec2 screen) const;
    float ScaleFactor() const { return ScaleFactorFor(UiScreenSize()); }
    void SetScaleFactor(float s) { constantScale_ = s > 0 ? s : 1; }
    bool IsRootCanvas() const;
    // The player's interface size: every canvas that scales with the screen is drawn this much larger
    // (1: as laid out; its layout then has that much less room in canvas units).
    static float InterfaceScale() { return interfaceScale_; }
    static void SetInterfaceScale(float s) { interfaceScale_ = s > 0 ? s : 1; }

    // Enabled root canvases, in drawing order (lowest sorting order first, then creation order).
    static void RootCanvases(std::vector<Canvas*>& out);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode matchMode_ = ScreenMatchMode::Expand;
    Vec2 referenceResolution_{1280, 720};
    float match_ = 0.5f;
    float constantScale_ = 1.0f;
    int sortingOrder_ = 0;
    static inline float interfaceScale_ = 1.0f;
};

}  // namespace engine::ui
