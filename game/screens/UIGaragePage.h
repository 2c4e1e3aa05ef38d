#pragma once
// The garage: the player looks through the cars on a turntable, buys them with coins and drives the
// chosen one. Each car shows its name, its price (or that it is owned) and four stat bars; previous
// and next go round the list. Buy takes the price once, sets the car's levels to the maxima of its
// driving model and stores the purchase (the profile's record and "cars" + position); Play, for an
// owned car, takes it into the pre-race page, or opens the fuel shop when the tank is empty. For a
// world whose traffic direction is left to the player, the one-way/two-way choice is shown.
//
// The cars stand on a stage of their own, away from the road: while the page is shown the main
// camera's state machine is switched off and the camera looks at the stage (the car placed where the
// layout leaves room for it); when the page goes, the camera is put back as it was.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/car/PlayerDynamics.h"
#include "game/progression/PlayerDataPersistant.h"
#include "game/track/RaceHub.h"

namespace game {

class GarageCarPowerData;
class FiniteStateMachine;
class UIGaragePage : public engine::Behaviour {
public:
    // The running page, set when it is first shown.
    static inline engine::Ref<UIGaragePage> instance;
    static constexpr std::string_view kNotEnoughCoins = "Not enough coins!";
    // The tint of the thumbnail of a car still for sale.
    static constexpr engine::Color kForSaleTint{0.5f, 0.5f, 0.55f, 1};

    // ---- authored ----
    engine::Ref<engine::ui::Button> playBtn;
    engine::Ref<engine::ui::Button> purchaseBtn;
    engine::Ref<engine::ui::Text> priceTxt;
    engine::Ref<engine::ui::Text> carTitleTxt;
    // Shown for a car the player owns, in the price's place.
    engine::Ref<engine::GameObject> ownedTag;
    // The plate with the price, hidden for an owned car.
    engine::Ref<engine::GameObject> pricePlate;
    engine::Ref<engine::GameObject> parentBarData;  // the four GarageCarPowerData bars below it
    engine::Ref<engine::GameObject> askUserPanel;
    engine::Ref<engine::ui::Button> oneWayBtn;
    engine::Ref<engine::ui::Button> twoWayBtn;
    // The stage (floor, turntable) shown with the page, and the turntable the previews stand on.
    engine::Ref<engine::GameObject> stage;
    engine::Ref<engine::GameObject> parentCarPreview;
    // Thumbnails, one per garage position, and the frames around them (the current one is lit).
    std::vector<engine::Ref<engine::ui::Image>> sprites;
    std::vector<engine::Ref<engine::ui::Image>> thumbFrames;
    std::vector<engine::Ref<engine::ui::Button>> thumbButtons;
    // Per garage position (index = car id - 1); filled from the garage tables on construction.
    std::vector<int> accValues, maxSpeed, resistance, nitroSpeed, carCost;
    // The levels a bought car receives: the maxima of each car's driving model.
    std::vector<PlayerGameData> maxLevels;

    // How the stage is seen: the camera's field of view and the direction from the car to the camera,
    // the car's bounding radius (when its preview cannot be measured), where on the screen the car stands
    // (fractions, origin lower left) and how much of the screen's smaller side its radius takes. The layout
    // sets the screen place.
    float cameraFov = 34;
    engine::Vec3 viewDirection{-1.0f, 0.42f, 0.85f};
    float carRadius = 2.7f;
    engine::Vec2 carScreenPoint{0.5f, 0.5f};
    float carScreenShare = 0.3f;

    // ---- working state ----
    std::vector<engine::Ref<GarageCarPowerData>> barData;
    std::vector<engine::Ref<engine::GameObject>> carPreview;
    engine::Ref<FiniteStateMachine> fsmManager;
    // Per preview: the radius of the sphere it turns in, and the height of its middle above the stage.
    struct PreviewSize {
        float radius = 0;
        float middle = 0;
    };
    std::vector<PreviewSize> previewSize;
    static PreviewSize MeasurePreview(engine::GameObject& preview);

    UIGaragePage();

    // The profile read and written (PlayerDataPersistant::Instance() unless given); it must outlive its
    // use, and so must its store.
    void UseProfile(PlayerDataPersistant* profile) { profile_ = profile; }

    static std::string_view CarName(int position);
    // "cars" + position: 1 once the car at that position was bought.
    static std::string CarsKey(int position);
    // The garage's defaults of a car id (levels and price of the tables); a zero record for ids outside.
    static PlayerData GetCarData(CarId carId);

    // Number of garage positions: the configured cars (at most one per table entry), or every table
    // entry when the configuration lists none.
    int CarCount() const;
    int CurrCarID() const { return _currentCarIndex; }
    // Clamped to 0 .. CarCount() - 1.
    void SetCurrCarID(int position);
    bool IsOwned(int position);

    // Shows the current car: its preview, bars, name, price and buttons; the owned state goes into the
    // profile's record of the car.
    void ChangeSelectedCar();
    // Next (true) or previous car, going round the ends.
    void moveleftrightgarage(bool isnext);
    // A thumbnail was pressed.
    void SelectCar(int position);
    // Buys the current car when the player can pay (true); else tells the player "Not enough coins!".
    bool OnClickBuy();
    // Drives the current car (owned only): on to the pre-race page, or the fuel shop without fuel.
    bool OnClickPlay();
    // Play for an owned car, else Buy (the submit key on the turntable).
    bool OnClickMain();
    // 0: one-way, anything else: two-way (for a world that leaves the choice to the player).
    void SetTrafficDirection(int i);
    // Lights the current car's thumbnail frame and dims the thumbnails of the cars for sale.
    void ChangeSelectedCar_sprite();

    // The camera pose that shows the stage's car where the layout wants it on a screen of `aspect`.
    struct View {
        engine::Vec3 position;
        engine::Vec3 target;
    };
    View StageView(float aspect) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    PlayerDataPersistant& Profile() const;
    // The first showing: the "cars" keys, the previews, the bars and the buttons.
    void Setup();
    void EnsureCarKeys();
    void MakePreviews();
    void RefreshAskUserPanel();
    void TakeCamera();
    void GiveCameraBack();
    void PlaceCamera();

    PlayerDataPersistant* profile_ = nullptr;
    int _currentCarIndex = 0;
    bool started_ = false;
    // The main camera as it was before the garage took it.
    struct SavedCamera {
        bool held = false;
        engine::Vec3 position;
        engine::Quat rotation;
        float fov = 60, nearClip = 0.3f, farClip = 1000;
    } saved_;
    engine::Ref<engine::GameObject> camera_;
};

}  // namespace game
