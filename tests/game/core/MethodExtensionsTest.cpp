/*
 * Checks two scene helpers: one switches a whole tree of objects on or off, the other fetches a
 * component and adds it only if absent. Both are called as free functions and through
 * MethodExtensions, and the two forms must behave alike.
 */
#include "game/core/MethodExtensions.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

class Marker : public engine::Behaviour {};

using MethodExtensionsTest = testsupport::EngineTest;

TEST_F(MethodExtensionsTest, SetActiveRecursivelySetsEveryOwnFlag) {
    auto* root = engine::GameObject::Create("root");
    auto* child = engine::GameObject::Create("child");
    auto* grandChild = engine::GameObject::Create("grandChild");
    child->transform()->SetParent(root->transform());
    grandChild->transform()->SetParent(child->transform());
    // Switched off on its own, so activating only the root would leave it off; the recursive call
    // has to set its own flag.
    grandChild->SetActive(false);

    game::SetActiveRecursivelyL(root, false);
    for (auto* go : {root, child, grandChild}) EXPECT_FALSE(go->ActiveSelf()) << go->Name();
    game::MethodExtensions::SetActiveRecursivelyL(root, true);
    for (auto* go : {root, child, grandChild}) {
        EXPECT_TRUE(go->ActiveSelf()) << go->Name();
        EXPECT_TRUE(go->ActiveInHierarchy()) << go->Name();
    }
    // A null root must be accepted; the test passes by returning from the call.
    game::SetActiveRecursivelyL(nullptr, true);
}

TEST_F(MethodExtensionsTest, GetOrAddComponentAddsOnlyWhenMissing) {
    auto* go = engine::GameObject::Create("car");
    engine::Component* anchor = go->transform();
    Marker* added = game::GetOrAddComponent<Marker>(anchor);
    ASSERT_NE(added, nullptr);
    // The second request must return the same pointer, and the count of one below rules out a
    // duplicate.
    EXPECT_EQ(game::MethodExtensions::GetOrAddComponent<Marker>(anchor), added);
    EXPECT_EQ(go->GetComponents<Marker>().size(), 1u);
}

}  // namespace
