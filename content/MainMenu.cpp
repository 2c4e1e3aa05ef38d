/*
 * Builds the main menu's objects and ties them to the scripts that run it. Helpers make the
 * repeated pieces (switches, sliders, world slides, dialogs), and BuildMainMenu places them,
 * stores them in the fields of the menu scripts and adds the click listeners. Most listeners call
 * a method of the menu script; those that open or close a dialog then move the selection, so that
 * a keyboard or a controller carries on from a sensible control. Dialogs and the loading layer are
 * made hidden. The frame-time display is separate and has its own canvas.
 */
#include "content/MainMenu.h"

#include <string>

#include "content/ScreenKit.h"
#include "content/ScreenPalette.h"
#include "content/SettingsPage.h"
#include "content/art/Art.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/UIManager.h"
#include "game/services/LoadingAd.h"
#include "game/services/OrbanoIconAd.h"
#include "game/services/PrivacyPolicyAd.h"
#include "game/services/Services.h"
#include "game/startup/MainLoadScript.h"
#include "game/startup/SliderMenu.h"
#include "game/startup/fpsDisplay.h"
#include "game/startup/newmainmenus.h"
#include "game/startup/quita.h"
#include "game/track/GameSetup.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;
using namespace palette;
using namespace kit;

namespace {

constexpr int kWorldSlides = 5;
constexpr Color kMenuBack{0.03f, 0.04f, 0.08f, 1};

// A band of road across the menu behind the carousel.
void BuildSplashRoad(GameObject* parent, const char* name, float height) {
    Image* road = CreateImage(parent, name, Color{0.12f, 0.13f, 0.16f, 1});
    // Decoration must not take the pointer, or it could catch presses meant for the controls
    // around it.
    road->SetRaycastTarget(false);
    Rt(road)->Place({0.5f, height}, {0.5f, 0.5f}, {0, 0}, {3000, 200});
    for (int side = -1; side <= 1; side += 2) {
        Image* edge = CreateImage(road->gameObject(), std::string(name) + (side < 0 ? "EdgeL" : "EdgeR"),
                                  Color{0.95f, 0.66f, 0.1f, 0.7f});
        edge->SetRaycastTarget(false);
        // The band is 200 high, so a 5 high line centred 94 from its middle ends 3.5 short of the
        // border.
        Rt(edge)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, side * 94.0f}, {3000, 5});
    }
}

}  // namespace

Toggle* MenuToggle(GameObject* parent, const char* name, const char* label, Vec2 at, Vec2 size) {
    Toggle* t = CreateToggle(parent, name, label, true);
    Rt(t)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
    GameObject* go = t->gameObject();
    // The parts are found by the names the factory gives them. If one is not found, it is skipped
    // and keeps the factory's layout.
    if (engine::Transform* box = go->transform()->Find("Background"))
        box->gameObject()->GetComponent<RectTransform>()->Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {48, 48});
    if (engine::Transform* l = go->transform()->Find("Label")) {
        auto* text = l->gameObject()->GetComponent<Text>();
        text->SetFontSize(30);
        // The label starts at 66 to clear the 48 wide box, with a gap of 18.
        text->GetRectTransform()->Stretch(66, 0, 0, 0);
    }
    return t;
}

namespace {

Slider* MenuSlider(GameObject* parent, const char* name, float lo, float hi, Vec2 at, float width = 380) {
    // Starts at its lowest value; no saved setting is read here.
    Slider* s = CreateSlider(parent, name, lo, hi, lo);
    Rt(s)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, at, {width, 40});
    return s;
}

// One world's slide, drawn from its look: the sky, the ground, the road with its marks, the name.
RectTransform* WorldSlide(GameObject* content, int world, const std::string& worldName) {
    const art::WorldStyle& style = art::StyleForWorld(world);
    const std::string n = "WorldSlide" + std::to_string(world);
    Image* frame = CreateImage(content, n, Color::White());
    frame->SetRaycastTarget(false);
    GameObject* f = frame->gameObject();
    // Lays a band over a share of the slide, so it follows whatever size the slide gets. The inset
    // narrows it on both sides: 4 takes 8 off the width and lets the white frame show at the left
    // and right edges.
    auto part = [&](const char* what, Color c, Vec2 anchorMin, Vec2 anchorMax, float inset) {
        Image* img = CreateImage(f, n + what, c);
        img->SetRaycastTarget(false);
        img->GetRectTransform()->SetAnchors(anchorMin, anchorMax);
        img->GetRectTransform()->SetSizeDelta({-2 * inset, 0});
        img->GetRectTransform()->SetAnchoredPosition({0, 0});
        return img;
    };
    // The three bands meet at 0.7 and 0.45, so the anchors of neighbours have to change together.
    // The lowest 0.02 is left to the frame.
    part("SkyTop", style.skyTop, {0, 0.7f}, {1, 1}, 4);
    part("SkyLow", style.skyHorizon, {0, 0.45f}, {1, 0.7f}, 4);
    part("Ground", style.ground, {0, 0.02f}, {1, 0.45f}, 4);
    Image* road = part("Road", style.road, {0.3f, 0.02f}, {0.7f, 0.45f}, 0);
    for (int i = 0; i < 3; ++i) {
        Image* mark = CreateImage(road->gameObject(), n + "Mark" + std::to_string(i), style.laneMark);
        mark->SetRaycastTarget(false);
        // Marks are 10 high and start 8, 28 and 48 above the road's lower end, which leaves gaps
        // of 10.
        mark->GetRectTransform()->Place({0.5f, 0}, {0.5f, 0}, {0, 8.0f + 20.0f * static_cast<float>(i)},
                                        {5, 10});
    }
    Text* label = Label(f, (n + "Name").c_str(), worldName, 22, {0.5f, 1}, {0, -22}, {230, 34},
                        TextAnchor::MiddleCenter, Color::White());
    label->SetFontStyle(Font::Style::Bold);
    return frame->GetRectTransform();
}

game::SliderMenu* BuildCarousel(GameObject* parent, float height) {
    ScrollRect* view = CreateScrollView(parent, "WorldCarousel", true, false);
    Rt(view)->Place({0.5f, height}, {0.5f, 0.5f}, {0, 0}, {960, 240});
    // The view's own background is made fully transparent, so the road band behind shows between
    // the slides.
    view->gameObject()->GetComponent<Image>()->SetColor(Color{0, 0, 0, 0});
    auto* slider = parent->AddComponent<game::SliderMenu>();
    slider->scroll = view;
    slider->ScrollContent = view->Content();
    const game::GameSetup* setup = game::GameSetup::Instance();
    for (int w = 0; w < kWorldSlides; ++w) {
        std::string name = "World " + std::to_string(w + 1);
        // The setup may be absent or list fewer worlds than there are slides. With three entries,
        // the last two slides keep the names "World 4" and "World 5".
        if (setup && w < static_cast<int>(setup->worldInfo.size()))
            name = setup->worldInfo[static_cast<size_t>(w)].worldName;
        // Slides are added in world order, so an index into this list is also the world's index.
        slider->LevelThumbnails.push_back(WorldSlide(view->Content()->gameObject(), w, name));
    }
    // The arrows get no listener here; they are only handed to the slider component.
    slider->previousButton =
        Btn(parent, "CarouselPrevBtn", "<", {0.5f, height}, {-540, 0}, {80, 120}, kGrey, 48);
    slider->nextButton = Btn(parent, "CarouselNextBtn", ">", {0.5f, height}, {540, 0}, {80, 120}, kGrey, 48);
    return slider;
}

// Returns the box, for the caller to fill, although it is the layer around it that gets shown and
// hidden. Callers reach the layer as the box's parent, so the box has to stay its direct child.
GameObject* Dialog(GameObject* parent, const char* name, Vec2 size, const char* title) {
    GameObject* layer = Layer(parent, name, kDim, true);
    GameObject* box = Box(layer, (std::string(name) + "Box").c_str(), size);
    Label(box, (std::string(name) + "Title").c_str(), title, 44, {0.5f, 1}, {0, -50}, {size.x - 80, 60},
          TextAnchor::MiddleCenter, kAmber);
    layer->SetActive(false);
    return box;
}

// The shipped text breaks its lines by hand: join the lines of each paragraph so that the label wraps
// them to its own width (a blank line still ends a paragraph).
std::string Reflow(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Dropping the carriage return makes both kinds of line ending read alike.
        if (c == '\r') continue;
        if (c != '\n') {
            out += c;
            continue;
        }
        // A break is kept if another follows it or if the last character written was a break; a
        // lone one becomes a space. So "a\nb\n\nc" turns into "a b\n\nc": the first break joins
        // two lines, the second sees its follower, and the third sees the one just written.
        const bool paragraphEnd = (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) ||
                                  (!out.empty() && out.back() == '\n');
        out += paragraphEnd ? '\n' : ' ';
    }
    return out;
}

// Does nothing when there is no current event system.
void Select(Selectable* s) {
    if (EventSystem* events = EventSystem::Current()) events->SetSelected(s);
}

}  // namespace

game::newmainmenus* BuildMainMenu(bool shown, GameObject* core, game::UIManager* pages) {
    // The scripts sit on an object of their own, outside the canvas, so hiding the canvas or one
    // of its layers does not switch them off.
    GameObject* holder = GameObject::Create("MainMenu");
    auto* menu = holder->AddComponent<game::newmainmenus>();
    auto* script = holder->AddComponent<game::MainLoadScript>();
    auto* exitAsk = holder->AddComponent<game::quita>();
    menu->loadScript = script;
    menu->exitAsk = exitAsk;
    menu->Core = core;

    Canvas* canvas = CreateCanvas("MenuCanvas", 20);
    GameObject* root = canvas->gameObject();
    menu->Canvas = root;
    if (pages) pages->mainmenu = root;

    // The menu itself, over the map (which shows through a little).
    // Three groups placed by height shares (the name, the carousel, the buttons), so that a tall screen
    // spreads them out while each group keeps together.
    GameObject* main = Layer(root, "MenuMain", kMenuBack, true);
    // The loading bar and the dialogs are siblings of this layer under the root, not children, so
    // hiding it leaves them as they are.
    script->MainCanvas = main;
    BuildSplashRoad(main, "MenuRoad", 0.5f);
    menu->gamename = Label(main, "gamename", "LANESHIFT", 104, {0.5f, 0.81f}, {0, 0}, {1200, 124},
                           TextAnchor::MiddleCenter, kAmber);
    menu->gamename->SetFontStyle(Font::Style::Bold);
    Label(main, "MenuTagline", "ENDLESS TRAFFIC RACING", 30, {0.5f, 0.81f}, {0, -100}, {900, 44});
    BuildCarousel(main, 0.5f);
    Button* play = Btn(main, "MenuPlayBtn", "PLAY", {0.5f, 0.26f}, {0, 0}, {400, 100}, kGreen, 48);
    // Listeners here hold the plain menu pointer, so the menu must live as long as its buttons.
    play->OnClick().AddListener([menu] { menu->onmainmenuplay(); });
    // The lower three share Play's anchor and sit 120 below it. At 260 wide and 290 apart, they
    // have gaps of 30.
    Button* options = Btn(main, "MenuOptionsBtn", "OPTIONS", {0.5f, 0.26f}, {-290, -120}, {260, 80}, kBlue);
    Button* privacy = Btn(main, "MenuPrivacyBtn", "PRIVACY", {0.5f, 0.26f}, {0, -120}, {260, 80}, kBlue);
    Button* exit = Btn(main, "MenuExitBtn", "EXIT", {0.5f, 0.26f}, {290, -120}, {260, 80}, kRed);
    menu->b1 = play->gameObject();
    menu->optionsButton = options;
    menu->privacyButton = privacy;
    menu->exitButton = exit;
    // The menu's icon advert (asked for and refreshed while the menu shows; nothing is drawn).
    Layer(main, "MenuAdIcon")->AddComponent<game::OrbanoIconAd>();

    // Play's loading bar.
    GameObject* loading = Layer(root, "MenuLoading", Color{0.03f, 0.04f, 0.09f, 0.94f}, true);
    script->Loading = loading;
    // Only the outer layer is switched off below; this inner one stays on in itself and so appears
    // together with it.
    GameObject* load = Layer(loading, "load");
    load->AddComponent<game::LoadingAd>();
    menu->load = load;
    Label(load, "MenuLoadingTitle", "LOADING", 44, {0.5f, 0.5f}, {0, 80}, {600, 60}, TextAnchor::MiddleCenter,
          kAmber);
    Slider* bar = MenuSlider(load, "loadingSlider", 0, 1, {0, 0});
    Rt(bar)->SetSizeDelta({760, 34});
    // The bar only shows progress: it takes no input, and its handle is hidden below.
    bar->SetInteractable(false);
    menu->loadingSlider = bar;
    if (engine::Transform* handle = bar->gameObject()->transform()->Find("Handle Slide Area"))
        handle->gameObject()->SetActive(false);
    Label(load, "MenuLoadingHint", "Press any key to skip", 24, {0.5f, 0.5f}, {0, -70}, {700, 36},
          TextAnchor::MiddleCenter, Color{1, 1, 1, 0.55f});
    loading->SetActive(false);

    // Options.
    GameObject* opts = Dialog(root, "Options", {960, 640}, "OPTIONS");
    // What opens and closes is the whole dimmed layer, hence the parent of the box. The privacy
    // and exit dialogs do the same.
    menu->Options = opts->transform()->Parent()->gameObject();
    Label(opts, "QualityCaption", "QUALITY", 30, {0.5f, 0.5f}, {-300, 170}, {260, 44},
          TextAnchor::MiddleLeft);
    // The quality levels are choices, not amounts: the slider marks the chosen one's cell, and the
    // label beside it says what that level does.
    menu->QSlider = MenuSlider(opts, "QSlider", 0, game::GameSettings::kQualityLevels - 1, {10, 170}, 340);
    menu->QSlider->SetMarksLevel(true);
    if (engine::Transform* track = menu->QSlider->gameObject()->transform()->Find("Background"))
        for (int i = 1; i < game::GameSettings::kQualityLevels; ++i) {
            Image* cut =
                CreateImage(track->gameObject(), "QSliderCut" + std::to_string(i), Color{1, 1, 1, 0.25f});
            cut->SetRaycastTarget(false);
            // One cut fewer than there are levels gives each level a cell of equal width. Three
            // levels, for example, would have cuts at 1/3 and 2/3 and slider values 0, 1 and 2.
            const float x = static_cast<float>(i) / game::GameSettings::kQualityLevels;
            cut->GetRectTransform()->SetAnchors({x, 0}, {x, 1});
            cut->GetRectTransform()->SetSizeDelta({2, 0});
            cut->GetRectTransform()->SetAnchoredPosition({0, 0});
        }
    menu->qualityText = Label(opts, "qualityText", "", 22, {0.5f, 0.5f}, {335, 170}, {250, 64},
                              TextAnchor::MiddleLeft, kAmber);
    Label(opts, "VolumeCaption", "SOUND VOLUME", 30, {0.5f, 0.5f}, {-300, 90}, {260, 44},
          TextAnchor::MiddleLeft);
    menu->soundSlider = MenuSlider(opts, "soundSlider", 0, 1, {10, 90}, 340);
    menu->musicToggle = MenuToggle(opts, "MusicToggle", "Music", {-20, 10});
    menu->effectsToggle = MenuToggle(opts, "EffectsToggle", "Sound effects", {-20, -70});
    Button* more = Btn(opts, "MoreSettingsBtn", "MORE SETTINGS", {0.5f, 0}, {-180, 40}, {320, 86}, kBlue);
    Button* close = Btn(opts, "OptionsCloseBtn", "CLOSE", {0.5f, 0}, {180, 40}, {260, 86}, kGrey);
    more->OnClick().AddListener([menu] { menu->OnMoreSettings(); });
    // Closing hands the selection back to the button that opened the dialog; otherwise it would
    // stay on a control that is no longer shown.
    close->OnClick().AddListener([menu, options] {
        menu->OnExit();
        Select(options);
    });
    // Added here and not beside the button, because the slider it selects exists only from this
    // point on.
    options->OnClick().AddListener([menu, slider = menu->QSlider.get()] {
        menu->OnOptionBtnclick();
        Select(slider);
    });

    // Privacy: the text the game ships, in a scroll view.
    GameObject* priv = Dialog(root, "privacypanel", {1040, 660}, "PRIVACY");
    GameObject* privLayer = priv->transform()->Parent()->gameObject();
    privLayer->AddComponent<game::PrivacyPolicyAd>();
    menu->privacypanel = privLayer;
    ScrollRect* scroll = CreateScrollView(priv, "PrivacyScroll", false, true);
    Rt(scroll)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 25}, {940, 370});
    RectTransform* content = scroll->Content();
    // The width has to be set before the text is measured, since the wrapping, and so the height,
    // depends on it.
    content->SetSizeDelta({940, 370});
    Text* text = CreateText(content->gameObject(), "PrivacyText", Reflow(game::PrivacyTextForScreen()), 24,
                            TextAnchor::UpperLeft);
    text->SetRaycastTarget(false);
    text->GetRectTransform()->Stretch(20, 10, 20, 10);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    // Now the height can follow the text, but never below the view's own 370: a text 1200 high
    // gives 1240, one 200 high gives 370.
    content->SetSizeDelta({940, std::max(370.0f, text->PreferredHeight() + 40)});
    menu->consentToggle =
        MenuToggle(priv, "PrivacyConsentToggle", "Personalised adverts and analytics", {-60, -195});
    // MenuToggle makes its switches on, but consent has to start off. Setting it without notice
    // keeps this from counting as a change by the player.
    menu->consentToggle->SetIsOnWithoutNotify(false);
    Button* cross = Btn(priv, "PrivacyCloseBtn", "CLOSE", {1, 0}, {-40, 25}, {220, 80}, kGrey);
    cross->OnClick().AddListener([menu, privacy] {
        menu->oncross();
        Select(privacy);
    });
    privacy->OnClick().AddListener([menu, cross] {
        menu->onprivacy();
        Select(cross);
    });

    // The exit question.
    GameObject* q = Dialog(root, "quit", {720, 340}, "LEAVE THE GAME?");
    menu->quit = q->transform()->Parent()->gameObject();
    // The menu script and the exit script hold the same layer, so both act on one question.
    exitAsk->quitpanel = menu->quit;
    Button* yes = Btn(q, "ExitYesBtn", "YES", {0.5f, 0}, {-150, 80}, {240, 90}, kRed, 36);
    Button* no = Btn(q, "ExitNoBtn", "NO", {0.5f, 0}, {150, 80}, {240, 90}, kGreen, 36);
    menu->exitNoButton = no;
    yes->OnClick().AddListener([menu] { menu->onyes(); });
    no->OnClick().AddListener([menu, exit] {
        menu->onno();
        Select(exit);
    });
    // Opens with NO selected, so pressing the confirm key a second time does not leave the game.
    exit->OnClick().AddListener([menu, no] {
        menu->onquit();
        Select(no);
    });

    // From the map back to the menu.
    // In the map's title band under the top bar, on the left: on the map page itself, so that whatever
    // opens over the map (the rank list, the best runs, the settings) covers it too.
    GameObject* backParent = pages && pages->mapPage ? pages->mapPage.get() : root;
    Button* back = Btn(backParent, "MenuBackBtn", "MENU", {0, 1}, {20, -101}, {170, 50}, kHudGrey, 24);
    script->BackButton = back->gameObject();
    // Starts hidden; the load script holds it in BackButton.
    back->gameObject()->SetActive(false);

    // The full settings page, over the menu.
    menu->settingsPage = BuildSettingsPage(root);

    // Only the main layer is hidden, not the canvas: the settings page lives under the same root,
    // and so does the MENU button when there is no map page.
    if (!shown) {
        main->SetActive(false);
        // The map is in front, as after Play: its MENU button leads here.
        script->backWanted = true;
    } else {
        Select(play);
    }
    return menu;
}

void BuildFrameTimeDisplay() {
    // Order 90, well above the menu's 20.
    Canvas* canvas = CreateCanvas("FrameTimeCanvas", 90);
    GameObject* holder = Layer(canvas->gameObject(), "fpsDisplay");
    // The component sits on the holder and gets the plate separately, so switching the plate off
    // does not stop the component.
    auto* fps = holder->AddComponent<game::fpsDisplay>();
    // A line at the top left, on a dark plate so that it reads over any page.
    Image* plate = CreateImage(holder, "fpsPlate", Color{0, 0, 0, 0.7f});
    plate->SetRaycastTarget(false);
    Rt(plate)->Place({0, 1}, {0, 1}, {0, 0}, {250, 32});
    Text* label = CreateText(plate->gameObject(), "fpsText", "", 22, TextAnchor::MiddleLeft, Color::White());
    label->SetRaycastTarget(false);
    label->GetRectTransform()->Stretch(10, 0, 0, 0);
    fps->label = label;
    fps->plate = plate->gameObject();
}

}  // namespace content
