// The pre-race page: the coming race's mission and the boosters to take into it, then START.
#include <string>

#include "content/GameIcons.h"
#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiFactory.h"
#include "game/progression/BoosterManager.h"
#include "game/screens/UIBoosterRow.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;
using namespace kit;
using namespace palette;

namespace {

// Builds the hidden pre-race page and keeps its blocks arranged for the screen's shape.
// BuildPreRacePage creates the title, mission panel, booster rows and START button, and gives the
// manager the pieces it needs later. It also hands the four blocks to PreRaceLayout, whose Apply
// sets their final places and sizes; Update repeats that check, so turning the screen rearranges
// an open page. Pressing START passes control to the manager's OnClickStartRace.
constexpr float kRowHeight = 62, kRowGap = 6, kMissionHeight = 116;

// Portrait screens spread the blocks over their height; landscape ones stack them under the top bar.
class PreRaceLayout : public engine::Behaviour {
public:
    engine::Ref<GameObject> title, mission, rows, start;
    // The shape last laid out: 1 portrait, 0 landscape. The starting -1 matches neither, so the
    // first Apply always does its work.
    int portrait = -1;

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    void Apply() {
        const bool tall = engine::Screen::Height() > engine::Screen::Width();
        // Update comes through here constantly, so an unchanged shape returns at once. A square
        // screen counts as landscape, since the height must be strictly greater.
        if (static_cast<int>(tall) == portrait) return;
        portrait = tall ? 1 : 0;
        // Five rows of 62 and four gaps of 6 make 334. The five is written out here while
        // kBoosterCount sets how many rows are built, so the two must agree.
        const float listHeight = 5 * kRowHeight + 4 * kRowGap;
        // Portrait screens have the height to show the blocks larger.
        const float k = tall ? 1.25f : 1.0f;
        // Scaling works about each block's pivot, so a block keeps its anchored edge: the mission
        // still starts 400 below the top in portrait but is 145 high instead of 116. The title is
        // left out and gets a larger box instead.
        for (GameObject* go : {mission.get(), rows.get(), start.get()})
            if (go) go->transform()->SetLocalScale({k, k, 1});
        if (tall) {
            Rt(title.get())->Place({0.5f, 1}, {0.5f, 1}, {0, -260}, {900, 80});
            Rt(mission.get())->Place({0.5f, 1}, {0.5f, 1}, {0, -400}, {940, kMissionHeight});
            Rt(rows.get())->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {940, listHeight});
            Rt(start.get())->Place({0.5f, 0}, {0.5f, 0}, {0, 330}, {380, 92});
        } else {
            // Right of the back button at the top left.
            Rt(title.get())->Place({0.5f, 1}, {0.5f, 1}, {70, -92}, {600, 56});
            Rt(mission.get())->Place({0.5f, 1}, {0.5f, 1}, {70, -150}, {940, kMissionHeight});
            // The rows run from 274 to 608 below the top and START reaches 96 above the bottom, so
            // this stack needs a height of at least 704.
            Rt(rows.get())->Place({0.5f, 1}, {0.5f, 1}, {70, -274}, {940, listHeight});
            Rt(start.get())->Place({0.5f, 0}, {0.5f, 0}, {70, 12}, {380, 84});
        }
    }
};

GameObject* BuildMission(GameObject* page, game::UIManager* pages) {
    Image* panel = CreateImage(page, "MissionPanel", Color{0.05f, 0.07f, 0.13f, 0.9f});
    panel->SetRaycastTarget(false);
    GameObject* go = panel->gameObject();
    Label(go, "MissionCaption", "MISSION", 24, {0, 1}, {24, -8}, {220, 30}, TextAnchor::MiddleLeft, kAmber);
    Text* desc = Label(go, "missionDesc", "", 34, {0, 1}, {0, 0}, {0, 0}, TextAnchor::MiddleLeft);
    // The label is placed with an empty box, then stretched: anchored to both top corners, it
    // follows the panel's width with 24 free at each side and fills the band from 36 to 80 below
    // the top.
    Rt(desc)->SetAnchors({0, 1}, {1, 1});
    Rt(desc)->SetOffsetMin({24, -80});
    Rt(desc)->SetOffsetMax({-24, -36});
    pages->preRaceMissionText = desc;
    pages->preRaceRewardText =
        Label(go, "rewardDesc", "", 26, {1, 0}, {-24, 6}, {420, 32}, TextAnchor::MiddleRight, kAmber);
    return go;
}

void BuildRow(GameObject* list, int i) {
    const std::string n = std::to_string(i);
    Image* bg = CreateImage(list, ("BoosterRow" + n).c_str(), Color{0.05f, 0.07f, 0.13f, 0.85f});
    bg->SetRaycastTarget(false);
    RectTransform* rt = Rt(bg);
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    // Rows hang from the list's top edge. Row 2 starts at -136 and ends at -198; row 4 ends at
    // -334, exactly the list height Apply uses.
    const float top = -static_cast<float>(i) * (kRowHeight + kRowGap);
    rt->SetOffsetMin({0, top - kRowHeight});
    rt->SetOffsetMax({0, top});
    GameObject* go = bg->gameObject();
    auto* row = go->AddComponent<game::UIBoosterRow>();
    // The row number is the booster type itself, so the types must count up from 0 without gaps,
    // and their order is the order on the page. The icon below depends on this being set first.
    row->type = static_cast<game::BoosterType>(i);

    Image* icon = CreateImage(go, ("BoosterIcon" + n).c_str(), Color::White());
    icon->SetSprite(BoosterIcon(row->type));
    icon->SetRaycastTarget(false);
    Rt(icon)->Place({0, 0.5f}, {0, 0.5f}, {10, 0}, {54, 54});
    row->iconImage = icon;
    row->titleTxt =
        Label(go, ("BoosterTitle" + n).c_str(), "", 26, {0, 1}, {80, -2}, {520, 38}, TextAnchor::MiddleLeft);
    row->descTxt = Label(go, ("BoosterDesc" + n).c_str(), "", 20, {0, 0}, {80, 2}, {640, 28},
                         TextAnchor::MiddleLeft, Color{0.75f, 0.8f, 0.88f, 1});

    Button* buy = Btn(go, ("BoosterBuy" + n).c_str(), "", {1, 0.5f}, {-10, 0}, {230, 52}, kBlue);
    Image* coin = CreateImage(buy->gameObject(), ("BoosterCoin" + n).c_str(), Color::White());
    coin->SetSprite(PickupIcon(game::PoolObjectType::BonusCoin));
    coin->SetRaycastTarget(false);
    Rt(coin)->Place({0, 0.5f}, {0, 0.5f}, {14, 0}, {36, 36});
    // The coin takes 14 to 50 from the button's left edge, so the price starts at 58.
    row->ButtonPriceTf = Label(buy->gameObject(), ("BoosterPrice" + n).c_str(), "0", 28, {0, 0.5f}, {58, 0},
                               {160, 44}, TextAnchor::MiddleLeft);
    row->infoBuyBtn = buy;
    row->buyBtn = buy->gameObject();
    // EQUIPPED has the buy button's exact place and size, so the two must not show together; the
    // row starts with the button.
    GameObject* equipped = Label(go, ("BoosterEquipped" + n).c_str(), "EQUIPPED", 28, {1, 0.5f}, {-10, 0},
                                 {230, 52}, TextAnchor::MiddleCenter, kGreen)
                               ->gameObject();
    equipped->SetActive(false);
    row->purchasedImg = equipped;
}

}  // namespace

void BuildPreRacePage(GameObject* root, game::UIManager* pages) {
    GameObject* booster = Layer(root, "BuyBoosterPage", Color{0.1f, 0.08f, 0.05f, 0.78f}, true);
    booster->SetActive(false);
    auto* layout = booster->AddComponent<PreRaceLayout>();
    layout->title =
        Label(booster, "BuyBoosterPageTitle", "GET READY", 48, {0.5f, 1}, {0, -92}, {600, 56})->gameObject();
    layout->mission = BuildMission(booster, pages);
    // The list gets its size from Apply; the rows are anchored to its top and sides, so they can
    // be built before that.
    RectTransform* list = CreateUiObject("AllBoosters", booster);
    for (int i = 0; i < game::BoosterManager::kBoosterCount; ++i) BuildRow(list->gameObject(), i);
    layout->rows = list->gameObject();
    Button* start = Btn(booster, "BoosterPlayBtn", "START", {0.5f, 0}, {0, 16}, {380, 92}, kGreen, 44);
    start->OnClick().AddListener([pages] { pages->OnClickStartRace(); });
    pages->preRaceFocus = start;
    layout->start = start->gameObject();
    // Must come after all four blocks are assigned, as it moves every one of them. It replaces the
    // positions and sizes given to the title and START above.
    layout->Apply();
    pages->getBoosterPage = booster;
}

}  // namespace content
