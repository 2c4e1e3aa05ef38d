#include "content/DemoDrive.h"

#include "content/WorldPrefabs.h"
#include "content/art/Look.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "game/core/GameTags.h"
#include "game/startup/DemoDriver.h"
#include "game/track/EndlessPlayer.h"

namespace content {

void BuildDemoDrive() {
    engine::GameObject* car = engine::GameObject::Create("DemoCar");
    car->SetTag(game::tags::Player);
    car->transform()->SetPosition({0, 0, 1});
    car->SetLayer(game::layers::Player);
    auto* body = car->AddComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    auto* box = car->AddComponent<engine::BoxCollider>();
    box->SetCenter({0, 0.75f, 0});
    box->SetSize({2, 1.5f, 4.4f});
    art::BuildCarVisual(*car, engine::Color::Hex(0xd23c2c), 1);
    car->AddComponent<game::EndlessPlayer>();
    auto* driver = car->AddComponent<game::DemoDriver>();
    driver->worldTemplate = engine::PrefabRegistry::Get(kGameWorldPrefabName);
}

}  // namespace content
