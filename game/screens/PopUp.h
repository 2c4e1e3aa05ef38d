#pragma once
// A simple message popup: when switched on it shows its panel with the text it was given.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class PopUp : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::GameObject> pop_up_panel;
    std::string text_to_show;
    engine::Ref<engine::ui::Text> pop_up_text;

    // Shows `text` (it becomes text_to_show) on this popup's object.
    void Show(const std::string& text);
    void Hide();

    void OnEnable() override;
};

}  // namespace game
