#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

void CanvasGroup::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // A list kept from call to call (a modal panel over the race switches the HUD's group at each
    // opening); a call made while it is in use gets a list of its own.
    static thread_local std::vector<Selectable*> kept;
    std::vector<Selectable*> list;
    list.swap(kept);
    list.clear();
    if (list.capacity() < 128) list.reserve(128);
    gameObject()->GetComponentsInChildren(list, true);
    for (Selectable* s : list) s->ApplyTint();
    list.swap(kept);
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    for (const Transform* t = go->transform(); t; t = t->Parent()) {
        const auto* g = t->gameObject()->GetComponent<CanvasGroup>();
        if (!g || !g->Enabled()) continue;
        if (!g->interactable_) return false;
        if (g->ignoreParentGroups_) return true;
    }
    return true;
}

}  // namespace engine::ui
