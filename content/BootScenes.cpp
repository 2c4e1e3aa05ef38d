/*
 * Builds the start-up scenes and registers them by name: consent leads to the splash, the splash
 * to loading, and loading to the main scene. Each builder sets up a camera, a canvas and a
 * full-screen layer, then attaches a game component and hands it the widgets and the next scene it
 * needs. The consent and splash scenes share one drawn picture. PassStartupScreens goes through
 * the same screens from outside by clicking buttons and pressing keys until the world map shows.
 */
#include "content/BootScenes.h"

#include "content/MainMenu.h"
#include "content/Scenes.h"
#include "content/ScreenKit.h"
#include "content/ScreenPalette.h"
#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTesting.h"
#include "game/core/GameTags.h"
#include "game/screens/FocusRing.h"
#include "game/screens/UIManager.h"
#include "game/services/LoadingAd.h"
#include "game/startup/AdsConsentFirstController.h"
#include "game/startup/MainsceneIntializer.h"
#include "game/startup/SplashLoader.h"
#include "game/startup/loadi.h"
#include "game/startup/newmainmenus.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;
using namespace palette;
using namespace kit;

namespace {

// Shared by the camera's clear colour and the full-screen layers, so the background looks the same
// from one start-up screen to the next.
constexpr Color kNight{0.03f, 0.04f, 0.08f, 1};

// A camera that clears the screen behind the start-up screens.
void BootCamera() {
    BuildFrameTimeDisplay();
    GameObject* go = GameObject::Create("BootCamera");
    go->SetTag(game::tags::MainCamera);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->SetClearFlags(engine::Camera::CameraClearFlags::SolidColor);
    cam->SetBackgroundColor(kNight);
}

// The ring round the control the keys have chosen, for the screens that take keys.
void BootFocusRing() {
    // The ring gets a canvas of its own with order 50, against 10 for the screen's canvas, so that
    // it is drawn over the controls.
    Canvas* focus = CreateCanvas("FocusCanvas", 50);
    Layer(focus->gameObject(), "FocusRing")->AddComponent<game::FocusRing>();
}

void Hint(GameObject* parent, const char* name, float y) {
    // Anchored to the middle of the bottom edge, so y is the height above it.
    Label(parent, name, "Press any key to skip", 24, {0.5f, 0}, {0, y}, {700, 36}, TextAnchor::MiddleCenter,
          Color{1, 1, 1, 0.55f});
}

void BuildConsentScene() {
    BootCamera();
    Canvas* canvas = CreateCanvas("ConsentCanvas", 10);
    GameObject* root = Layer(canvas->gameObject(), "Consent", kNight, true);
    auto* consent = root->AddComponent<game::AdsConsentFirstController>();
    // The picture is made before the panel: both fill the same root, and the later one is drawn on
    // top.
    GameObject* splash = BuildSplashPicture(root, "UserSplash");
    consent->userSplash = splash;

    GameObject* panel = Layer(root, "ConsentPanel", kNight, true);
    GameObject* box = Box(panel, "ConsentBox", {1000, 620});
    Label(box, "ConsentTitle", "BEFORE YOU DRIVE", 46, {0.5f, 1}, {0, -50}, {900, 64},
          TextAnchor::MiddleCenter, kAmber);
    Text* body = Label(box, "ConsentText",
                       "Laneshift can keep a record of how the game is played (pages opened, races "
                       "started and ended) in a file in its data folder, and would pick adverts that suit "
                       "you. Tick the box to allow both. You can play either way, and change your mind in "
                       "the privacy page of the main menu.",
                       27, {0.5f, 0.5f}, {0, 60}, {880, 220}, TextAnchor::MiddleCenter);
    body->SetLineSpacing(1.15f);
    Toggle* tick =
        MenuToggle(box, "ConsentTick", "I agree to personalised adverts and analytics", {0, -105}, {780, 56});
    // The box starts unticked, so agreeing takes an action by the player. Setting it without
    // notifying keeps this first value from counting as a change.
    tick->SetIsOnWithoutNotify(false);
    consent->tickBox = tick;
    consent->okButton = Btn(box, "ConsentOkBtn", "OK", {0.5f, 0}, {0, 36}, {260, 90}, kGreen, 38);
    consent->consentPanel = panel;
    // The hint hangs on the picture and not on the root, so it shows and hides together with the
    // picture.
    Hint(splash, "ConsentSkipHint", 40);
    // The index is looked up while this scene is being built, so the splash scene must be
    // registered by then. RegisterBootScenes registers all the start-up scenes together.
    consent->nextSceneIndex = engine::SceneManager::BuildIndexOf(kSplashSceneName);
    BootFocusRing();
    // Keys need a control to start from, so the tick box is selected at once. Without an event
    // system the screen is still built, just without key navigation.
    if (EventSystem* events = EventSystem::Current()) {
        events->SetNavigationEnabled(true);
        events->SetSelected(tick);
    }
}

void BuildSplashScene() {
    BootCamera();
    Canvas* canvas = CreateCanvas("SplashCanvas", 10);
    GameObject* root = Layer(canvas->gameObject(), "Splash", kNight, true);
    GameObject* picture = BuildSplashPicture(root, "SplashPicture");
    auto* splash = root->AddComponent<game::SplashLoader>();
    // The label starts out empty; it is handed to SplashLoader along with the name of the next
    // scene.
    splash->percText = Label(picture, "SplashDots", "", 60, {0.5f, 0}, {0, 120}, {200, 60});
    splash->nextScene = kLoadingSceneName;
    Hint(root, "SplashSkipHint", 40);
}

void BuildLoadingScene() {
    BootCamera();
    Canvas* canvas = CreateCanvas("LoadingCanvas", 10);
    GameObject* root = Layer(canvas->gameObject(), "Loading", kNight, true);
    Label(root, "LoadingTitle", "LANESHIFT", 72, {0.5f, 0.5f}, {0, 150}, {900, 100}, TextAnchor::MiddleCenter,
          kAmber)
        ->SetFontStyle(Font::Style::Bold);
    Label(root, "LoadingText", "LOADING", 34, {0.5f, 0.5f}, {0, 40}, {600, 50});
    // Loading screens carry the large banners while they show.
    root->AddComponent<game::LoadingAd>();
    auto* bar = root->AddComponent<game::loadi>();
    // The component gets the bar itself, which must exist before the field is set. The bar sits
    // below the "LOADING" text and above the tip.
    bar->loadingbar = Bar(root, "LoadingBar", {0.5f, 0.5f}, {0, -20}, {760, 30}, kGreen);
    bar->nextScene = kMainSceneName;
    Label(root, "LoadingTip", "Drive close behind traffic to build combos: they multiply score and coins.",
          26, {0.5f, 0.5f}, {0, -110}, {1000, 80}, TextAnchor::MiddleCenter, Color{1, 1, 1, 0.8f});
    Hint(root, "LoadingSkipHint", 40);
    // The very first launch brings the game in as soon as it is ready.
    GameObject* first = GameObject::Create("MainsceneIntializer");
    // This sits on an object outside the canvas and is given the same target scene as the loading
    // bar's component.
    first->AddComponent<game::MainsceneIntializer>()->sceneName = kMainSceneName;
}

}  // namespace

// Draws the picture from plain coloured rectangles and text. Child names start with the given
// name, so "UserSplash" yields "UserSplashRoad", and pictures with different names can be told
// apart in a search by name. The images ignore the pointer, so they can't take clicks meant for
// controls.
GameObject* BuildSplashPicture(GameObject* parent, const char* name) {
    GameObject* pic = Layer(parent, name, kNight, false);
    // A road running into the distance: asphalt, its edges and the lane marks.
    Image* road = CreateImage(pic, std::string(name) + "Road", Color{0.16f, 0.17f, 0.2f, 1});
    road->SetRaycastTarget(false);
    // Far wider than the screen layout, so the ends of the road stay out of sight.
    Rt(road)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {3000, 150});
    for (int side = -1; side <= 1; side += 2) {
        Image* edge =
            CreateImage(road->gameObject(), std::string(name) + (side < 0 ? "EdgeL" : "EdgeR"), kAmber);
        edge->SetRaycastTarget(false);
        // The lines are 6 thick and centred 68 from the middle, so they cover 65 to 71 and stay
        // inside the road's half height of 75.
        Rt(edge)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, side * 68.0f}, {3000, 6});
    }
    // Twenty-one marks of 80 at a spacing of 150 leave gaps of 70. The names count from 0 to 20,
    // as i + 10 is never negative.
    for (int i = -10; i <= 10; ++i) {
        Image* mark = CreateImage(road->gameObject(), std::string(name) + "Mark" + std::to_string(i + 10),
                                  Color{0.92f, 0.92f, 0.88f, 1});
        mark->SetRaycastTarget(false);
        Rt(mark)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {static_cast<float>(i) * 150.0f, 0}, {80, 6});
    }
    // Two cars on it: the player's, and the traffic it is about to pass.
    struct CarLook {
        const char* name;
        float x, y;
        Color paint;
    };
    // The cars sit at -34 and 34, halfway between the centre marks and the edge lines. A body 52
    // high in the lower lane covers -60 to -8 and touches neither.
    for (const CarLook& car : {CarLook{"PlayerCar", -220, -34, Color{0.85f, 0.18f, 0.15f, 1}},
                               CarLook{"TrafficCar", 240, 34, Color{0.2f, 0.45f, 0.85f, 1}}}) {
        const std::string n = std::string(name) + car.name;
        // Wheels come before the body so that the body is drawn over them. They reach 32 from the
        // car's centre and the body 26, so 6 of each wheel shows.
        for (int w = 0; w < 4; ++w) {
            Image* wheel = CreateImage(road->gameObject(), n + "Wheel" + std::to_string(w),
                                       Color{0.05f, 0.05f, 0.05f, 1});
            wheel->SetRaycastTarget(false);
            // Wheels 0 and 1 are at the back, 2 and 3 at the front; odd ones are on the upper
            // side. Wheel 2 of the player's car lands at (-178, -61).
            Rt(wheel)->Place({0.5f, 0.5f}, {0.5f, 0.5f},
                             {car.x + (w < 2 ? -42.0f : 42.0f), car.y + (w % 2 ? 27.0f : -27.0f)}, {30, 10});
        }
        Image* body = CreateImage(road->gameObject(), n, car.paint);
        body->SetRaycastTarget(false);
        Rt(body)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {car.x, car.y}, {150, 52});
        const Color glass{0.1f, 0.15f, 0.22f, 1};
        Image* front = CreateImage(body->gameObject(), n + "Windscreen", glass);
        front->SetRaycastTarget(false);
        // The windows are children of the body, so these offsets count from its centre. The larger
        // one is to the right on both cars, so both drive to the right.
        Rt(front)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {22, 0}, {26, 42});
        Image* back = CreateImage(body->gameObject(), n + "RearWindow", glass);
        back->SetRaycastTarget(false);
        Rt(back)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {-44, 0}, {16, 40});
    }
    Text* title = Label(pic, (std::string(name) + "Title").c_str(), "LANESHIFT", 120, {0.5f, 0.5f}, {0, 160},
                        {1200, 150}, TextAnchor::MiddleCenter, kAmber);
    title->SetFontStyle(Font::Style::Bold);
    Label(pic, (std::string(name) + "Tagline").c_str(), "ENDLESS TRAFFIC RACING", 34, {0.5f, 0.5f}, {0, 70},
          {900, 50});
    return pic;
}

bool PassStartupScreens(int maxFrames) {
    using engine::ui::FindUiObject;
    // Each pass looks at what is showing and takes one step. maxFrames limits the passes, and a
    // single pass can run more than one frame.
    for (int frame = 0; frame < maxFrames; ++frame) {
        // Scene, pages and menu are looked up afresh on each pass, since the frames run below can
        // change the scene.
        const std::string scene = engine::SceneManager::GetActiveScene()->Name();
        const game::UIManager* pages = game::UIManager::ExistingInstance();
        // Both the main menu and its loading page count as the menu, so the map does not count as
        // reached while either is still found.
        const bool menuShown = FindUiObject("MenuMain") || FindUiObject("MenuLoading");
        // The map (or the day's bonus waiting over it) in front, the menu gone.
        const bool mapPages = pages && (pages->CurrentPage() == game::UIPages::Map ||
                                        pages->CurrentPage() == game::UIPages::DailyBonus);
        // Checked before anything is pressed, so no click or key goes to the map once it has been
        // reached.
        if (scene == kMainSceneName && mapPages && !menuShown) return true;
        if (FindUiObject("ConsentPanel")) {
            // OK is clicked without touching the tick box, so this route leaves the box as it was
            // built, unticked.
            engine::ui::Click("ConsentOkBtn");
        } else if (FindUiObject("MenuMain") && !game::newmainmenus::loadcheck) {
            // Play is clicked just while loadcheck is false. Once it is set, passes with the menu
            // still up fall through to the key press below.
            engine::ui::Click("MenuPlayBtn");
        } else if (auto* input = engine::InputSubsystem::Current()) {
            // A wait: one key press skips it.
            input->PushKey(engine::KeyCode::Space, true);
            // Press and release are pushed together, so the key does not stay held from one pass
            // to the next.
            input->PushKey(engine::KeyCode::Space, false);
            engine::ui::RunFrames(2);
        } else {
            // Without an input subsystem there is nothing to press, so the game just runs on by
            // one frame.
            engine::ui::RunFrames(1);
        }
    }
    // Reached when the passes run out, or straight away if maxFrames is zero or less. Naming the
    // active scene shows where the start-up got stuck.
    engine::Log::Errorf("Start-up: the world map did not come within ", maxFrames, " frames (stopped in '",
                        engine::SceneManager::GetActiveScene()->Name(), "')");
    return false;
}

void RegisterBootScenes() {
    // The callbacks ignore the scene they are given, as the builders take no arguments. The main
    // scene that loading leads to is not registered here, so that has to be done separately.
    engine::SceneManager::Register(kConsentSceneName, [](engine::Scene&) { BuildConsentScene(); });
    engine::SceneManager::Register(kSplashSceneName, [](engine::Scene&) { BuildSplashScene(); });
    engine::SceneManager::Register(kLoadingSceneName, [](engine::Scene&) { BuildLoadingScene(); });
}

}  // namespace content
