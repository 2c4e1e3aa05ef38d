#pragma once
// A carousel of thumbnails in a horizontal scroll view: the slide in the middle is drawn larger and on
// top, a drag or a flick moves the row and it settles on the nearest slide, and the next / previous
// buttons step one slide at a time. Scroll values run from 0 (first slide) to 1 (last), one step of
// 1 / (count - 1) per slide.
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace game {

class SliderMenu : public engine::Behaviour {
public:
    // Authored.
    engine::Ref<engine::ui::ScrollRect> scroll;  // its Content is ScrollContent
    engine::Ref<engine::ui::RectTransform> ScrollContent;
    std::vector<engine::Ref<engine::ui::RectTransform>> LevelThumbnails;
    engine::Ref<engine::GameObject> HorizontalScrollBar;
    engine::Ref<engine::ui::Button> nextButton, previousButton;
    bool Enable_Show_ScrollBar = false;
    bool buttonSound = true;
    static constexpr int kSlidesInView = 3;
    float Element_Width = 240, Element_Height = 150;
    float Element_Margin = 40, Element_Scale = 1.3f;
    float Transition_In = 0.2f, Transition_Out = 0.2f;
    engine::Color PreviousSlideColor{0.7f, 0.7f, 0.75f, 1};
    engine::Color ActiveSlideColor{1, 1, 1, 1};
    engine::Color NextSlideColor{0.7f, 0.7f, 0.75f, 1};
    // On a desktop the row stays where the mouse leaves it; elsewhere it settles on a slide.
    bool DesktopPlatform = false;

    // Working state.
    float k = 0;  // the scroll value the row moves to
    bool ButtonClicked = false;
    int n = 0;              // slide count - 1
    float ScrollSteps = 1;  // 1 / (slide count - 1)

    // The slide whose band holds the scroll value.
    int CurrentSlide() const;
    float ScrollValue() const;
    void Next();
    void Previous();

    void Start() override;
    void Update() override;

private:
    void SetScrollValue(float v);
    void Layout();
};

}  // namespace game
