/*
 * Assembles widget trees from a few small steps. CreateUiObject makes an object on the UI layer
 * with a RectTransform, CreateImage and CreateText put one graphic on such an object, and the
 * larger builders nest the results. A control component goes on the root object after its parts
 * exist, because its setters take pointers to them. Nothing is kept here between calls.
 */
#include "engine/ui/UiFactory.h"

namespace engine::ui {

Canvas* CreateCanvas(std::string_view name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    go->SetLayer(5);  // "UI"
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->SetSortingOrder(sortingOrder);
    return c;
}

// A null parent is allowed: the object is then created without a scene argument and stays
// unparented. With a parent it goes into the parent's scene. The 160 by 40 size is a starting
// point that most builders below replace.
RectTransform* CreateUiObject(std::string_view name, GameObject* parent) {
    GameObject* go = GameObject::Create(name, parent ? parent->GetScene() : nullptr);
    go->SetLayer(5);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({160, 40});
    return rt;
}

Image* CreateImage(GameObject* parent, std::string_view name, Color color, std::shared_ptr<Sprite> sprite) {
    RectTransform* rt = CreateUiObject(name, parent);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->SetColor(color);
    if (sprite) {
        // The border has to be read before the move below, which leaves `sprite` empty. A left
        // border of 12 selects Sliced; with left and top both 0 the Image keeps its default type.
        if (sprite->GetBorder().left > 0 || sprite->GetBorder().top > 0) img->SetType(Image::Type::Sliced);
        img->SetSprite(std::move(sprite));
    }
    return img;
}

Text* CreateText(GameObject* parent, std::string_view name, std::string_view text, int fontSize,
                 TextAnchor alignment, Color color) {
    RectTransform* rt = CreateUiObject(name, parent);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->SetAlignment(alignment);
    t->SetColor(color);
    return t;
}

// The background Image shares the button's own object and the label is its child, so placing the
// button carries both along.
Button* CreateButton(GameObject* parent, std::string_view name, std::string_view label, Color color) {
    Image* bg = CreateImage(parent, name, color);
    GameObject* go = bg->gameObject();
    auto* b = go->AddComponent<Button>();
    b->SetTargetGraphic(bg);
    if (!label.empty()) {
        Text* t = CreateText(go, "Text", label, 24, TextAnchor::MiddleCenter, Color::White());
        t->GetRectTransform()->Stretch(6, 2, 6, 2);
        // With best fit on, the text may take a size from 10 to 28 to suit the button, so the 24
        // passed above does not fix it.
        t->SetResizeTextForBestFit(true);
        t->SetResizeTextMinSize(10);
        t->SetResizeTextMaxSize(28);
    }
    return b;
}

Slider* CreateSlider(GameObject* parent, std::string_view name, float minValue, float maxValue, float value) {
    RectTransform* root = CreateUiObject(name, parent);
    root->SetSizeDelta({300, 30});
    GameObject* go = root->gameObject();
    Image* bg = CreateImage(go, "Background", Color{0.15f, 0.15f, 0.18f, 1});
    bg->GetRectTransform()->Stretch(0, 8, 0, 8);
    RectTransform* fillArea = CreateUiObject("Fill Area", go);
    fillArea->Stretch(0, 8, 0, 8);
    Image* fill = CreateImage(fillArea->gameObject(), "Fill", Color{0.2f, 0.7f, 1.0f, 1});
    // Replaces the 160 by 40 that CreateUiObject set, so that no fixed size is added to the extent
    // the slider gives the fill.
    fill->GetRectTransform()->SetSizeDelta({0, 0});
    RectTransform* handleArea = CreateUiObject("Handle Slide Area", go);
    handleArea->Stretch(0, 0, 0, 0);
    Image* handle = CreateImage(handleArea->gameObject(), "Handle", Color::White());
    handle->GetRectTransform()->SetSizeDelta({24, 0});
    auto* s = go->AddComponent<Slider>();
    s->SetTargetGraphic(handle);
    s->SetFillRect(fill->GetRectTransform());
    s->SetHandleRect(handle->GetRectTransform());
    // The limits go in before the value, so that the value meets the range asked for and not the
    // component's default one. The fill and handle are already known by then.
    s->SetMinValue(minValue);
    s->SetMaxValue(maxValue);
    s->SetValueWithoutNotify(value);
    return s;
}

Toggle* CreateToggle(GameObject* parent, std::string_view name, std::string_view label, bool isOn) {
    RectTransform* root = CreateUiObject(name, parent);
    root->SetSizeDelta({220, 36});
    GameObject* go = root->gameObject();
    // The whole row (box and label) takes the tap.
    go->AddComponent<Image>()->SetColor(Color::Clear());
    Image* box = CreateImage(go, "Background", Color{0.9f, 0.9f, 0.9f, 1});
    // Anchored at the left middle, the 32 by 32 box keeps to the row's left edge whatever size the
    // row is given.
    box->GetRectTransform()->Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {32, 32});
    Image* check = CreateImage(box->gameObject(), "Checkmark", Color{0.1f, 0.6f, 0.2f, 1});
    check->GetRectTransform()->Stretch(6, 6, 6, 6);
    // The mark lies on top of the box; left out of the raycast, it lets a tap there reach the
    // widgets beneath.
    check->SetRaycastTarget(false);
    Text* text = CreateText(go, "Label", label, 22, TextAnchor::MiddleLeft);
    // The inset of 42 clears the 32 wide box and leaves a gap of 10.
    text->GetRectTransform()->Stretch(42, 0, 0, 0);
    auto* t = go->AddComponent<Toggle>();
    t->SetTargetGraphic(box);
    t->SetCheckGraphic(check);
    t->SetIsOnWithoutNotify(isOn);
    return t;
}

Scrollbar* CreateScrollbar(GameObject* parent, std::string_view name, Scrollbar::Direction direction) {
    const bool horizontal =
        direction == Scrollbar::Direction::LeftToRight || direction == Scrollbar::Direction::RightToLeft;
    Image* track = CreateImage(parent, name, Color{0, 0, 0, 0.35f});
    // The long side follows the direction: 300 by 20 when horizontal, 20 by 300 otherwise.
    track->GetRectTransform()->SetSizeDelta(horizontal ? Vec2{300, 20} : Vec2{20, 300});
    GameObject* go = track->gameObject();
    RectTransform* area = CreateUiObject("Sliding Area", go);
    area->Stretch(2, 2, 2, 2);
    Image* handle = CreateImage(area->gameObject(), "Handle", Color{0.85f, 0.85f, 0.9f, 1});
    handle->GetRectTransform()->SetSizeDelta({0, 0});
    auto* bar = go->AddComponent<Scrollbar>();
    bar->SetTargetGraphic(handle);
    bar->SetHandleRect(handle->GetRectTransform());
    bar->SetDirection(direction);
    return bar;
}

ScrollRect* CreateScrollView(GameObject* parent, std::string_view name, bool horizontal, bool vertical) {
    Image* view = CreateImage(parent, name, Color{0, 0, 0, 0.25f});
    view->GetRectTransform()->SetSizeDelta({400, 300});
    GameObject* go = view->gameObject();
    RectTransform* content = CreateUiObject("Content", go);
    // The content starts as large as the view, so there is nothing to scroll until the caller
    // enlarges it.
    content->Place({0, 1}, {0, 1}, {0, 0}, {400, 300});
    auto* s = go->AddComponent<ScrollRect>();
    s->SetContent(content);
    s->SetHorizontal(horizontal);
    s->SetVertical(vertical);
    return s;
}

}  // namespace engine::ui
