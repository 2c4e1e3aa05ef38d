#pragma once
// A headless engine with input and UI, a 1280x720 screen and one root canvas.
#include <memory>

#include "engine/core/Screen.h"
#include "engine/input/InputSubsystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSubsystem.h"
#include "engine/ui/UiTesting.h"
#include "support/EngineFixture.h"

namespace testsupport {

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1280, 720);
        input = engine->AddSubsystem(std::make_unique<engine::InputSubsystem>());
        ui = engine->AddSubsystem(std::make_unique<engine::ui::UiSubsystem>());
        canvas = engine::ui::CreateCanvas("Canvas");
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Screen::SetSize(1280, 720);
    }
    engine::GameObject* Root() const { return canvas->gameObject(); }
    // A button of the given size centred at a canvas point (canvas origin at its centre).
    engine::ui::Button* MakeButton(engine::GameObject* parent, const char* name, engine::Vec2 at,
                                   engine::Vec2 size = {200, 80}) {
        auto* b = engine::ui::CreateButton(parent, name, "");
        b->gameObject()->GetComponent<engine::ui::RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, at,
                                                                          size);
        return b;
    }

    engine::InputSubsystem* input = nullptr;
    engine::ui::UiSubsystem* ui = nullptr;
    engine::ui::Canvas* canvas = nullptr;
};

}  // namespace testsupport
