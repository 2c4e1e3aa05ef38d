/*
 * Builds the settings page once, as a column of labelled rows in a scroll view, and ties its
 * controls to one SettingsScreen. A press or a drag calls a method of the screen, which is given
 * the texts and sliders that show the values and reaches ApplySettings through its `apply` hook.
 * Rows keeps the running height while the sections are added, and the content gets its size from
 * it at the end.
 */
#include "content/SettingsPage.h"

#include <string>

#include "content/ScreenKit.h"
#include "content/SettingsApply.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/SettingsScreen.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;
using namespace kit;

namespace {

// Empty until the first build has finished; BuildSettingsPage returns early once it is set.
engine::Ref<GameObject> builtPage;
// Above the menu's canvas (20) and the pages' (10), below the focus ring's (50).
constexpr int kSettingsCanvasOrder = 40;

// One row takes 64 of height: 58 and the gap of 6.
constexpr float kRowWidth = 960, kRowHeight = 58, kGap = 6;

// The rows of the scrolling list, laid from the top down.
struct Rows {
    GameObject* content;
    // Distance from the content's top to the next free place. It grows downwards, so positions use
    // -y.
    float y = 0;

    // Takes 56 of height: 10 of air, 40 for the title and the gap. The first row of the page
    // therefore starts at 56 and the second at 120.
    GameObject* Section(const char* name, const char* title) {
        y += 10;
        Label(content, name, title, 26, {0.5f, 1}, {0, -y - 20}, {kRowWidth - 40, 40}, TextAnchor::MiddleLeft,
              palette::kAmber);
        y += 40 + kGap;
        return content;
    }
    // Returns the strip that the row's controls hang on, with the title at its left; the controls
    // are placed from the right edge.
    GameObject* Row(const std::string& name, const std::string& title) {
        Image* back = CreateImage(content, name, Color{1, 1, 1, 0.06f});
        back->SetRaycastTarget(false);
        Rt(back)->Place({0.5f, 1}, {0.5f, 1}, {0, -y}, {kRowWidth, kRowHeight});
        Label(back->gameObject(), (name + "Label").c_str(), title, 26, {0, 0.5f}, {24, 0}, {420, kRowHeight},
              TextAnchor::MiddleLeft);
        y += kRowHeight + kGap;
        return back->gameObject();
    }
};

// A button whose text shows the row's value; returns that text.
engine::ui::Text* ValueButton(GameObject* row, const std::string& name, Vec2 at, float width,
                              std::function<void()> onClick, Button** made = nullptr) {
    // The "-" only holds the place until the screen writes the row's value into the text.
    Button* b = Btn(row, name.c_str(), "-", {1, 0.5f}, at, {width, 48}, palette::kBlue, 24);
    b->OnClick().AddListener(std::move(onClick));
    if (made) *made = b;
    // The text is found by its child name. When there is none the button still works, but the
    // caller gets null.
    engine::Transform* t = b->gameObject()->transform()->Find("Text");
    return t ? t->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
}

// - [slider] + 100%
void VolumeRow(GameObject* row, const std::string& name, game::SettingsScreen* screen, bool music) {
    Btn(row, (name + "Down").c_str(), "-", {1, 0.5f}, {-480, 0}, {56, 48}, palette::kGrey, 30)
        ->OnClick()
        .AddListener(
            [screen, music] { music ? screen->StepMusicVolume(-1) : screen->StepEffectsVolume(-1); });
    // Counted from the right edge, the percentage covers 20 to 104, the + button 110 to 166, this
    // slider 176 to 456 and the - button 480 to 536.
    Slider* s = CreateSlider(row, name + "Slider", 0, 1, 1);
    Rt(s)->Place({1, 0.5f}, {1, 0.5f}, {-176, 0}, {280, 40});
    // Added after the slider has its starting value of 1, so that making the row does not set the
    // volume to 1.
    s->OnValueChanged().AddListener(
        [screen, music](float v) { music ? screen->SetMusicVolume(v) : screen->SetEffectsVolume(v); });
    Btn(row, (name + "Up").c_str(), "+", {1, 0.5f}, {-110, 0}, {56, 48}, palette::kGrey, 30)
        ->OnClick()
        .AddListener([screen, music] { music ? screen->StepMusicVolume(1) : screen->StepEffectsVolume(1); });
    Text* pct = Label(row, (name + "Value").c_str(), "100%", 24, {1, 0.5f}, {-20, 0}, {84, 48},
                      TextAnchor::MiddleRight);
    Rt(pct)->SetPivot({1, 0.5f});
    (music ? screen->musicSlider : screen->sfxSlider) = s;
    (music ? screen->musicVolText : screen->sfxVolText) = pct;
}

}  // namespace

GameObject* SettingsPageObject() {
    return builtPage.get();
}

GameObject* BuildSettingsPage([[maybe_unused]] GameObject* parent) {
    // One settings page for the whole game, wherever it is opened from (the map, the pause popup, the
    // main menu): on a canvas of its own, above the pages, their popups and the menu, below the focus
    // ring, so that it is seen whichever of them opened it.
    if (builtPage) return builtPage.get();
    Canvas* canvas = CreateCanvas("SettingsCanvas", kSettingsCanvasOrder);
    GameObject* page = Page(canvas->gameObject(), "SettingsPage", "SETTINGS", palette::kPanel);
    // Above the top bar and the race: the page hides what lies under it.
    if (auto* img = page->GetComponent<Image>()) img->SetAlpha(0.97f);
    if (engine::Transform* t = page->transform()->Find("SettingsPageTitle"))
        Rt(t->gameObject())->Place({0.5f, 1}, {0.5f, 1}, {0, -55}, {900, 80});
    // Hidden before the SettingsScreen is added, so that its fields are all filled in before the
    // page is first shown.
    page->SetActive(false);
    auto* screen = page->AddComponent<game::SettingsScreen>();
    screen->apply = [](const game::GameSettings& s, bool window) { ApplySettings(s, window); };

    Btn(page, "SettingsBackBtn", "BACK", {0, 1}, {20, -20}, {180, 80}, palette::kGrey)
        ->OnClick()
        .AddListener([screen] { screen->Close(); });

    ScrollRect* scroll = CreateScrollView(page, "SettingsScroll", false, true);
    scroll->gameObject()->GetComponent<Image>()->SetColor(Color{0, 0, 0, 0.2f});
    scroll->gameObject()->AddComponent<RectMask>();
    RectTransform* view = Rt(scroll);
    view->SetAnchors({0.5f, 0}, {0.5f, 1});
    view->SetPivot({0.5f, 0.5f});
    // The view is 230 shorter than the page, 115 at each end, and the shift of -10 makes that 125
    // at the top and 105 at the bottom. The defaults button, which reaches up to 90, stays clear
    // of it.
    view->SetSizeDelta({kRowWidth + 20, -230});
    view->SetAnchoredPosition({0, -10});
    // Relies on the scroll view having a child named "Content"; the result is used untested.
    engine::Transform* ct = scroll->gameObject()->transform()->Find("Content");
    GameObject* content = ct->gameObject();
    screen->scroll = scroll;
    screen->content = Rt(content);

    // Rows are laid in the order of the calls, so moving a call moves its row.
    Rows rows{content};
    Button* first = nullptr;
    rows.Section("DisplaySection", "DISPLAY");
    screen->fullscreenText = ValueButton(
        rows.Row("FullscreenRow", "Full screen"), "SetFullscreenBtn", {-20, 0}, 220,
        [screen] { screen->ToggleFullscreen(); }, &first);
    screen->windowText = ValueButton(rows.Row("WindowRow", "Window size"), "SetWindowBtn", {-20, 0}, 220,
                                     [screen] { screen->NextWindowSize(); });
    rows.Section("SoundSection", "SOUND");
    screen->musicText = ValueButton(rows.Row("MusicRow", "Music"), "SetMusicBtn", {-20, 0}, 220,
                                    [screen] { screen->ToggleMusic(); });
    VolumeRow(rows.Row("MusicVolRow", "Music volume"), "SetMusicVol", screen, true);
    screen->soundsText = ValueButton(rows.Row("SoundsRow", "Sound effects"), "SetSoundsBtn", {-20, 0}, 220,
                                     [screen] { screen->ToggleSounds(); });
    VolumeRow(rows.Row("SfxVolRow", "Effects volume"), "SetSfxVol", screen, false);
    rows.Section("PictureSection", "PICTURE");
    screen->aaText = ValueButton(rows.Row("AaRow", "Anti-aliasing"), "SetAaBtn", {-20, 0}, 220,
                                 [screen] { screen->NextAntiAliasing(); });
    screen->drawText = ValueButton(rows.Row("DrawRow", "Draw distance"), "SetDrawBtn", {-20, 0}, 220,
                                   [screen] { screen->NextDrawDistance(); });
    rows.Section("InterfaceSection", "INTERFACE");
    GameObject* scaleRow = rows.Row("ScaleRow", "Interface size");
    Btn(scaleRow, "SetScaleDown", "-", {1, 0.5f}, {-250, 0}, {56, 48}, palette::kGrey, 30)
        ->OnClick()
        .AddListener([screen] { screen->StepUiScale(-1); });
    screen->scaleText = Label(scaleRow, "SetScaleValue", "100%", 26, {1, 0.5f}, {-90, 0}, {140, 48});
    Btn(scaleRow, "SetScaleUp", "+", {1, 0.5f}, {-20, 0}, {56, 48}, palette::kGrey, 30)
        ->OnClick()
        .AddListener([screen] { screen->StepUiScale(1); });
    screen->paletteText = ValueButton(rows.Row("PaletteRow", "Colour-blind palette"), "SetPaletteBtn",
                                      {-20, 0}, 220, [screen] { screen->TogglePalette(); });
    rows.Section("KeysSection", "KEYS (press a key button, then the new key; Escape cancels)");
    for (int a = 0; a < game::kKeyActionCount; ++a) {
        const auto action = static_cast<game::KeyAction>(a);
        const std::string id = game::GameSettings::ActionKeyName(action);
        GameObject* row = rows.Row("KeyRow_" + id, game::GameSettings::ActionName(action));
        // Slot 0 covers 260 to 480 from the right edge and any other slot 20 to 240, so there is
        // room for two. The object names count from 1, while BeginCapture gets the slot from 0.
        for (int slot = 0; slot < game::kKeySlots; ++slot)
            screen->keyTexts[static_cast<size_t>(a)][static_cast<size_t>(slot)] = ValueButton(
                row, "SetKey_" + id + "_" + std::to_string(slot + 1), {slot == 0 ? -260.0f : -20.0f, 0}, 220,
                [screen, action, slot] { screen->BeginCapture(action, slot); });
    }
    // Sized only now, because rows.y is the full height once the last row is in; a row added after
    // this would not count towards the scrolling.
    Rt(content)->Place({0.5f, 1}, {0.5f, 1}, {0, 0}, {kRowWidth + 20, rows.y + 10});

    screen->messageText = Label(page, "SettingsMessage", "", 24, {0, 0}, {30, 30}, {880, 60},
                                TextAnchor::MiddleLeft, palette::kAmber);
    // With the pivot in the bottom left corner, {30, 30} is the margin to the page's corner.
    Rt(screen->messageText.get())->SetPivot({0, 0});
    Btn(page, "SettingsDefaultsBtn", "Restore defaults", {1, 0}, {-20, 20}, {320, 70}, palette::kGrey, 26)
        ->OnClick()
        .AddListener([screen] { screen->RestoreDefaults(); });
    screen->firstControl = first;
    // Set last, so that later calls get a finished page.
    builtPage = page;
    return page;
}

}  // namespace content
