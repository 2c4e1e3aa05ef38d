/*
 * Handles going back from the wheel scene and keeps the keyboard or pad focus on something usable.
 * Each frame KeepFocus first follows the dialogs as they open and close; then a back key closes
 * the topmost open panel or, with none open, saves the profile and loads the scene to return to.
 */
#include "game/screens/wheel/MiniGameIndex.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/services/RewardBreak.h"

namespace game {

void MiniGameIndex::LoadScene() {
    if (leaving) return;
    // Set before the work below, so that a second request cannot load the scene twice; Update
    // stops as well.
    leaving = true;
    // Everything the wheel paid is already in the store; make sure it is on the disk before the scene
    // goes.
    if (PlayerDataPersistant* profile = PlayerDataPersistant::ExistingInstance())
        if (!profile->Flush())
            engine::Log::Warning("Prize wheel: the profile could not be written before leaving");
    if (loadScene)
        loadScene();
    else
        engine::Log::Error("Prize wheel: no scene to go back to");
}

void MiniGameIndex::KeepFocus() {
    auto* events = engine::ui::EventSystem::Current();
    if (!events || !events->NavigationEnabled()) return;
    engine::GameObject* top = nullptr;
    for (auto& p : panels)
        if (p && p->ActiveSelf()) top = p.get();
    engine::ui::Selectable* selected = events->Selected();
    if (top == focusedPanel_.get()) {
        // A closed dialog took the focus with it.
        if (selected && !selected->gameObject()->ActiveInHierarchy() && homeFocus)
            events->SetSelected(homeFocus.get());
        return;
    }
    // Without a selection the player is not using keys, so the panel change is noted but no focus
    // is forced on them.
    const bool keys = selected != nullptr;
    focusedPanel_ = top;
    if (!keys) return;
    if (!top) {
        if (homeFocus) events->SetSelected(homeFocus.get());
        return;
    }
    for (engine::ui::Selectable* s : top->GetComponentsInChildren<engine::ui::Selectable>())
        if (s->IsInteractable()) {
            events->SetSelected(s);
            return;
        }
}

void MiniGameIndex::Update() {
    using engine::Input;
    using engine::KeyCode;
    // The reward break's dialog takes the keys while it is open.
    if (leaving || RewardBreak::Current()) return;
    KeepFocus();
    auto* events = engine::ui::EventSystem::Current();
    const bool menuKeys = events && events->NavigationEnabled();
    if (!Input::GetKeyDown(KeyCode::Escape) && !(menuKeys && Input::GetKeyDown(KeyCode::B))) return;
    // Searched from the end to match KeepFocus's idea of the top. Each press closes one panel, so
    // with two open the third press leaves.
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if (engine::GameObject* p = it->get(); p && p->ActiveSelf()) {
            p->SetActive(false);
            return;
        }
    LoadScene();
}

}  // namespace game
