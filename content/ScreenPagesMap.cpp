// The world map: the worlds of the game, each a card to play or buy, in a scroll view; below them the
// rank list, the prize wheel and the daily bonus.
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "content/ScreenKit.h"
#include "content/ScreenPagesParts.h"
#include "content/SettingsPage.h"
#include "content/art/Look.h"
#include "content/art/MenuIcons.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiFactory.h"
#include "game/screens/MapPage.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIPages.h"
#include "game/screens/UIWorldItem.h"
#include "game/track/GameSetup.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using namespace engine::ui;
using namespace kit;
using namespace palette;

namespace {

// Builds the world map page and hands it to the page manager. BuildMapPage lays out a scroll view
// and a bottom row of buttons, then gives the MapPage component what it works with: the content to
// parent cards to, a card template, the card size and the "Coming Soon!" picture. CardTemplate
// wires a card's widgets into the fields of its UIWorldItem and leaves the texts that vary by
// world empty. MakeWorldIcons reads the world list from GameSetup, so the setup has to exist
// before the page is built for the worlds' own pictures to be painted.
constexpr Vec2 kCard{250, 350};
constexpr Vec2 kIcon{230, 130};

// One card, 250 x 350: title, icon (with the lock and the level it asks for over it), the unlock
// text, and the Play/Buy button.
engine::PrefabPtr CardTemplate() {
    // The lambda captures nothing and works only on the root it is given, so the template stays
    // usable after BuildMapPage has returned.
    return std::make_shared<engine::Prefab>("WorldCard", [](GameObject& root) {
        root.SetLayer(5);  // the UI's layer, as every widget
        root.AddComponent<RectTransform>();
        Image* bg = root.AddComponent<Image>();
        bg->SetColor(Color{0.08f, 0.1f, 0.18f, 0.96f});
        bg->SetSprite(Sprite::RoundedRect("MapCardBack", 64, 64, 14));
        bg->SetType(Image::Type::Sliced);
        // The anchor is the parent's top left corner but the pivot is the card's middle, so a
        // position names the centre: a card flush in the corner sits at (125, -175).
        Rt(&root)->Place({0, 1}, {0.5f, 0.5f}, {0, 0}, kCard);
        auto* card = root.AddComponent<game::UIWorldItem>();

        card->worldTitle = Label(&root, "worldTitle", "", 26, {0.5f, 1}, {0, -8}, {236, 38});
        card->worldTitle->SetFontStyle(Font::Style::Bold);
        // A long world name shrinks from size 26 down to 16 at the least to stay inside its 236 x
        // 38 box.
        card->worldTitle->SetResizeTextForBestFit(true);
        card->worldTitle->SetResizeTextMinSize(16);
        card->worldTitle->SetResizeTextMaxSize(26);

        Image* icon = CreateImage(&root, "worldIcon", Color::White());
        icon->SetRaycastTarget(false);
        Rt(icon)->Place({0.5f, 1}, {0.5f, 1}, {0, -48}, kIcon);  // 48..178 from the top
        card->worldIcon = icon;

        // The lock over the icon: a veil, a padlock and the level badge.
        Image* veil = CreateImage(icon->gameObject(), "lockOverlay", Color{0.02f, 0.02f, 0.06f, 0.55f});
        veil->SetRaycastTarget(false);
        Rt(veil)->Stretch();
        // Veil, padlock and badge all hang under this one object, so switching it off clears the
        // whole lock and uncovers the icon.
        card->lockOverlay = veil->gameObject();
        Image* shackle = CreateImage(veil->gameObject(), "LockShackle", Color{0.9f, 0.9f, 0.92f, 1});
        shackle->SetSprite(Sprite::Ring("MapLockRing", 64, 9));
        shackle->SetRaycastTarget(false);
        Rt(shackle)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 16}, {40, 44});
        Image* body = CreateImage(veil->gameObject(), "LockBody", Color{0.95f, 0.75f, 0.15f, 1});
        body->SetSprite(Sprite::RoundedRect("MapLockBody", 32, 32, 6));
        body->SetType(Image::Type::Sliced);
        body->SetRaycastTarget(false);
        Rt(body)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -8}, {54, 42});
        Image* badge = CreateImage(veil->gameObject(), "StarBadge", kAmber);
        badge->SetSprite(Sprite::Circle("MapBadge", 64));
        badge->SetRaycastTarget(false);
        Rt(badge)->Place({1, 1}, {1, 1}, {-6, -6}, {58, 58});
        Label(badge->gameObject(), "StarCaption", "LV", 14, {0.5f, 0.5f}, {0, 13}, {50, 18},
              TextAnchor::MiddleCenter, Color{0.1f, 0.08f, 0.02f, 1});
        card->starLevelText = Label(badge->gameObject(), "starLevelText", "", 24, {0.5f, 0.5f}, {0, -7},
                                    {54, 28}, TextAnchor::MiddleCenter, Color{0.1f, 0.08f, 0.02f, 1});
        card->starLevelText->SetFontStyle(Font::Style::Bold);

        card->infoText = Label(&root, "infoText", "", 18, {0.5f, 1}, {0, -184}, {232, 70},
                               TextAnchor::MiddleCenter, Color{0.82f, 0.86f, 0.95f, 1});

        // The button's own caption stays empty because PLAY and the price are separate labels laid
        // over the same face.
        Button* play = Btn(&root, "playBuyBtn", "", {0.5f, 0}, {0, 14}, {210, 62}, kGreen);
        card->playBuyBtn = play;
        GameObject* p = play->gameObject();
        Text* playText = Label(p, "playText", "PLAY", 32, {0.5f, 0.5f}, {0, 0}, {200, 60});
        playText->SetFontStyle(Font::Style::Bold);
        // PLAY starts hidden and the price side visible; the two overlap, so only one of them
        // should be active at a time.
        playText->gameObject()->SetActive(false);
        card->playText = playText->gameObject();
        card->priceText = Label(p, "priceText", "", 28, {0.5f, 0.5f}, {34, 0}, {130, 60});
        card->priceText->SetFontStyle(Font::Style::Bold);
        // As a child of the price, BUY shows and hides with it. Its offset counts from the price's
        // centre: 34 - 98 puts it 64 left of the button's centre, beside the price.
        Label(card->priceText->gameObject(), "BuyCaption", "BUY", 22, {0.5f, 0.5f}, {-98, 0}, {70, 60},
              TextAnchor::MiddleCenter, Color{0.92f, 1, 0.92f, 1});
    });
}

// The card pictures: one per world, under the name its configuration gives; the "Coming Soon!" one.
std::shared_ptr<Sprite> MakeWorldIcons() {
    // Without a setup the loop is skipped, and the function still returns the "Coming Soon!"
    // picture.
    if (const game::GameSetup* setup = game::GameSetup::Instance())
        for (size_t i = 0; i < setup->worldInfo.size(); ++i) {
            const std::string& name = setup->worldInfo[i].worldIcon;
            // A name that already has a sprite is not painted again, so worlds sharing a name
            // share one picture, and a second build of the page reuses the first one's. The
            // world's index, not its name, selects what is painted.
            if (!name.empty() && !Sprite::Find(name))
                art::MakeSprite(name.c_str(), art::PaintWorldIcon(static_cast<int>(i), 256, 160));
        }
    if (auto s = Sprite::Find("ComingSoon_Icon")) return s;
    return art::MakeSprite("ComingSoon_Icon", art::PaintWorldIcon(art::kComingSoonStyle, 256, 160));
}

}  // namespace

void BuildMapPage(GameObject* root, game::UIManager* pages) {
    GameObject* map = Page(root, "MapPage", "WORLD MAP", Color{0.05f, 0.16f, 0.2f, 1});
    TitleUnderTopBar(map, "MapPageTitle");

    ScrollRect* scroll = CreateScrollView(map, "WorldScroll", true, false);
    scroll->gameObject()->GetComponent<Image>()->SetColor(Color{0, 0, 0, 0.18f});
    // The 104 keeps the cards clear of the button row, which spans 14 to 94 from the bottom edge,
    // and leaves a gap of 10.
    Rt(scroll)->Stretch(0, 104, 0, 160);
    scroll->SetMovementType(ScrollRect::MovementType::Elastic);
    RectTransform* content = scroll->Content();
    content->gameObject()->AddComponent<LayoutGroup>();

    auto* page = map->AddComponent<game::MapPage>();
    page->worldItemParent = content;
    page->scrollView = scroll;
    page->worldItemTemplate = CardTemplate();
    page->defaultSprite = MakeWorldIcons();
    // The same constant sizes the template's root, so the page's idea of a card and the real card
    // cannot drift apart.
    page->cardSize = kCard;

    // One row along the bottom for the map's other doors (the best runs join it too).
    GameObject* row = CreateUiObject("MapButtonRow", map)->gameObject();
    Rt(row)->SetAnchors({0.5f, 0}, {0.5f, 0});
    Rt(row)->SetPivot({0.5f, 0});
    Rt(row)->SetAnchoredPosition({0, 14});
    // The width is left at zero for the layout to fit. Four doors of 226 and three gaps of 14 make
    // 946; the centred pivot lets the row grow equally to both sides.
    Rt(row)->SetSizeDelta({0, 80});
    auto* rowLayout = row->AddComponent<LayoutGroup>();
    rowLayout->SetDirection(LayoutGroup::Direction::Horizontal);
    rowLayout->SetChildAlignment(TextAnchor::MiddleCenter);
    rowLayout->SetSpacing(14);
    rowLayout->SetFitContent(true);  // as wide as its doors, centred
    const Vec2 door{226, 80};
    // The listener keeps the bare manager pointer, so the manager must outlive this button.
    Btn(row, "MapRanksBtn", "RANKS", {0.5f, 0.5f}, {0, 0}, door, kBlue, 26)->OnClick().AddListener([pages] {
        pages->ShowRankList(true);
    });
    Btn(row, "MapWheelBtn", "PRIZE WHEEL", {0.5f, 0.5f}, {0, 0}, door, Color{0.62f, 0.3f, 0.85f, 1}, 26)
        ->OnClick()
        .AddListener([] { OpenPrizeWheel(); });
    Btn(row, "MapDailyBonusBtn", "DAILY BONUS", {0.5f, 0.5f}, {0, 0}, door, kAmber, 26)
        ->OnClick()
        .AddListener([pages] { pages->ShowPage(game::UIPages::DailyBonus); });
    // The settings page is looked up at the press, not now, so it may be built after the map;
    // while there is none, the press does nothing.
    Btn(row, "MapSettingsBtn", "SETTINGS", {0.5f, 0.5f}, {0, 0}, door, kGrey, 26)->OnClick().AddListener([] {
        if (GameObject* settings = SettingsPageObject()) settings->SetActive(true);
    });
    pages->mapPage = map;
}

}  // namespace content
