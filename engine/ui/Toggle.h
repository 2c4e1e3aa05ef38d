#pragma once
// An on/off switch: a click flips it (within a group, turns it on and the others off). The graphic
// (a check mark) is shown while it is on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ToggleGroup;

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    Graphic* CheckGraphic() const { return graphic_.get(); }
    void SetCheckGraphic(Graphic* g);
    ToggleGroup* Group() const { return group_.get(); }
    void SetGroup(ToggleGroup* g);

    UiEvent<bool>& OnValueChanged() { return onValueChanged_; }

    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData& e) override;
    bool Submit() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void UpdateGraphic();

    bool isOn_ = false;
    Ref<Graphic> graphic_;
    Ref<ToggleGroup> group_;
    UiEvent<bool> onValueChanged_;
};

}  // namespace engine::ui
