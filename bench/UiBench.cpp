// Costs of the UI: laying out and filling the draw data of an in-race screen, one frame of input and
// pointer routing with that screen up, and text layout. Allocation counts show whether a steady
// screen (labels changing every frame) allocates.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <memory>
#include <string>

#include "engine/app/AllocCounter.h"
#include "engine/app/Engine.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSubsystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSubsystem.h"

namespace {

using namespace engine::ui;

// Handles to the widgets a benchmark changes between builds. BuildHud fills them in.
struct Hud {
    Text* speed = nullptr;
    Text* time = nullptr;
    Image* timerBar = nullptr;
    int widgets = 0;
};

// Something like the in-race page: a top bar with labels and fill bars, touch buttons, an odometer.
Hud BuildHud() {
    // Both callers create the Engine and add the UiSubsystem before the canvas and its widgets are
    // built.
    Hud h;
    Canvas* c = CreateCanvas("Canvas");
    engine::GameObject* root = c->gameObject();
    auto* top = CreateImage(root, "TopBar", {0, 0, 0, 0.5f});
    top->GetRectTransform()->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {1280, 90});
    h.speed = CreateText(top->gameObject(), "speedText", "0", 40);
    h.speed->SetOutline(true);
    h.time = CreateText(top->gameObject(), "timeText", "00", 40);
    h.time->GetRectTransform()->SetAnchoredPosition({200, 0});
    CreateText(top->gameObject(), "coinsText", "1250", 32)
        ->GetRectTransform()
        ->SetAnchoredPosition({-300, 0});
    CreateText(top->gameObject(), "mileStoneDistance", "850", 28)
        ->GetRectTransform()
        ->SetAnchoredPosition({400, 0});
    h.timerBar = CreateImage(top->gameObject(), "timerBarFill", {1, 0.8f, 0, 1});
    h.timerBar->SetFilled(Image::FillMethod::Horizontal, 0, 0.5f);
    auto* ring = CreateImage(root, "SpeedBar", {0, 1, 0.5f, 1}, Sprite::Ring("ring", 128, 12));
    ring->SetFilled(Image::FillMethod::Radial360, 0, 0.7f);
    const char* buttons[] = {"pauseButton", "nitroBtn", "hornBtn", "dipperBtn"};
    for (int i = 0; i < 4; ++i) {
        Button* b = CreateButton(root, buttons[i], buttons[i]);
        // The buttons run leftwards from the right-hand corner: x is -20, -190, -360 and -530. A
        // step of 170 with a width of 160 leaves a gap of 10.
        b->GetComponent<RectTransform>()->Place({1, 0}, {1, 0}, {-20.0f - 170.0f * static_cast<float>(i), 20},
                                                {160, 60});
    }
    auto* odo = CreateUiObject("tickTockBar", root);
    for (int i = 0; i < 6; ++i) {
        Text* d = CreateText(odo->gameObject(), "digit", "0", 30);
        // Digits stand 30 apart and are 28 wide, so six of them take up x from 0 to 178.
        d->GetRectTransform()->Place({0, 0.5f}, {0, 0.5f}, {30.0f * static_cast<float>(i), 0}, {28, 40});
    }
    h.widgets = 4 + 2 + 4 * 3 + 7 + 3;
    return h;
}

void BM_UiBuildDrawDataHud(benchmark::State& state) {
    engine::Engine e;
    engine::Screen::SetSize(1280, 720);
    auto* ui = e.AddSubsystem(std::make_unique<UiSubsystem>());
    Hud h = BuildHud();
    // One build before the baselines are read keeps the first-time cost of a new screen out of the
    // counters.
    ui->BuildUiDrawData(1280, 720);
    const bool changing = state.range(0) == 0;
    // The two baselines are subtracted after the loop, so the counters show just what the loop
    // itself caused.
    const int64_t meshes0 = ui->MeshRebuilds();
    uint64_t allocs0 = engine::AllocCounter::Count();
    int64_t n = 0;
    for (auto _ : state) {
        // Argument 0: the labels change every frame, as the speed and the clock do in a race; 1: a
        // screen that stands still (a menu page).
        if (changing) {
            char digits[8];
            // The number runs from 100 to 279, so it always has three digits: the label changes
            // while its length stays the same. With the closing zero it takes 4 of the 8 bytes.
            std::snprintf(digits, sizeof digits, "%d", static_cast<int>(100 + n % 180));
            h.speed->SetText(digits);
            // The fill goes from 0 to 0.99 and starts over: build 250 gives 0.5.
            h.timerBar->SetFillAmount(static_cast<float>(n % 100) / 100.0f);
        }
        // DoNotOptimize keeps the compiler from dropping a result that nothing else in the loop
        // reads.
        benchmark::DoNotOptimize(ui->BuildUiDrawData(1280, 720).vertices.data());
        ++n;
    }
    state.counters["widgets_drawn_again_per_build"] =
        n > 0 ? static_cast<double>(ui->MeshRebuilds() - meshes0) / static_cast<double>(n) : 0;
    state.counters["vertices"] = static_cast<double>(ui->LastDrawData().vertices.size());
    state.counters["commands"] = static_cast<double>(ui->LastDrawData().commands.size());
    // Without an installed counter the figure is left out altogether, so a missing value can't be
    // mistaken for zero allocations. The check on n also guards the division.
    if (engine::AllocCounter::Installed() && n > 0)
        state.counters["allocs_per_build"] =
            static_cast<double>(engine::AllocCounter::Count() - allocs0) / static_cast<double>(n);
}
// Two runs: 0 with changing labels, 1 with a still screen. The gap between them is the price of
// the changes.
BENCHMARK(BM_UiBuildDrawDataHud)->Arg(0)->Arg(1);

void BM_UiFrameWithRouting(benchmark::State& state) {
    engine::Engine e;
    engine::Screen::SetSize(1280, 720);
    auto* input = e.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    e.AddSubsystem(std::make_unique<UiSubsystem>());
    BuildHud();
    // A finger resting on the screen: it is hit-tested every frame.
    input->PushPointerDown(0, {100, 300});
    // Two frames run before the baseline is taken, so handling the press and building the screen
    // for the first time are not counted.
    e.Frame();
    e.Frame();
    uint64_t allocs0 = engine::AllocCounter::Count();
    int64_t n = 0;
    for (auto _ : state) {
        // The finger is never lifted and slides between x = 100 and x = 149, jumping back every 50
        // frames: frame 73 puts it at 123.
        input->PushPointerMove(0, {100.0f + static_cast<float>(n % 50), 300});
        e.Frame();
        ++n;
    }
    if (engine::AllocCounter::Installed() && n > 0)
        state.counters["allocs_per_frame"] =
            static_cast<double>(engine::AllocCounter::Count() - allocs0) / static_cast<double>(n);
}
BENCHMARK(BM_UiFrameWithRouting);

void BM_TextLayoutParagraph(benchmark::State& state) {
    const Font* f = Font::Get(Font::Style::Regular);
    if (!f) {
        // The return has to follow at once: the benchmark loop must not be entered after an error
        // was reported, and f is dereferenced there.
        state.SkipWithError("no font");
        return;
    }
    TextSettings s;
    s.fontSize = 22;
    s.rect = {0, 0, 500, 400};
    // The layout lives outside the loop, so all iterations write into the same object, and its
    // last result can still be read for the line count.
    TextLayout l;
    const std::string text =
        "WOW you had Travelled: 3000 Distance (Keep it Up). Pass close behind the traffic to build combos, "
        "collect coins and reach the checkpoint before the clock runs out.";
    for (auto _ : state) {
        LayoutText(*f, text, s, l);
        benchmark::DoNotOptimize(l.glyphs.data());
    }
    state.counters["lines"] = static_cast<double>(l.lines.size());
}
BENCHMARK(BM_TextLayoutParagraph);

}  // namespace
