/*
 * Carries an on/off change from a click or a call to the check graphic, then the group, then this
 * toggle's own listeners, who therefore run after the group has switched the others off.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine::ui {

void Toggle::SetCheckGraphic(Graphic* g) {
    graphic_ = g;
    UpdateGraphic();
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    // Set before registering; a toggle that joins while on turns the others off and their
    // listeners are told.
    group_ = g;
    if (g) {
        g->Register(this);
        if (isOn_) g->NotifyOn(this, true);
    }
}

void Toggle::Awake() {
    Selectable::Awake();
    UpdateGraphic();
}

void Toggle::OnDestroy() {
    // The group holds plain pointers, so a dying toggle must take itself out.
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic_.get()) g->SetEnabled(isOn_);
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group_.get();
    // In a group that needs one toggle on, the one that is on cannot be switched off by itself.
    if (!on && isOn_ && g && !g->AllowSwitchOff() && g->ActiveToggle() == this) return;
    if (on == isOn_) return;
    isOn_ = on;
    UpdateGraphic();
    if (on && g) g->NotifyOn(this, notify);
    if (notify) onValueChanged_.Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    Submit();
}

bool Toggle::Submit() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

}  // namespace engine::ui
