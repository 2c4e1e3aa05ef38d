/*
 * Stores the message and leaves it to OnEnable to display it, whether the popup is just being
 * switched on or already up.
 */
#include "game/screens/PopUp.h"

#include "engine/scene/GameObject.h"

namespace game {

void PopUp::OnEnable() {
    if (pop_up_panel) pop_up_panel->SetActive(true);
    if (pop_up_text) pop_up_text->SetText(text_to_show);
}

void PopUp::Show(const std::string& text) {
    text_to_show = text;
    // Activating an active object would not trigger OnEnable, so it is called directly.
    if (gameObject()->ActiveSelf())
        OnEnable();
    else
        gameObject()->SetActive(true);
}

void PopUp::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace game
