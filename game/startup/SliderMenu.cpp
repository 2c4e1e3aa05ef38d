#include "game/startup/SliderMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "game/screens/ScreenHelpers.h"

namespace game {

void SliderMenu::Start() {
    // Wired on the first frame, so that buttons given after creation count too.
    if (nextButton) nextButton->OnClick().AddListener([this] { Next(); });
    if (previousButton) previousButton->OnClick().AddListener([this] { Previous(); });
    Element_Margin = 40;
    Element_Scale = 1.3f;
    const int count = static_cast<int>(LevelThumbnails.size());
    n = std::max(0, count - 1);
    // One slide alone has nowhere to move: a single step covers it.
    ScrollSteps = count > 1 ? 1.0f / static_cast<float>(count - 1) : 1.0f;
    Layout();
    k = 0;
    SetScrollValue(0);
}

void SliderMenu::Layout() {
    const int count = static_cast<int>(LevelThumbnails.size());
    const float slot = Element_Width + 2 * Element_Margin;
    float height = Element_Height * Element_Scale;
    if (scroll)
        if (auto* view = scroll->gameObject()->GetComponent<engine::ui::RectTransform>())
            height = std::max(height, view->SizeDelta().y);
    if (ScrollContent) {
        // Room for one empty slot at each end, so that the first and the last slide can sit in the middle;
        // as tall as the view, so that the slides sit in its middle.
        ScrollContent->SetSizeDelta({slot * static_cast<float>(count + 2), height});
    }
    // The viewport shows three slots (the middle one and its neighbours): with the empty slot at each
    // end, the scroll value of slide i is then exactly i * step.
    if (scroll) {
        if (auto* view = scroll->gameObject()->GetComponent<engine::ui::RectTransform>())
            view->SetSizeDelta({slot * static_cast<float>(kSlidesInView), view->SizeDelta().y});
    }
    for (int i = 0; i < count; ++i) {
        engine::ui::RectTransform* t = LevelThumbnails[static_cast<size_t>(i)].get();
        if (!t) continue;
        t->SetAnchors({0, 0.5f}, {0, 0.5f});
        t->SetSizeDelta({Element_Width, Element_Height});
        const float centre = slot * (static_cast<float>(i) + 1.5f);
        t->SetAnchoredPosition({centre, 0});
    }
}

float SliderMenu::ScrollValue() const {
    return scroll ? scroll->HorizontalNormalizedPosition() : 0.0f;
}

void SliderMenu::SetScrollValue(float v) {
    if (scroll) scroll->SetHorizontalNormalizedPosition(std::clamp(v, 0.0f, 1.0f));
}

int SliderMenu::CurrentSlide() const {
    const float v = ScrollValue();
    for (int i = 0; i <= n; ++i) {
        const float lo = ScrollSteps * (static_cast<float>(i) - 0.5f);
        const float hi = ScrollSteps * (static_cast<float>(i) + 0.5f);
        if (v >= lo && v < hi) return i;
    }
    return v < 0 ? 0 : n;
}

void SliderMenu::Next() {
    if (buttonSound) PlayClickSound();
    k = std::clamp(k + ScrollSteps, 0.0f, 1.0f);
    ButtonClicked = true;
}

void SliderMenu::Previous() {
    if (buttonSound) PlayClickSound();
    k = std::clamp(k - ScrollSteps, 0.0f, 1.0f);
    ButtonClicked = true;
}

void SliderMenu::Update() {
    if (HorizontalScrollBar && HorizontalScrollBar->ActiveSelf() != Enable_Show_ScrollBar)
        HorizontalScrollBar->SetActive(Enable_Show_ScrollBar);
    const bool dragging = scroll && scroll->Dragging();
    float value = ScrollValue();
    if (dragging) {
        // A drag takes over from the buttons.
        k = std::clamp(value, 0.0f, 1.0f);
        ButtonClicked = false;
    } else if (ButtonClicked) {
        value += (k - value) * 0.1f;
        if (std::fabs(k - value) < 1e-3f) value = k;
        SetScrollValue(value);
    } else if (!DesktopPlatform && engine::Input::TouchCount() == 0) {
        const float nearest = std::round(value / ScrollSteps) * ScrollSteps;
        if (scroll && std::fabs(nearest - value) > 1e-4f) scroll->StopMovement();
        value += (nearest - value) * 0.1f;
        k += (nearest - k) * 0.1f;
        SetScrollValue(value);
    }
    const int current = CurrentSlide();
    for (int i = 0; i <= n && i < static_cast<int>(LevelThumbnails.size()); ++i) {
        engine::ui::RectTransform* t = LevelThumbnails[static_cast<size_t>(i)].get();
        if (!t) continue;
        const float target = i == current ? Element_Scale : 1.0f;
        const float factor = i == current ? Transition_In : Transition_Out;
        const float s = t->transform()->LocalScale().x;
        const float next = s + (target - s) * factor;
        t->transform()->SetLocalScale({next, next, 1});
        if (auto* img = t->gameObject()->GetComponent<engine::ui::Image>())
            img->SetColor(i == current  ? ActiveSlideColor
                          : i < current ? PreviousSlideColor
                                        : NextSlideColor);
    }
    if (current >= 0 && current < static_cast<int>(LevelThumbnails.size()))
        if (engine::ui::RectTransform* t = LevelThumbnails[static_cast<size_t>(current)].get())
            t->transform()->SetAsLastSibling();
}

}  // namespace game
