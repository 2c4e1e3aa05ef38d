/*
 * Holds the member toggles in order of registration and switches the others off when one reports
 * that it went on.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine::ui {

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase(toggles_, t);
}

bool ToggleGroup::AnyTogglesOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles_)
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::NotifyOn(Toggle* on, bool notify) {
    // Walks a copy, because a listener may add or remove toggles.
    for (Toggle* t : std::vector<Toggle*>(toggles_))
        if (t != on && t->IsOn()) {
            t->isOn_ = false;
            t->UpdateGraphic();
            if (notify) t->onValueChanged_.Invoke(false);
        }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : std::vector<Toggle*>(toggles_))
        if (t->IsOn()) {
            // Written directly because Toggle::Set would refuse this without AllowSwitchOff; the
            // group can thus end up with none on.
            t->isOn_ = false;
            t->UpdateGraphic();
            if (notify) t->onValueChanged_.Invoke(false);
        }
}

}  // namespace engine::ui
