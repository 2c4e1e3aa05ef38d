/*
 * Runs the garage, where the player looks through the cars, buys one or starts a race with it.
 * Setup builds the previews once; after that _currentCarIndex is the state the methods share, and
 * SelectCar and moveleftrightgarage change it and call ChangeSelectedCar to redraw the page.
 * IsOwned decides between buying and playing from the price, the profile's store and its car
 * records. While enabled, the page borrows the main camera: TakeCamera saves its state,
 * PlaceCamera aims it at the car and GiveCameraBack restores it.
 */
#include "game/screens/UIGaragePage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Prefab.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/EventSystem.h"
#include "game/core/FiniteStateMachine.h"
#include "game/core/GameTags.h"
#include "game/progression/GarageTables.h"
#include "game/screens/GarageCarPowerData.h"
#include "game/screens/PopupsMan.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/TopBar.h"
#include "game/screens/UIManager.h"
#include "game/track/GameCore.h"
#include "game/track/GameSetup.h"

namespace game {

namespace {

void Show(engine::GameObject* go, bool on) {
    // Acts only on a real change, so a redraw does not switch an object to the state it already
    // has.
    if (go && go->ActiveSelf() != on) go->SetActive(on);
}

int At(const std::vector<int>& table, int i) {
    // Outside the table the answer is 0. For carCost that means a car without an entry has no
    // price, and IsOwned counts it as owned.
    return i >= 0 && static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)] : 0;
}

void Tell(std::string_view text) {
    UIManager* pages = UIManager::ExistingInstance();
    if (pages && pages->popupsMan) {
        pages->popupsMan->ShowMessage(std::string(text));
        // The top bar is updated along with a popup; the log branch leaves it alone.
        if (pages->topBar) pages->topBar->UpdateData();
    } else {
        engine::Log::Info(std::string(text));
    }
}

}  // namespace

UIGaragePage::UIGaragePage() {
    // The tables are filled in the order of garage::kCars, so a car's position indexes each of
    // them. maxLevels starts with the same values as the bars and is what OnClickBuy writes into
    // the record.
    for (const garage::CarDefaults& c : garage::kCars) {
        accValues.push_back(c.acceleration);
        maxSpeed.push_back(c.maxSpeed);
        resistance.push_back(c.resistance);
        nitroSpeed.push_back(c.nitroSpeed);
        carCost.push_back(c.cost);
        maxLevels.push_back({c.acceleration, c.maxSpeed, c.resistance, c.nitroSpeed});
    }
}

std::string_view UIGaragePage::CarName(int position) {
    return position >= 0 && position < garage::kCarCount ? garage::kCars[static_cast<size_t>(position)].name
                                                         : std::string_view{};
}

std::string UIGaragePage::CarsKey(int position) {
    return "cars" + std::to_string(position);
}

PlayerData UIGaragePage::GetCarData(CarId carId) {
    const garage::CarDefaults* c = garage::ForCar(carId);
    // An unknown car gets zeros throughout, including its price.
    if (!c) return PlayerData(0, 0, 0, 0, 0);
    return PlayerData(c->acceleration, c->maxSpeed, c->resistance, c->nitroSpeed, c->cost);
}

PlayerDataPersistant& UIGaragePage::Profile() const {
    return profile_ ? *profile_ : PlayerDataPersistant::Instance();
}

int UIGaragePage::CarCount() const {
    const GameSetup* setup = GameSetup::Instance();
    const int configured = setup ? static_cast<int>(setup->GameCars.size()) : 0;
    // More cars in the setup than in garage::kCars are cut off, because names and figures come
    // from that table. With no setup, or an empty one, the table's own count is used.
    return configured > 0 ? std::min(configured, garage::kCarCount) : garage::kCarCount;
}

void UIGaragePage::SetCurrCarID(int position) {
    _currentCarIndex = std::clamp(position, 0, std::max(0, CarCount() - 1));
}

bool UIGaragePage::IsOwned(int position) {
    if (position < 0 || position >= garage::kCarCount) return false;
    // Ids start at 1 and positions at 0, so position 0 is the car with id 1. The other casts from
    // a position in this class rely on the same offset.
    const CarId id = static_cast<CarId>(position + 1);
    // A car given as a rank prize is owned through the profile's record alone.
    PlayerDataPersistant& profile = Profile();
    const auto record = profile.CarList().find(id);
    // One of three things is enough: the stored flag, a price of 0 or the owned mark in the
    // profile's record.
    return profile.Store().GetInt(CarsKey(position), 0) == 1 || At(carCost, position) == 0 ||
           (record != profile.CarList().end() && record->second.owned);
}

void UIGaragePage::EnsureCarKeys() {
    engine::KeyValueStore& store = Profile().Store();
    bool wrote = false;
    for (int i = 0; i < CarCount(); ++i)
        if (!store.HasKey(CarsKey(i))) {
            store.SetInt(CarsKey(i), 0);
            wrote = true;
        }
    if (wrote) Profile().Save();
}

// How far the model reaches from the turntable's axis (whichever way it has turned) and how high its
// middle is, from its meshes' boxes in the preview's own frame (the blob shadow and switched-off parts
// left out).
UIGaragePage::PreviewSize UIGaragePage::MeasurePreview(engine::GameObject& preview) {
    const engine::Mat4 toLocal = preview.transform()->WorldToLocalMatrix();
    // The range starts inside out. If no mesh is counted, high stays below low and the empty size
    // is returned, which makes StageView use the authored size.
    float reach = 0, low = 1e9f, high = -1e9f;
    for (engine::MeshRenderer* r : preview.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->GetMesh() || r->gameObject()->Name() == "Shadow") continue;
        // Parts switched off (the lamps' light on the road) are not part of the car.
        bool off = false;
        // The walk stops before the preview's root, so a car that is hidden as a whole can still
        // be measured.
        for (engine::Transform* t = r->transform(); t && t != preview.transform(); t = t->Parent())
            off = off || !t->gameObject()->ActiveSelf();
        if (off) continue;
        const engine::Bounds b = r->GetMesh()->LocalBounds();
        const engine::Mat4 m = toLocal * r->transform()->LocalToWorldMatrix();
        // The three bits of k choose the box's corners: k = 5, binary 101, takes the maximum x,
        // the minimum y and the maximum z.
        for (int k = 0; k < 8; ++k) {
            const engine::Vec3 corner{k & 1 ? b.Max().x : b.Min().x, k & 2 ? b.Max().y : b.Min().y,
                                      k & 4 ? b.Max().z : b.Min().z};
            const engine::Vec3 p = m.MultiplyPoint(corner);
            // The distance is taken from the vertical axis, so turning the car does not change it.
            reach = std::max(reach, std::sqrt(p.x * p.x + p.z * p.z));
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
    }
    if (high < low) return {};
    const float half = 0.5f * (high - low);
    // Radius of a sphere around the car's middle. With a reach of 2 and heights from 0 to 1.5,
    // half is 0.75, the radius is sqrt(4 + 0.5625), about 2.14, and the middle lies at 0.75.
    return {std::sqrt(reach * reach + half * half), 0.5f * (low + high)};
}

void UIGaragePage::MakePreviews() {
    // Previews are built once; without a parent to hold them the page runs with none.
    if (!carPreview.empty() || !parentCarPreview) return;
    const GameSetup* setup = GameSetup::Instance();
    for (int i = 0; i < CarCount(); ++i) {
        engine::GameObject* go = nullptr;
        if (setup && static_cast<size_t>(i) < setup->GameCars.size())
            if (const engine::PrefabPtr& prefab = setup->GameCars[static_cast<size_t>(i)].garagePreview)
                go = engine::Instantiate(*prefab, parentCarPreview->transform());
        // previewSize and carPreview grow together, with an empty size and a null entry for a car
        // that has no preview, so both can be indexed by position.
        previewSize.push_back(go ? MeasurePreview(*go) : PreviewSize{});
        if (go) go->SetActive(false);
        carPreview.emplace_back(go);
    }
}

void UIGaragePage::Awake() {
    Setup();
}

void UIGaragePage::Setup() {
    // Awake and OnEnable both call this. The guard lets the first call do the work and keeps the
    // buttons from getting their listeners twice.
    if (started_) return;
    started_ = true;
    EnsureCarKeys();
    MakePreviews();
    barData.clear();
    if (parentBarData)
        for (GarageCarPowerData* bar : parentBarData->GetComponentsInChildren<GarageCarPowerData>(true))
            barData.emplace_back(bar);
    if (playBtn) playBtn->OnClick().AddListener([this] { OnClickPlay(); });
    if (purchaseBtn) purchaseBtn->OnClick().AddListener([this] { OnClickBuy(); });
    if (oneWayBtn) oneWayBtn->OnClick().AddListener([this] { SetTrafficDirection(0); });
    if (twoWayBtn) twoWayBtn->OnClick().AddListener([this] { SetTrafficDirection(1); });
    // Brings a preset index into the range of the cars there are.
    SetCurrCarID(_currentCarIndex);
}

void UIGaragePage::Start() {
    instance = this;
}

void UIGaragePage::ChangeSelectedCar() {
    const int i = _currentCarIndex;
    for (size_t k = 0; k < carPreview.size(); ++k) Show(carPreview[k].get(), static_cast<int>(k) == i);
    // The order must match that of the bars under parentBarData, which are filled by position.
    const int values[4] = {At(accValues, i), At(maxSpeed, i), At(resistance, i), At(nitroSpeed, i)};
    for (size_t k = 0; k < barData.size() && k < 4; ++k)
        if (barData[k]) barData[k]->SetProgress(values[k]);
    if (priceTxt) priceTxt->SetText(std::to_string(At(carCost, i)));
    if (carTitleTxt) carTitleTxt->SetText(std::string(CarName(i)));

    const bool owned = IsOwned(i);
    PlayerDataPersistant& profile = Profile();
    // The record is looked up, not created: a car without one is shown from the tables and the
    // store.
    if (auto record = profile.CarList().find(static_cast<CarId>(i + 1)); record != profile.CarList().end()) {
        record->second.owned = owned;
        if (owned && At(carCost, i) > 0) {
            engine::KeyValueStore& store = profile.Store();
            // A priced car that is owned through its record alone gets its stored flag here. The
            // test keeps later visits from saving the profile again.
            if (store.GetInt(CarsKey(i), 0) != 1) {
                store.SetInt(CarsKey(i), 1);
                profile.Save();
            }
        }
    }
    if (playBtn) Show(playBtn->gameObject(), owned);
    if (purchaseBtn) Show(purchaseBtn->gameObject(), !owned);
    Show(ownedTag.get(), owned);
    Show(pricePlate.get(), !owned);
    ChangeSelectedCar_sprite();
    // The keys' focus stays on the thumbnail row as the car changes.
    if (auto* events = engine::ui::EventSystem::Current())
        if (engine::ui::Selectable* sel = events->Selected())
            for (const auto& thumb : thumbButtons)
                if (thumb.get() == sel && static_cast<size_t>(i) < thumbButtons.size()) {
                    // Update selects the car whose thumbnail has the focus. If the focus stayed on
                    // the old thumbnail after an arrow press, the next Update would switch back to
                    // the old car.
                    events->SetSelected(thumbButtons[static_cast<size_t>(i)].get());
                    break;
                }
}

void UIGaragePage::ChangeSelectedCar_sprite() {
    const engine::Color lit{0.95f, 0.66f, 0.1f, 1}, unlit{1, 1, 1, 0.12f};
    for (size_t k = 0; k < thumbFrames.size(); ++k)
        if (thumbFrames[k]) thumbFrames[k]->SetColor(static_cast<int>(k) == _currentCarIndex ? lit : unlit);
    // The cars still for sale are shown dimmed.
    for (size_t k = 0; k < sprites.size(); ++k)
        if (sprites[k])
            sprites[k]->SetColor(IsOwned(static_cast<int>(k)) ? engine::Color::White() : kForSaleTint);
}

void UIGaragePage::moveleftrightgarage(bool isnext) {
    const int n = std::max(1, CarCount());
    // Adding n - 1 steps back without going negative: with 5 cars, position 0 gives (0 + 4) % 5 =
    // 4, the last one.
    _currentCarIndex = isnext ? (_currentCarIndex + 1) % n : (_currentCarIndex + n - 1) % n;
    PlayClickSound();
    ChangeSelectedCar();
}

void UIGaragePage::SelectCar(int position) {
    SetCurrCarID(position);
    PlayClickSound();
    ChangeSelectedCar();
}

bool UIGaragePage::OnClickBuy() {
    const int i = _currentCarIndex;
    PlayClickSound();
    // A car already owned is not charged for again.
    if (IsOwned(i)) return false;
    PlayerDataPersistant& profile = Profile();
    const int cost = At(carCost, i);
    // The check comes before BuyItem, so a refusal leaves the coins and the records as they were.
    if (!profile.CanAfford(static_cast<float>(cost))) {
        Tell(kNotEnoughCoins);
        return false;
    }
    {
        // The price, the levels and the purchase reach the disk together.
        PlayerDataPersistant::SaveScope scope(profile);
        profile.BuyItem(cost);
        PlayerData& record = profile.GetPlayerData(static_cast<CarId>(i + 1));
        const PlayerGameData top =
            static_cast<size_t>(i) < maxLevels.size() ? maxLevels[static_cast<size_t>(i)] : PlayerGameData{};
        // The car starts with the levels in maxLevels, held within 0 and kMaxStatLevel. A position
        // beyond that table uses a default PlayerGameData.
        record.acceleration = std::clamp(top.maxAcceleration, 0, garage::kMaxStatLevel);
        record.maxSpeed = std::clamp(top.maxMaxSpeed, 0, garage::kMaxStatLevel);
        record.resistance = std::clamp(top.maxResistance, 0, garage::kMaxStatLevel);
        record.nitroSpeed = std::clamp(top.maxNitroSpeed, 0, garage::kMaxStatLevel);
        // The purchase goes into both the store and the record, the two places IsOwned looks.
        profile.Store().SetInt(CarsKey(i), 1);
        record.BuyCar();
        profile.Save();
    }
    engine::Log::Info("Garage: bought " + std::string(CarName(i)) + " for " + std::to_string(cost) +
                      " coins");
    if (UIManager* pages = UIManager::ExistingInstance(); pages && pages->topBar) pages->topBar->UpdateData();
    // Redrawn after both marks are set, so the page now offers play instead of the price.
    ChangeSelectedCar();
    return true;
}

bool UIGaragePage::OnClickPlay() {
    const int i = _currentCarIndex;
    // The play button is hidden for a car not owned, but a direct call is refused here too.
    if (!IsOwned(i)) return false;
    Profile().SaveCars();
    const GameSetup* setup = GameSetup::Instance();
    if (GameCore* core = GameCore::ExistingInstance())
        if (setup && static_cast<size_t>(i) < setup->GameCars.size())
            core->selectedCar = setup->GameCars[static_cast<size_t>(i)].car;
    if (UIManager* pages = UIManager::ExistingInstance()) pages->OnClickGaragePlay();
    return true;
}

bool UIGaragePage::OnClickMain() {
    return IsOwned(_currentCarIndex) ? OnClickPlay() : OnClickBuy();
}

void UIGaragePage::SetTrafficDirection(int i) {
    // A value other than 0 means two-way.
    if (GameCore* core = GameCore::ExistingInstance())
        core->SetAskUserDir(i != 0 ? GameSetup::TrafficDirection::TwoWay
                                   : GameSetup::TrafficDirection::OneWay);
    PlayClickSound();
    RefreshAskUserPanel();
}

void UIGaragePage::RefreshAskUserPanel() {
    GameCore* core = GameCore::ExistingInstance();
    // The choice is offered only when the current world leaves its traffic direction to the
    // player; otherwise the panel is hidden and its buttons stay uncoloured.
    const bool ask =
        core && core->CurrentWorldInfo().trafficDirection == GameSetup::TrafficDirection::AskUser;
    Show(askUserPanel.get(), ask);
    if (!ask) return;
    const bool twoWay = core->AskUserDir() == GameSetup::TrafficDirection::TwoWay;
    const engine::Color on{0.16f, 0.66f, 0.33f, 1}, off{0.3f, 0.33f, 0.4f, 1};
    if (oneWayBtn)
        if (auto* img = oneWayBtn->gameObject()->GetComponent<engine::ui::Image>())
            img->SetColor(twoWay ? off : on);
    if (twoWayBtn)
        if (auto* img = twoWayBtn->gameObject()->GetComponent<engine::ui::Image>())
            img->SetColor(twoWay ? on : off);
}

// ---- the stage and the camera ------------------------------------------------------------------------

UIGaragePage::View UIGaragePage::StageView(float aspect) const {
    const engine::Vec3 base = stage ? stage->transform()->Position() : engine::Vec3{};
    // The measured car, else the authored size.
    const PreviewSize measured = static_cast<size_t>(_currentCarIndex) < previewSize.size()
                                     ? previewSize[static_cast<size_t>(_currentCarIndex)]
                                     : PreviewSize{};
    // A radius of 0 means the car could not be measured. The authored radius then goes with a
    // middle 0.7 above the stage.
    const float carRadius = measured.radius > 0 ? measured.radius : this->carRadius;
    const engine::Vec3 car = base + engine::Vec3{0, measured.radius > 0 ? measured.middle : 0.7f, 0};
    // Half the vertical field of view, turned from degrees into radians.
    const float halfV = 0.5f * cameraFov * 0.0174533f;
    // A field of 60 degrees gives a tanV of about 0.577. On a screen half as wide as high, tanH is
    // about 0.289 and, being smaller, sets the distance: a radius of 2 with a share of 0.5 gives 2
    // / (0.5 * 0.289), about 13.9. The wider field alone would let the car run off the sides.
    const float tanV = std::tan(halfV), tanH = tanV * std::max(0.1f, aspect);
    // The radius takes carScreenShare of the screen's smaller half-extent.
    const float distance = carRadius / (std::max(0.05f, carScreenShare) * std::min(tanV, tanH));
    const engine::Vec3 back = viewDirection.Normalized();
    const engine::Vec3 forward = back * -1.0f;
    // viewDirection must not point straight up or down: its cross product with Up would be zero
    // and give no right axis.
    const engine::Vec3 right = engine::Cross(engine::Vec3::Up(), forward).Normalized();
    const engine::Vec3 up = engine::Cross(forward, right);
    // Looking past the car by this much puts it at carScreenPoint instead of the middle.
    const float ox = (0.5f - carScreenPoint.x) * 2 * distance * tanH;
    // y counts from the bottom of the screen. At 0.25 the camera aims above the car by half of the
    // view's half-height, which puts the car a quarter of the way up.
    const float oy = (0.5f - carScreenPoint.y) * 2 * distance * tanV;
    const engine::Vec3 target = car + right * ox + up * oy;
    // Moving the camera and its target by the same offset shifts the car on the screen without
    // changing the viewing angle.
    return {target + back * distance, target};
}

void UIGaragePage::TakeCamera() {
    Show(stage.get(), true);
    engine::GameObject* cam = engine::GameObject::FindWithTag(tags::MainCamera);
    if (!cam) return;
    // The state is saved once per loan. Saving again while the camera is held would store the
    // garage's own view as the one to restore.
    if (!saved_.held) {
        camera_ = cam;
        fsmManager = cam->GetComponent<FiniteStateMachine>();
        // Switched off so that the state machine does not run on the camera while the garage
        // places it.
        if (fsmManager) fsmManager->SetEnabled(false);
        saved_.held = true;
        saved_.position = cam->transform()->Position();
        saved_.rotation = cam->transform()->Rotation();
        if (auto* c = cam->GetComponent<engine::Camera>()) {
            saved_.fov = c->FieldOfView();
            saved_.nearClip = c->NearClipPlane();
            saved_.farClip = c->FarClipPlane();
        }
    }
    PlaceCamera();
}

void UIGaragePage::PlaceCamera() {
    // Does nothing until TakeCamera has the camera, or once that camera is gone.
    if (!saved_.held || !camera_) return;
    auto* c = camera_->GetComponent<engine::Camera>();
    // The height is taken as at least 1, so a window of no height does not divide by zero.
    const float aspect = static_cast<float>(engine::Screen::Width()) /
                         static_cast<float>(std::max(1, engine::Screen::Height()));
    const View v = StageView(aspect);
    camera_->transform()->SetPosition(v.position);
    camera_->transform()->LookAt(v.target);
    if (c) {
        c->SetFieldOfView(cameraFov);
        c->SetNearClipPlane(0.3f);
        c->SetFarClipPlane(400);
    }
}

void UIGaragePage::GiveCameraBack() {
    Show(stage.get(), false);
    // The stage is hidden in any case, but the camera is restored only if it was taken, so a
    // second call cannot write old values over it.
    if (!saved_.held) return;
    saved_.held = false;
    if (camera_) {
        camera_->transform()->SetPosition(saved_.position);
        camera_->transform()->SetRotation(saved_.rotation);
        if (auto* c = camera_->GetComponent<engine::Camera>()) {
            c->SetFieldOfView(saved_.fov);
            c->SetNearClipPlane(saved_.nearClip);
            c->SetFarClipPlane(saved_.farClip);
        }
    }
    // Restarted after the camera is back in place, so the state machine resumes from the view it
    // had left.
    if (fsmManager) fsmManager->SetEnabled(true);
    fsmManager = nullptr;
    camera_ = nullptr;
}

void UIGaragePage::OnEnable() {
    // Setup comes first because the redraw needs the previews and bars, and the camera needs the
    // measured sizes.
    Setup();
    instance = this;
    RefreshAskUserPanel();
    ChangeSelectedCar();
    TakeCamera();
}

void UIGaragePage::OnDisable() {
    GiveCameraBack();
}

void UIGaragePage::Update() {
    // The keys' focus walking along the thumbnails shows each car it reaches.
    auto* events = engine::ui::EventSystem::Current();
    engine::ui::Selectable* sel = events && events->NavigationEnabled() ? events->Selected() : nullptr;
    if (!sel) return;
    for (size_t k = 0; k < thumbButtons.size(); ++k)
        if (thumbButtons[k].get() == sel && static_cast<int>(k) != _currentCarIndex &&
            static_cast<int>(k) < CarCount()) {
            SelectCar(static_cast<int>(k));
            return;
        }
}

void UIGaragePage::LateUpdate() {
    // Placed again each frame, so a resized window or a newly selected car is followed without a
    // separate call.
    PlaceCamera();
}

}  // namespace game
