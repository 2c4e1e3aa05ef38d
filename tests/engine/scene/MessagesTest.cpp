/*
 * Exercises sending messages by name to components: who receives them, in what order, with which
 * argument types, and what is logged when nobody can take them. The receivers append a line to one
 * shared list, and the tests compare that list with the expected calls, so a test that reads it
 * clears it first. Handlers are found through the tables registered below, where a derived class
 * builds on the table of its base.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

std::vector<std::string> g_calls;

struct ShakeRequest {
    float duration = 0;
    float noise = 0;
};

class Receiver : public engine::Behaviour {
    LS_DECLARE_MESSAGES(Receiver)
public:
    std::string id;
    void OnPing() { g_calls.push_back(id + ":OnPing"); }
    // Tenths as a whole number keep the expected strings short: 1.5 is logged as 15, where
    // std::to_string on the float would give 1.500000.
    void OnFloat(float v) { g_calls.push_back(id + ":OnFloat:" + std::to_string(static_cast<int>(v * 10))); }
    void OnShake(const ShakeRequest& r) {
        g_calls.push_back(id + ":OnShake:" + std::to_string(static_cast<int>(r.duration * 10)));
    }
    void OnTarget(engine::GameObject* go) {
        // A null object is a legal argument here and is logged as "null" rather than dereferenced.
        g_calls.push_back(id + ":OnTarget:" + (go ? go->Name() : "null"));
    }
};
LS_DEFINE_MESSAGES(Receiver, engine::Behaviour) {
    t.On("OnPing", &Receiver::OnPing);
    t.On("OnFloat", &Receiver::OnFloat);
    t.On("OnShake", &Receiver::OnShake);
    t.On("OnTarget", &Receiver::OnTarget);
}

// Inherits its parent's handlers and overrides one.
class DerivedReceiver : public Receiver {
    LS_DECLARE_MESSAGES(DerivedReceiver)
public:
    void OnPingDerived() { g_calls.push_back(id + ":Derived"); }
};
// The override works by message name, not by C++ virtual dispatch: "OnPing" is bound to a
// differently named method, and names not listed here still resolve through Receiver's table.
LS_DEFINE_MESSAGES(DerivedReceiver, Receiver) {
    t.On("OnPing", &DerivedReceiver::OnPingDerived);
}

// Has no message table, so it adds nothing to the count a send returns.
class Deaf : public engine::Behaviour {};

using Messages = testsupport::EngineTest;

engine::GameObject* MakeWith(const std::string& name, const std::string& id,
                             engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create(name);
    // Parenting comes before the component is added, and siblings keep the order of these calls,
    // which the broadcast test relies on.
    if (parent) go->transform()->SetParent(parent->transform());
    go->AddComponent<Receiver>()->id = id;
    return go;
}

TEST_F(Messages, SendReachesEveryHandlingComponentOfOneObjectInOrder) {
    g_calls.clear();
    auto* go = MakeWith("a", "first");
    go->AddComponent<Deaf>();
    go->AddComponent<Receiver>()->id = "second";
    auto* child = MakeWith("child", "child", go);
    (void)child;
    // The return value counts the components that handled the message. Deaf sits between the two
    // receivers and is passed over, and the child is left out because a send stays on one object.
    EXPECT_EQ(go->SendMessage("OnPing"), 2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:OnPing", "second:OnPing"}));
}

TEST_F(Messages, BroadcastGoesDepthFirstInChildOrderAndSkipsInactive) {
    g_calls.clear();
    auto* root = MakeWith("root", "root");
    auto* a = MakeWith("a", "a", root);
    MakeWith("a1", "a1", a);
    auto* b = MakeWith("b", "b", root);
    MakeWith("b1", "b1", b)->SetActive(false);
    MakeWith("c", "c", root);
    // Six objects have a receiver, but b1 is inactive, so five answer. a1 comes before b because a
    // subtree is finished before the next sibling starts.
    EXPECT_EQ(root->BroadcastMessage("OnFloat", 1.5f), 5);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root:OnFloat:15", "a:OnFloat:15", "a1:OnFloat:15",
                                                 "b:OnFloat:15", "c:OnFloat:15"}));
}

TEST_F(Messages, ReceiverOptions) {
    auto* go = engine::GameObject::Create("deaf");
    go->AddComponent<Deaf>();
    struct Case {
        engine::SendMessageOptions options;
        bool broadcast;
        int errors;
    } cases[] = {
        {engine::SendMessageOptions::RequireReceiver, false, 1},
        {engine::SendMessageOptions::DontRequireReceiver, false, 0},
        {engine::SendMessageOptions::RequireReceiver, true, 1},
        {engine::SendMessageOptions::DontRequireReceiver, true, 0},
    };
    for (const Case& c : cases) {
        // A fresh capture per case keeps the errors of one case out of the count of the next.
        engine::LogCapture log;
        int n = c.broadcast ? go->BroadcastMessage("OnNobodyHears", {}, c.options)
                            : go->SendMessage("OnNobodyHears", {}, c.options);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors) << "broadcast=" << c.broadcast;
        if (c.errors) {
            EXPECT_TRUE(log.Contains("OnNobodyHears has no receiver!"));
        }
    }
}

TEST_F(Messages, TypedArgumentsAndMismatches) {
    g_calls.clear();
    auto* go = MakeWith("a", "r");
    auto* other = engine::GameObject::Create("Other");
    ShakeRequest shake{0.3f, 0.4f};
    // A struct has to be wrapped explicitly, while the object pointer and the int below convert by
    // themselves. The handler logs the duration 0.3 as 3.
    go->SendMessage("OnShake", engine::MessageArg::Of(shake));
    go->SendMessage("OnTarget", other);
    go->SendMessage("OnFloat", 2);  // an int converts to a float parameter
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r:OnShake:3", "r:OnTarget:Other", "r:OnFloat:20"}));
    engine::LogCapture log;
    // A string can't become a float, so the handler isn't called: one error is logged and the list
    // stays at three entries.
    go->SendMessage("OnFloat", "not a number");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("OnFloat"));
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(Messages, DerivedHandlerWinsAndBaseHandlersRemain) {
    g_calls.clear();
    auto* go = engine::GameObject::Create("d");
    go->AddComponent<DerivedReceiver>()->id = "d";
    go->SendMessage("OnPing");
    go->SendMessage("OnFloat", 1.0f);
    // Only the derived handler ran for OnPing; the base one isn't called as well.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"d:Derived", "d:OnFloat:10"}));
}

TEST_F(Messages, DisabledComponentsStillReceiveButInactiveObjectsDoNot) {
    g_calls.clear();
    auto* go = MakeWith("a", "r");
    go->GetComponent<Receiver>()->SetEnabled(false);
    EXPECT_EQ(go->SendMessage("OnPing"), 1);
    go->SetActive(false);
    // With no receiver required, the inactive object gives 0, and the list keeps only the entry
    // from the send made while the component was disabled.
    EXPECT_EQ(go->SendMessage("OnPing", {}, engine::SendMessageOptions::DontRequireReceiver), 0);
    EXPECT_EQ(g_calls.size(), 1u);
}

}  // namespace
