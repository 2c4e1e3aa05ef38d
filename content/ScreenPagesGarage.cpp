// The garage: the cars to look through, buy and drive. The chosen car turns on a stage of its own
// (GarageStage), seen through the page where the layout leaves room for it: left of the car's panel on
// a landscape screen, above it on a portrait one.
#include <string>

#include "content/CarPrefabs.h"
#include "content/CarThumbnails.h"
#include "content/GameIcons.h"
#include "content/GarageStage.h"
#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/CarSwipeArea.h"
#include "game/screens/GarageCarPowerData.h"
#include "game/screens/UIGaragePage.h"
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

// Builds the garage page and the stage its car turns on, and fits the page to the shape of the
// screen. BuildGaragePage creates the blocks with the help of the functions above it, which fill
// the fields of UIGaragePage, the component that all the browsing and choosing goes through. The
// blocks are mostly created without a final place: GarageLayout keeps references to them and
// places them for portrait or landscape. It also tells the page where on the screen the car should
// appear, so the car and the blocks around it move together.
constexpr int kThumbCount = kPlayerCarCount;

// Places the page's blocks for the screen's shape, and tells the page where the car stands.
class GarageLayout : public engine::Behaviour {
public:
    engine::Ref<game::UIGaragePage> page;
    engine::Ref<GameObject> title, info, swipe, prev, next, askUser, thumbs;
    int portrait = -1;  // unknown until the first frame

    void Start() override { Apply(); }
    // Checked every frame, so turning the device or resizing the window is picked up; without a
    // change of shape Apply returns at once.
    void Update() override { Apply(); }

    void Apply() {
        // A square screen counts as landscape, since the height has to be greater than the width.
        const bool tall = engine::Screen::Height() > engine::Screen::Width();
        // The starting -1 equals neither 0 nor 1, so the first call always places the blocks.
        if (static_cast<int>(tall) == portrait) return;
        portrait = tall ? 1 : 0;
        // Portrait screens have the height to show the car's panel and the thumbnails larger.
        const float k = tall ? 1.18f : 1.0f;
        // Scaling works from the pivot, which is at the bottom for these blocks in portrait, so
        // they grow upwards. The thumbnails reach 150 + 110 * 1.18 = 280, below the panel at 300,
        // and the panel reaches 300 + 540 * 1.18 = 937, below the traffic choice at 980. Check
        // these sums when changing a size or the factor.
        for (GameObject* go : {info.get(), thumbs.get(), askUser.get()})
            if (go) go->transform()->SetLocalScale({k, k, 1});
        if (tall) {
            Rt(title.get())->Place({0.5f, 1}, {0.5f, 1}, {0, -110}, {900, 80});
            Rt(info.get())->Place({0.5f, 0}, {0.5f, 0}, {0, 300}, {1000, 540});
            Rt(swipe.get())->Place({0.5f, 1}, {0.5f, 1}, {0, -230}, {1000, 900});
            Rt(prev.get())->Place({0, 1}, {0, 0.5f}, {30, -680}, {110, 150});
            Rt(next.get())->Place({1, 1}, {1, 0.5f}, {-30, -680}, {110, 150});
            Rt(askUser.get())->Place({0.5f, 0}, {0.5f, 0}, {0, 980}, {620, 76});
            Rt(thumbs.get())->Place({0.5f, 0}, {0.5f, 0}, {0, 150}, {1000, 110});
            if (page) {
                page->carScreenPoint = {0.5f, 0.69f};
                page->carScreenShare = 0.55f;
            }
        } else {
            // The title's anchor of 0.36 is the same share of the width as the car's point below,
            // which keeps the title above the car; change the two together.
            Rt(title.get())->Place({0.36f, 1}, {0.5f, 1}, {0, -100}, {600, 60});
            Rt(info.get())->Place({1, 0.5f}, {1, 0.5f}, {-24, 22}, {450, 500});
            Rt(swipe.get())->Place({0, 0.5f}, {0, 0.5f}, {130, 22}, {660, 400});
            Rt(prev.get())->Place({0, 0.5f}, {0, 0.5f}, {20, 30}, {90, 130});
            Rt(next.get())->Place({0, 0.5f}, {0, 0.5f}, {700, 30}, {90, 130});
            Rt(askUser.get())->Place({0, 0}, {0.5f, 0}, {460, 122}, {620, 76});
            Rt(thumbs.get())->Place({0, 0}, {0, 0}, {136, 12}, {1130, 100});
            if (page) {
                page->carScreenPoint = {0.36f, 0.53f};
                page->carScreenShare = 0.56f;
            }
        }
    }
};

// One stat bar with its title and its level beside it, across the width of its row.
game::GarageCarPowerData* StatBar(GameObject* parent, const char* name, const char* title, float y,
                                  Color fill) {
    RectTransform* row = CreateUiObject(name, parent);
    row->SetAnchors({0, 1}, {1, 1});
    row->SetPivot({0.5f, 1});
    // The row hangs from the panel's top: y is its upper edge and it is 44 high, so -160 gives a
    // row from 160 to 204 below the top. The callers step by 52, which leaves 8 between rows.
    row->SetOffsetMin({24, y - 44});
    row->SetOffsetMax({-24, y});
    GameObject* go = row->gameObject();
    auto* bar = go->AddComponent<game::GarageCarPowerData>();
    bar->titleTxt = Label(go, (std::string(name) + "Title").c_str(), title, 24, {0, 0.5f}, {0, 0}, {190, 40},
                          TextAnchor::MiddleLeft, Color{0.8f, 0.84f, 0.9f, 1});
    // Not the kit's Bar, which has a fixed width: this back stretches with the row, so it suits
    // both the 450 and the 1000 wide panel.
    Image* back = CreateImage(go, (std::string(name) + "Back").c_str(), Color{0, 0, 0, 0.45f});
    back->SetRaycastTarget(false);
    Rt(back)->SetAnchors({0, 0.5f}, {1, 0.5f});
    // Leaves the left 196 to the title (190 wide) and the right 56 to the value (50 wide).
    Rt(back)->SetOffsetMin({196, -9});
    Rt(back)->SetOffsetMax({-56, 9});
    Image* img = CreateImage(back->gameObject(), (std::string(name) + "Fill").c_str(), fill);
    img->SetRaycastTarget(false);
    Rt(img)->Stretch();
    img->SetFilled(Image::FillMethod::Horizontal, 0, 0);
    bar->barImg = img;
    bar->valueTxt = Label(go, (std::string(name) + "Value").c_str(), "0", 26, {1, 0.5f}, {0, 0}, {50, 40},
                          TextAnchor::MiddleRight);
    return bar;
}

GameObject* BuildInfoPanel(GameObject* page, game::UIGaragePage* garage) {
    // Gets no place or size here; GarageLayout sets them. Everything inside is therefore anchored
    // to the panel's edges or its middle.
    Image* panel = CreateImage(page, "GarageInfo", Color{0.05f, 0.07f, 0.13f, 0.88f});
    GameObject* info = panel->gameObject();
    garage->carTitleTxt = Label(info, "carTitleTxt", "", 46, {0.5f, 1}, {0, -20}, {420, 60},
                                TextAnchor::MiddleCenter, Color::White());
    Rt(garage->carTitleTxt.get())->SetAnchors({0, 1}, {1, 1});
    // Replaces the fixed width given above: the name now spans the panel with 10 free on each
    // side, from 20 to 80 below the top.
    Rt(garage->carTitleTxt.get())->SetOffsetMin({10, -80});
    Rt(garage->carTitleTxt.get())->SetOffsetMax({-10, -20});

    // The price with a coin, or the mark of a car the player owns.
    RectTransform* plate = CreateUiObject("GaragePricePlate", info);
    plate->Place({0.5f, 1}, {0.5f, 1}, {0, -88}, {320, 52});
    Image* coin = CreateImage(plate->gameObject(), "GaragePriceCoin", Color::White());
    coin->SetSprite(PickupIcon(game::PoolObjectType::BonusCoin));
    coin->SetRaycastTarget(false);
    Rt(coin)->Place({0, 0.5f}, {0, 0.5f}, {20, 0}, {46, 46});
    garage->priceTxt = Label(plate->gameObject(), "priceTxt", "0", 38, {0, 0.5f}, {76, 0}, {240, 50},
                             TextAnchor::MiddleLeft, kAmber);
    garage->pricePlate = plate->gameObject();
    // Takes the same spot as the price plate, 88 below the top and 320 by 52, because a car shows
    // either its price or this mark.
    garage->ownedTag = Label(info, "GarageOwned", "OWNED", 34, {0.5f, 1}, {0, -88}, {320, 52},
                             TextAnchor::MiddleCenter, kGreen)
                           ->gameObject();

    RectTransform* bars = CreateUiObject("GarageBars", info);
    bars->Stretch();
    // The page is given only the bars' parent and the results of StatBar are not kept, so the bars
    // are reached as its children, in the order of the calls below.
    garage->parentBarData = bars->gameObject();
    StatBar(bars->gameObject(), "BarAcceleration", "ACCELERATION", -160, kGreen);
    StatBar(bars->gameObject(), "BarTopSpeed", "TOP SPEED", -212, kBlue);
    StatBar(bars->gameObject(), "BarResistance", "RESISTANCE", -264, kAmber);
    StatBar(bars->gameObject(), "BarNitro", "NITRO", -316, Color{0.3f, 0.8f, 1.0f, 1});

    garage->playBtn = Btn(info, "GaragePlayBtn", "PLAY", {0.5f, 0}, {0, 30}, {330, 96}, kGreen, 40);
    // Lies exactly over the Play button, so only one of the two should be active at a time.
    garage->purchaseBtn = Btn(info, "GarageBuyBtn", "BUY", {0.5f, 0}, {0, 30}, {330, 96}, kAmber, 40);
    garage->purchaseBtn->gameObject()->SetActive(false);  // the first car is free
    return info;
}

GameObject* BuildAskUser(GameObject* page, game::UIGaragePage* garage) {
    Image* plate = CreateImage(page, "askUserPanel", Color{0.05f, 0.07f, 0.13f, 0.85f});
    plate->SetRaycastTarget(false);
    GameObject* go = plate->gameObject();
    Label(go, "askUserCaption", "TRAFFIC", 24, {0, 0.5f}, {16, 0}, {120, 30}, TextAnchor::MiddleLeft, kAmber);
    // Counted from the right edge: the other button takes 12 to 232, so starting at 246 leaves a
    // gap of 14.
    garage->oneWayBtn = Btn(go, "OneWayBtn", "ONE-WAY", {1, 0.5f}, {-246, 0}, {220, 56}, kGrey, 26);
    garage->twoWayBtn = Btn(go, "TwoWayBtn", "TWO-WAY", {1, 0.5f}, {-12, 0}, {220, 56}, kGrey, 26);
    garage->askUserPanel = go;
    // Hidden until the page shows it through askUserPanel.
    go->SetActive(false);
    return go;
}

GameObject* BuildThumbs(GameObject* page, game::UIGaragePage* garage) {
    RectTransform* row = CreateUiObject("GarageThumbs", page);
    GameObject* go = row->gameObject();
    for (int i = 0; i < kThumbCount; ++i) {
        const std::string n = std::to_string(i + 1);
        // The share of the row runs from 0 to 1: with five cars the third would sit at 2 / 4 =
        // 0.5. Dividing by a float keeps the fractions, and the sum needs at least two cars, as a
        // single one would give 0 / 0.
        Button* b = Btn(go, ("GarageThumb" + n).c_str(), "", {i / float(kThumbCount - 1), 0.5f}, {0, 0},
                        {118, 92}, Color{1, 1, 1, 0.12f});
        // Anchored along the row: the first at its left end, the last at its right.
        Rt(b)->SetPivot({i / float(kThumbCount - 1), 0.5f});
        Image* pic = CreateImage(b->gameObject(), ("GarageThumbPic" + n).c_str(), Color::White());
        pic->SetSprite(CarThumbnail(i));
        pic->SetPreserveAspect(true);
        pic->SetRaycastTarget(false);
        // A rim of 5 on each side leaves the button's own image visible around the picture as a
        // frame.
        Rt(pic)->Stretch(5, 5, 5, 5);
        auto* img = b->gameObject()->GetComponent<Image>();
        b->OnClick().AddListener([garage, i] { garage->SelectCar(i); });
        // The three lists run in step: the same index gives the picture, frame and button of the
        // car that SelectCar(i) chooses.
        garage->sprites.emplace_back(pic);
        garage->thumbFrames.emplace_back(img);
        garage->thumbButtons.emplace_back(b);
    }
    return go;
}

}  // namespace

void BuildGaragePage(GameObject* root, game::UIManager* pages) {
    // No tint: the stage is the page's background.
    GameObject* page = Layer(root, "GaragePage", Color{0, 0, 0, 0}, true);
    page->SetActive(false);
    auto* garage = page->AddComponent<game::UIGaragePage>();
    const GarageStage stage = BuildGarageStage();
    garage->stage = stage.root;
    GameObject* spot = GameObject::Create("CarSpot");
    // A child of the turntable, so whatever is put on the spot turns with it, slightly raised
    // above its origin.
    spot->transform()->SetParent(stage.turntable->transform(), false);
    spot->transform()->SetLocalPosition({0, 0.12f, 0});
    garage->parentCarPreview = spot;
    // Emptied first, so that no values already in the list shift the index, which is the car's
    // number.
    garage->maxLevels.clear();
    for (int i = 0; i < kPlayerCarCount; ++i) garage->maxLevels.push_back(PlayerCarMaxLevels(i));

    auto* layout = page->AddComponent<GarageLayout>();
    layout->page = garage;
    layout->title =
        Label(page, "GaragePageTitle", "GARAGE", 48, {0.5f, 1}, {0, -100}, {600, 60})->gameObject();

    // The car's panel first: the keys' first press lands on its Play (or Buy) button.
    layout->info = BuildInfoPanel(page, garage);
    // The turntable's own control: swipe across the car, or the keys while it holds the focus.
    Image* swipeImg = CreateImage(page, "GarageCarArea", Color{0, 0, 0, 0});
    auto* swipe = swipeImg->gameObject()->AddComponent<game::CarSwipeArea>();
    // A positive direction moves on to the next car, as the ">" button does; anything else moves
    // back.
    swipe->onBrowse = [garage](int dir) { garage->moveleftrightgarage(dir > 0); };
    swipe->onSubmit = [garage] { return garage->OnClickMain(); };
    layout->swipe = swipeImg->gameObject();

    Button* prev = Btn(page, "GaragePrevBtn", "<", {0, 0.5f}, {0, 0}, {90, 130}, kHudGrey, 56);
    prev->OnClick().AddListener([garage] { garage->moveleftrightgarage(false); });
    // Made after the swipe area because in landscape it lies on top of it: the area covers 130 to
    // 790 from the left and this button 700 to 790. Built earlier, it would lose its presses to
    // the area.
    Button* next = Btn(page, "GarageNextBtn", ">", {0, 0.5f}, {0, 0}, {90, 130}, kHudGrey, 56);
    next->OnClick().AddListener([garage] { garage->moveleftrightgarage(true); });
    layout->prev = prev->gameObject();
    layout->next = next->gameObject();
    layout->askUser = BuildAskUser(page, garage);
    layout->thumbs = BuildThumbs(page, garage);
    // Has to follow the last of the assignments above, since Apply places the blocks through these
    // references. Calling it here gives the page its layout and the car's point while it is still
    // hidden, before Start has run.
    layout->Apply();
    pages->garagePage = page;
}

}  // namespace content
