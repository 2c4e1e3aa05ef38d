/*
 * Makes the plain pieces the menu pages are put together from, each by creating a UI object under
 * a parent and placing it through its RectTransform. Labels, buttons and bars use one point as
 * both anchor and pivot, so their offset is counted from that edge or corner of the parent. Page
 * is built from Layer and Label, and TitleUnderTopBar later finds that label again by its name.
 */
#include "content/ScreenKit.h"

#include "engine/ui/UiFactory.h"

namespace content::kit {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;

// A full-screen layer: a plain container, or a panel that takes every press that reaches it.
GameObject* Layer(GameObject* parent, const char* name, Color color, bool blocks) {
    GameObject* go;
    // The image is what catches presses, so a blocking layer needs one even when it is fully
    // transparent. A tinted layer that does not block lets presses through.
    if (blocks || color.a > 0) {
        Image* img = CreateImage(parent, name, color);
        img->SetRaycastTarget(blocks);
        go = img->gameObject();
    } else {
        go = CreateUiObject(name, parent)->gameObject();
    }
    Rt(go)->Stretch();
    return go;
}

Text* Label(GameObject* parent, const char* name, const std::string& text, int size, Vec2 anchor, Vec2 at,
            Vec2 box, TextAnchor align, Color color) {
    Text* t = CreateText(parent, name, text, size, align, color);
    // Text lying over a button must not take the press meant for the button.
    t->SetRaycastTarget(false);
    Rt(t)->Place(anchor, anchor, at, box);
    return t;
}

Button* Btn(GameObject* parent, const char* name, const std::string& text, Vec2 anchor, Vec2 at, Vec2 size,
            Color color, int fontSize) {
    Button* b = CreateButton(parent, name, text, color);
    Rt(b)->Place(anchor, anchor, at, size);
    // The caption is a child found by the name "Text"; if there is none, the button stays as it
    // was created.
    if (engine::Transform* t = b->gameObject()->transform()->Find("Text"))
        if (Text* label = t->gameObject()->GetComponent<Text>()) {
            label->SetFontSize(fontSize);
            label->SetFontStyle(engine::ui::Font::Style::Bold);
        }
    return b;
}

// A centred box of the given size (a dialog's frame).
GameObject* Box(GameObject* parent, const char* name, Vec2 size, Color color) {
    Image* img = CreateImage(parent, name, color);
    Rt(img)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    return img->gameObject();
}

Image* Bar(GameObject* parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, Color fill) {
    Image* back = CreateImage(parent, (std::string(name) + "Back").c_str(), Color{0, 0, 0, 0.45f});
    back->SetRaycastTarget(false);
    Rt(back)->Place(anchor, anchor, at, size);
    Image* img = CreateImage(back->gameObject(), name, fill);
    img->SetRaycastTarget(false);
    Rt(img)->Stretch();
    img->SetFilled(Image::FillMethod::Horizontal, 0, 0);
    // The fill is returned, not the back: callers set its amount, but moving the bar means moving
    // its parent.
    return img;
}

// A page with its title, hidden until the page manager shows it.
GameObject* Page(GameObject* parent, const char* name, const char* title, Color tint) {
    // The road (the attract drive) shows through the menu pages.
    tint.a = 0.72f;
    GameObject* page = Layer(parent, name, tint, true);
    Label(page, (std::string(name) + "Title").c_str(), title, 56, {0.5f, 1}, {0, -150}, {900, 80});
    page->SetActive(false);
    return page;
}

void TitleUnderTopBar(GameObject* page, const char* titleName) {
    engine::Transform* t = page->transform()->Find(titleName);
    if (!t) return;
    // The pivot is now the centre: 70 high around a point 126 below the top covers 91 to 161, just
    // clear of the 90-high top bar.
    Rt(t->gameObject())->Place({0.5f, 1}, {0.5f, 0.5f}, {0, -126}, {900, 70});
    if (Text* label = t->gameObject()->GetComponent<Text>()) label->SetFontSize(48);
}

}  // namespace content::kit
