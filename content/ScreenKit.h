#pragma once
// The small building blocks every menu page is made of: full-screen layers, labels, buttons, boxes,
// bars and pages, placed on the pages' canvas (which scales to fit 16:9 and 9:16 screens alike).
#include <string>

#include "content/ScreenPalette.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content::kit {

inline engine::ui::RectTransform* Rt(engine::GameObject* go) {
    return go->GetComponent<engine::ui::RectTransform>();
}
template <typename T>
engine::ui::RectTransform* Rt(T* c) {
    return c->gameObject()->template GetComponent<engine::ui::RectTransform>();
}

// A full-screen layer: a plain container, or a panel that takes every press that reaches it.
engine::GameObject* Layer(engine::GameObject* parent, const char* name,
                          engine::Color color = engine::Color{0, 0, 0, 0}, bool blocks = false);

engine::ui::Text* Label(engine::GameObject* parent, const char* name, const std::string& text, int size,
                        engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 box,
                        engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter,
                        engine::Color color = engine::Color::White());

engine::ui::Button* Btn(engine::GameObject* parent, const char* name, const std::string& text,
                        engine::Vec2 anchor, engine::Vec2 at, engine::Vec2 size,
                        engine::Color color = palette::kBlue, int fontSize = 30);

// A centred box of the given size (a dialog's frame).
engine::GameObject* Box(engine::GameObject* parent, const char* name, engine::Vec2 size,
                        engine::Color color = palette::kPanel);

// A horizontal fill bar on a dark back (the fill starts empty).
engine::ui::Image* Bar(engine::GameObject* parent, const char* name, engine::Vec2 anchor, engine::Vec2 at,
                       engine::Vec2 size, engine::Color fill);

// A page with its title, hidden until the page manager shows it; the road shows through it.
engine::GameObject* Page(engine::GameObject* parent, const char* name, const char* title, engine::Color tint);
// Moves a page's title (the label named `titleName`) up to just under the top bar, a little smaller,
// for pages whose content needs the room.
void TitleUnderTopBar(engine::GameObject* page, const char* titleName);

}  // namespace content::kit
