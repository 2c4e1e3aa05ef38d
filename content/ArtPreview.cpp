/*
 * Builds a stretch of dressed road blocks, a player car with other cars parented to it, a camera
 * and the wind effect, then keeps the car driving. The options sit in one file-level value which
 * the registered scene reads when it is built, while BuildArtPreview can also be called directly
 * with its own. The blocks are children of one root that carries PreviewDrive; its Update moves
 * the object tagged "Player" and treats all children of the root as road. Anything that is not a
 * road block must therefore stay off that root.
 */
#include "content/ArtPreview.h"

#include <string>

#include "content/art/Art.h"
#include "content/art/Look.h"
#include "content/art/SpeedLinesArt.h"
#include "content/art/VehicleArt.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "engine/ui/UiFactory.h"
#include "game/car/SpeedLines.h"
#include "game/startup/DemoCamera.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {
ArtPreviewOptions g_options;
constexpr float kLaneWidth = 3.5f;
}  // namespace

// Keeps a copy for scenes built later; a preview already standing does not change.
void SetArtPreviewOptions(const ArtPreviewOptions& o) {
    g_options = o;
}
const ArtPreviewOptions& GetArtPreviewOptions() {
    return g_options;
}

void RegisterArtPreviewScene() {
    // A name that is already registered is left alone, so calling this again does no harm. The
    // callback reads g_options when it runs, so options set after registering still count.
    if (engine::SceneManager::BuildIndexOf(kArtPreviewSceneName) >= 0) return;
    engine::SceneManager::Register(kArtPreviewSceneName, [](engine::Scene&) { BuildArtPreview(g_options); });
}

GameObject* CreateMainCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* c = cam->AddComponent<engine::Camera>();
    c->SetFieldOfView(58);
    c->SetNearClipPlane(0.5f);
    c->SetFarClipPlane(600);
    cam->AddComponent<game::DemoCamera>();
    cam->transform()->SetPosition({0, 7.5f, -13});
    // LookAt works from the current position, so it has to come after SetPosition. The view starts
    // 13 behind the car and aims at a point 16 ahead of it.
    cam->transform()->LookAt(Vec3(0, 1, 16));
    return cam;
}

// Builds the road first and then both roadsides, all in the block's own coordinates, so the block
// can be moved later with everything on it. The layout follows from the seed and the world number.
void DressPreviewBlock(GameObject& block, int world, int lanes, float length, uint32_t seed) {
    const art::WorldStyle& style = art::StyleForWorld(world);
    art::RoadPiece piece;
    piece.length = length;
    piece.lanes = lanes;
    piece.width = kLaneWidth * static_cast<float>(lanes);
    art::BuildRoadVisual(block, piece, style);
    // Sideways distances are counted from here, 3 beyond the road's half width. Five lanes are
    // 17.5 wide, which puts the edge at 11.75.
    float edge = piece.width * 0.5f + 3.0f;
    uint32_t s = art::HashMix(seed * 7919u + static_cast<uint32_t>(world));
    // Captures s by reference and steps it on each call, so pieces get seeds of their own. Adding
    // or removing one put therefore changes the scenery placed after it in the same block.
    auto put = [&](const char* kind, float x, float z, Vec3 size) {
        art::BuildScenery(block, kind, {x, 0, z}, size, art::HashMix(s++), style);
    };
    for (int side = -1; side <= 1; side += 2) {
        float sx = static_cast<float>(side);
        // Worlds 0 and 4 share the city layout and differ here just in how tall the buildings may
        // get.
        switch (world) {
            case 0:
            case 4:
                for (float z = 6; z < length; z += art::RandRange(s, 13, 18)) {
                    float w = art::RandRange(s, 9, 15), d = art::RandRange(s, 9, 14),
                          h = art::RandRange(s, 12, world == 4 ? 54 : 44);
                    // Half the building's width is added to its centre, so the side facing the
                    // road stays at least 8 from the edge however wide the building is.
                    put("building", sx * (edge + 8 + w * 0.5f + art::RandRange(s, 0, 6)), z, {w, h, d});
                }
                // Lamps stand at 12.5 and 37.5 in a block of 50. The next block's first is at
                // 62.5, so the spacing of 25 carries on across the joint.
                for (float z = 0; z < length; z += 25) put("lamp", sx * (edge - 1.2f), z + 12.5f, {1, 8, 1});
                // side + 1 is 0 on the left and 2 on the right. A seed divisible by 3 gets a left
                // sign, a remainder of 1 a right one, and a remainder of 2 none, so the two sides
                // never have one in the same block.
                if ((seed + static_cast<uint32_t>(side + 1)) % 3 == 0)
                    put("sign", sx * (edge + 2.5f), 30, {5, 6, 0.3f});
                for (int i = 0; i < 3; ++i)
                    put("bush", sx * art::RandRange(s, edge + 1.5f, edge + 5), art::RandRange(s, 0, length),
                        {2, 1.1f, 2});
                break;
            case 1:
                for (int i = 0; i < 6; ++i)
                    put("cactus", sx * art::RandRange(s, edge + 2, edge + 40), art::RandRange(s, 0, length),
                        {1, art::RandRange(s, 3, 5), 1});
                for (int i = 0; i < 4; ++i)
                    put("rock", sx * art::RandRange(s, edge + 3, edge + 50), art::RandRange(s, 0, length),
                        {2, art::RandRange(s, 1, 3), 2});
                // Each side has its own chance of about 60% for a mesa, set far back from the
                // road.
                if (art::Rand01(s) < 0.6f)
                    put("mesa", sx * art::RandRange(s, edge + 45, edge + 110), art::RandRange(s, 0, length),
                        {10, art::RandRange(s, 14, 30), 10});
                // The same scheme by fours: remainder 0 gives a left sign, remainder 2 a right
                // one.
                if ((seed + static_cast<uint32_t>(side + 1)) % 4 == 0)
                    put("sign", sx * (edge + 2.5f), 20, {5, 6, 0.3f});
                break;
            case 3:
                for (int i = 0; i < 14; ++i) {
                    bool pine = art::Rand01(s) < 0.55f;
                    put(pine ? "pine" : "tree", sx * art::RandRange(s, edge + 2, edge + 55),
                        art::RandRange(s, 0, length), {3, art::RandRange(s, 6, 11), 3});
                }
                for (int i = 0; i < 4; ++i)
                    put("bush", sx * art::RandRange(s, edge + 1, edge + 8), art::RandRange(s, 0, length),
                        {2, 1.1f, 2});
                break;
            case 2:
                if (side < 0) {
                    // The sheet is 300 wide and centred 159 beyond the edge, so the shore lies 9
                    // from it, behind the palms at 1 to 4. It spans the full block length, so the
                    // water of neighbouring blocks meets without a gap.
                    put("water", -(edge + 9 + 150), length * 0.5f, {300, 0, length});
                    for (float z = 5; z < length; z += art::RandRange(s, 9, 15))
                        put("palm", -(edge + art::RandRange(s, 1, 4)), z, {1, art::RandRange(s, 6.5f, 9), 1});
                } else {
                    // Houses are at most 10 deep and at least 16 apart along the road, which
                    // leaves 6 or more between them.
                    for (float z = 8; z < length; z += art::RandRange(s, 16, 22)) {
                        float w = art::RandRange(s, 8, 11);
                        put("house", edge + 10 + art::RandRange(s, 0, 6), z,
                            {w, art::RandRange(s, 6, 12), art::RandRange(s, 8, 10)});
                    }
                    for (float z = 0; z < length; z += art::RandRange(s, 10, 16))
                        put("palm", edge + art::RandRange(s, 1, 5), z, {1, art::RandRange(s, 6.5f, 9), 1});
                }
                for (float z = 0; z < length; z += 25) put("lamp", sx * (edge - 1.2f), z + 12.5f, {1, 8, 1});
                break;
            // World numbers outside 0 to 4 end up here and get just rocks and bushes.
            default:
                for (int i = 0; i < 4; ++i)
                    put("rock", sx * art::RandRange(s, edge + 3, edge + 40), art::RandRange(s, 0, length),
                        {2, art::RandRange(s, 1, 3), 2});
                for (int i = 0; i < 4; ++i)
                    put("bush", sx * art::RandRange(s, edge + 1, edge + 20), art::RandRange(s, 0, length),
                        {2, 1.1f, 2});
                break;
        }
    }
}

engine::GameObject* BuildComingSoonCard() {
    engine::ui::Canvas* canvas = engine::ui::CreateCanvas("ComingSoonCard", 10);
    engine::ui::Image* panel =
        engine::ui::CreateImage(canvas->gameObject(), "ComingSoonPanel", Color{0.10f, 0.09f, 0.16f, 0.82f});
    panel->GetRectTransform()->SetSizeDelta({620, 220});
    engine::ui::Text* label =
        engine::ui::CreateText(panel->gameObject(), "ComingSoonLabel", "Coming Soon!", 72);
    // Anchors on opposite corners with a size delta of zero make the label fill the panel, so it
    // follows when the panel's size is changed.
    label->GetRectTransform()->SetAnchors({0, 0}, {1, 1});
    label->GetRectTransform()->SetSizeDelta({0, 0});
    return canvas->gameObject();
}

GameObject* BuildArtPreview(const ArtPreviewOptions& o) {
    art::ApplyWorldLighting(o.world);
    GameObject* root = GameObject::Create("ArtPreview");
    for (int i = 0; i < o.blocks; ++i) {
        GameObject* block = GameObject::Create("Block" + std::to_string(i));
        block->transform()->SetParent(root->transform(), false);
        // Block 0 starts one length behind the origin, so there is road under the camera too.
        // Eight blocks of 50 cover z from -50 to 350.
        block->transform()->SetLocalPosition({0, 0, (static_cast<float>(i) - 1.0f) * o.blockLength});
        DressPreviewBlock(*block, o.world, o.lanes, o.blockLength, o.seed + static_cast<uint32_t>(i));
    }

    // Centre of the leftmost lane: -7 for five lanes. The player's lane is lanes / 2 in whole
    // numbers, so five lanes put the car at x = 0 and four put it at 1.75, just right of the
    // middle.
    float laneCentre0 = -kLaneWidth * 0.5f * static_cast<float>(o.lanes - 1);
    const bool night = art::StyleForWorld(o.world).night;
    GameObject* player = GameObject::Create("PlayerCar");
    player->SetTag("Player");
    player->transform()->SetPosition({laneCentre0 + kLaneWidth * static_cast<float>(o.lanes / 2), 0, 0});
    art::VehicleParts car = art::BuildPlayerCarModel(player, 1);
    car.headlights->SetActive(night);
    art::PlayerCarEffects fx = art::BuildPlayerCarEffects(player, car);
    for (GameObject* flame : fx.rearNitro) flame->GetComponent<engine::ParticleSystem>()->Play();

    // Traffic riding along with the player (a few models, so the scene still batches into few
    // draws), and a police car with its lights on.
    static const int models[] = {0, 4, 0, 0, 4, 0, 4};
    uint32_t s = art::HashMix(o.seed + 99u);
    for (int i = 0; i < 7; ++i) {
        GameObject* other = GameObject::Create("Traffic" + std::to_string(i));
        other->transform()->SetParent(player->transform(), false);
        // The remainder keeps the lane in range even if the random value came out as exactly 1:
        // with five lanes, 5 wraps to 0. There must be at least one lane.
        int lane = static_cast<int>(art::Rand01(s) * static_cast<float>(o.lanes)) % o.lanes;
        // Traffic hangs on the player, so its place is relative: the player's x is taken off to
        // land on the lane's centre. Cars start 13 apart plus up to 6, so two in a row are never
        // closer than 7.
        float x = laneCentre0 + kLaneWidth * static_cast<float>(lane) - player->transform()->Position().x;
        other->transform()->SetLocalPosition(
            {x, 0, 14.0f + static_cast<float>(i) * 13.0f + art::RandRange(s, 0, 6)});
        art::BuildTrafficModel(other, models[i], static_cast<uint32_t>(i + 1)).headlights->SetActive(night);
    }
    GameObject* police = GameObject::Create("Police");
    police->transform()->SetParent(player->transform(), false);
    police->transform()->SetLocalPosition({-kLaneWidth, 0, 9});
    art::VehicleParts cop = art::BuildPoliceModel(police);
    cop.headlights->SetActive(night);
    cop.policeLights->GetComponent<engine::ParticleSystem>()->Play();

    if (o.world == art::kComingSoonStyle) BuildComingSoonCard();

    auto* drive = root->AddComponent<PreviewDrive>();
    drive->speed = o.playerSpeed;
    // Must be the same length the blocks were laid out with, or recycled blocks would leave gaps
    // or overlap.
    drive->blockLength = o.blockLength;
    // The preview car burns its nitro: the wind streams past the camera as in a race.
    if (GameObject* cam = CreateMainCamera()) {
        // This has to come before the lookup below, which uses the SpeedLines component without a
        // null check.
        art::BuildSpeedLines(*cam);
        auto* lines = cam->GetComponent<game::SpeedLines>();
        lines->OnNitroCameraEvent(true);
        lines->strength = 1;
    }
    return player;
}

// Moving the player carries the traffic and the police car along, since they are its children.
// With no tagged player the road stands still.
void PreviewDrive::Update() {
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player) return;
    engine::Transform* pt = player->transform();
    pt->SetPosition(pt->Position() + Vec3(0, 0, speed * engine::Time::DeltaTime()));
    float z = pt->Position().z;
    engine::Transform* root = transform();
    // The child count serves as the number of blocks, and so sets how far a block jumps.
    int n = root->ChildCount();
    for (int i = 0; i < n; ++i) {
        engine::Transform* block = root->GetChild(i);
        // A block wholly more than one block behind the car goes to the front of the road.
        if (block->LocalPosition().z + blockLength < z - blockLength)
            block->SetLocalPosition(block->LocalPosition() + Vec3(0, 0, blockLength * static_cast<float>(n)));
    }
}

}  // namespace content
