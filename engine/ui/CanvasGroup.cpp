#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

namespace {
// A list kept from call to call (a modal panel over the race switches the HUD's group at each
// opening), sized when the first group wakes rather than at the first switch.
std::vector<Selectable*>& KeptList() {
    static thread_local std::vector<Selectable*> kept;
    if (kept.capacity() < 128) kept.reserve(128);
    return kept;
}
}  // namespace

void CanvasGroup::Awake() {
    static_cast<void>(KeptList());
}

void CanvasGroup::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // A call made while the kept list is in use gets a list of its own.
    std::vector<Selectable*>& kept = KeptList();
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
