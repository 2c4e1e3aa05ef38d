/*
 * Ties each drawable widget to a RectTransform on its own object, added at Awake if absent.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::GetRectTransform() {
    return gameObject()->GetComponent<RectTransform>();
}

void Graphic::Awake() {
    gameObject()->GetOrAddComponent<RectTransform>();
}

}  // namespace engine::ui
