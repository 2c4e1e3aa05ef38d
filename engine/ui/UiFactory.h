#pragma once
// Builders for the usual widget trees, so that screens made by code stay short. Each returns the
// main component; place it through its RectTransform (the defaults are a 160x40 box at the centre of
// the parent).
#include <memory>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {

// A root canvas (1280x720 reference, Expand).
Canvas* CreateCanvas(std::string_view name, int sortingOrder = 0);
// An empty widget under `parent`.
RectTransform* CreateUiObject(std::string_view name, GameObject* parent);
Image* CreateImage(GameObject* parent, std::string_view name, Color color = Color::White(),
                   std::shared_ptr<Sprite> sprite = nullptr);
Text* CreateText(GameObject* parent, std::string_view name, std::string_view text, int fontSize = 24,
                 TextAnchor alignment = TextAnchor::MiddleCenter, Color color = Color::White());
// A button with an Image background and a child label named "Text" (no label when `label` is empty).
Button* CreateButton(GameObject* parent, std::string_view name, std::string_view label,
                     Color color = Color{0.2f, 0.5f, 0.9f, 1});
// Background, "Fill Area/Fill" and "Handle Slide Area/Handle".
Slider* CreateSlider(GameObject* parent, std::string_view name, float minValue = 0, float maxValue = 1,
                     float value = 0);
// A box ("Background" with "Checkmark") and a "Label".
Toggle* CreateToggle(GameObject* parent, std::string_view name, std::string_view label, bool isOn = false);
// A track with a "Sliding Area/Handle".
Scrollbar* CreateScrollbar(GameObject* parent, std::string_view name,
                           Scrollbar::Direction direction = Scrollbar::Direction::BottomToTop);
// A clipped viewport (this object) with a "Content" child anchored to its top-left corner.
ScrollRect* CreateScrollView(GameObject* parent, std::string_view name, bool horizontal, bool vertical);

}  // namespace engine::ui
