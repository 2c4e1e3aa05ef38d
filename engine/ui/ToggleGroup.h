#pragma once
// Keeps at most one of its toggles on (exactly one unless switching all off is allowed).
#include <vector>

#include "engine/scene/Component.h"

namespace engine::ui {

class Toggle;

class ToggleGroup final : public Component {
public:
    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Toggle*>& Toggles() const { return toggles_; }

    // Used by Toggle.
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t, bool notify);

private:
    std::vector<Toggle*> toggles_;
    bool allowSwitchOff_ = false;
};

}  // namespace engine::ui
