/*
 * Exercises a doubly linked list whose links live in the elements themselves, here components on
 * game objects. The tests follow the head, the tail, the count and the neighbour links through
 * removals, and check what the list reports once an element has been destroyed without being
 * removed.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/core/ListG.h"
#include "support/EngineFixture.h"

namespace {

// The node base supplies the previous and next links, so an element needs no separate list cell.
class Node : public engine::Behaviour, public game::ListNodeG<Node> {};

class ListGTest : public testsupport::EngineTest {
protected:
    Node* Make(const char* name) { return engine::GameObject::Create(name)->AddComponent<Node>(); }
    std::vector<Node*> Items(const game::ListG<Node>& l) {
        std::vector<Node*> v;
        l.CopyTo(v);
        return v;
    }
};

TEST_F(ListGTest, RemovesHeadTailAndMiddleAndKeepsTheLinks) {
    game::ListG<Node> list;
    Node *a = Make("a"), *b = Make("b"), *c = Make("c"), *d = Make("d");
    for (Node* n : {a, b, c, d}) list.Add(n);
    EXPECT_EQ(list.Count(), 4);
    // A middle element goes first, so c must be linked back to a. The later removals take the
    // head, then the tail, then the sole element left, which must clear both ends.
    EXPECT_TRUE(list.Remove(b));
    EXPECT_EQ(Items(list), (std::vector<Node*>{a, c, d}));
    EXPECT_EQ(c->previous.get(), a);
    EXPECT_TRUE(list.Remove(a));
    EXPECT_EQ(list.Head(), c);
    EXPECT_EQ(c->previous.get(), nullptr);
    EXPECT_TRUE(list.Remove(d));
    EXPECT_EQ(list.Tail(), c);
    EXPECT_EQ(c->next.get(), nullptr);
    EXPECT_TRUE(list.Remove(c));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
}

TEST_F(ListGTest, RemovingAnElementOfNoListChangesNothing) {
    game::ListG<Node> list;
    Node *a = Make("a"), *b = Make("b"), *stray = Make("stray");
    list.Add(a);
    list.Add(b);
    // The stray has no neighbours, just like the sole element of a list, so missing links alone
    // must not make Remove take it for a member.
    EXPECT_FALSE(list.Remove(stray));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(Items(list), (std::vector<Node*>{a, b}));
    EXPECT_FALSE(list.Contains(stray));
}

TEST_F(ListGTest, ADestroyedElementReadsAsNone) {
    game::ListG<Node> list;
    Node *a = Make("a"), *b = Make("b");
    list.Add(a);
    list.Add(b);
    engine::Object::DestroyImmediate(b->gameObject());
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(a->next.get(), nullptr);
    // The destroyed element is still passed by its old pointer, and Remove must refuse it.
    EXPECT_FALSE(list.Remove(b));
    int visited = 0;
    list.ForEach([&](Node*) { ++visited; });
    EXPECT_EQ(visited, 1);
}

}  // namespace
