#pragma once
// Panel-wide settings for everything below an object: an alpha that multiplies the colours of all
// widgets inside, whether they can be used, and whether they can be hit at all.
#include "engine/scene/Component.h"

namespace engine::ui {

class CanvasGroup final : public Component {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool v);  // the controls below take on their usable or disabled look
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    // Stop the groups above from having a say.
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

    // Whether groups at and above `go` allow interaction (enabled groups only).
    static bool AllowsInteraction(const GameObject* go);

    void Awake() override;

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace engine::ui
