#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

void CanvasGroup::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    for (Selectable* s : gameObject()->GetComponentsInChildren<Selectable>(true)) s->ApplyTint();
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
