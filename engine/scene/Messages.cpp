/*
 * Interns message names as integer ids and delivers messages by id. Constructing a MessageId goes
 * through Intern, which both SendMessage and BroadcastMessage rely on when they match its value
 * against the component tables. Both end in DeliverTo, which walks one object's components; a
 * broadcast repeats that down the hierarchy. The returned count also decides whether a missing
 * receiver is logged.
 */
#include "engine/scene/Messages.h"

#include <deque>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {
// The transparent hash, paired with std::equal_to<>, lets find() take a string_view without
// building a temporary std::string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// An id is an index into names, so entries must never be removed or reordered. The deque keeps
// references returned by MessageId::Name() valid as more names are added. Both containers start
// with the empty string at 0, matching a default MessageId.
struct NameRegistry {
    std::deque<std::string> names{std::string()};
    std::unordered_map<std::string, uint32_t, StringHash, std::equal_to<>> ids{{std::string(), 0u}};
};
NameRegistry& Names() {
    static NameRegistry r;
    return r;
}
uint32_t Intern(std::string_view s) {
    NameRegistry& r = Names();
    auto it = r.ids.find(s);
    if (it != r.ids.end()) return it->second;
    uint32_t id = static_cast<uint32_t>(r.names.size());
    r.names.emplace_back(s);
    r.ids.emplace(r.names.back(), id);
    return id;
}

int DeliverTo(GameObject* go, uint32_t id, const MessageArg& arg) {
    int n = 0;
    const auto& comps = go->Components();
    // Indexing and rereading size() tolerates a handler that adds components during delivery; a
    // range-for would hold iterators that growth can invalidate.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed()) continue;
        const MessageTable* t = c->Messages();
        if (!t) continue;
        if (const MessageTable::Entry* e = t->Find(id)) {
            e->call(c, arg);
            // Counts the handler even when its thunk rejected the argument and only logged the
            // mismatch.
            ++n;
        }
    }
    return n;
}

int BroadcastRec(GameObject* go, uint32_t id, const MessageArg& arg) {
    // Returning here prunes the whole subtree, not just this object.
    if (go->IsDestroyed() || !go->ActiveInHierarchy()) return 0;
    int n = DeliverTo(go, id, arg);
    Transform* t = go->transform();
    for (size_t i = 0; i < t->Children().size(); ++i)
        n += BroadcastRec(t->Children()[i]->gameObject(), id, arg);
    return n;
}
}  // namespace

MessageId::MessageId(const char* name) : id_(Intern(name ? std::string_view(name) : std::string_view())) {}
MessageId::MessageId(std::string_view name) : id_(Intern(name)) {}
const std::string& MessageId::Name() const {
    return Names().names[id_];
}

void MessageTable::Add(uint32_t id, Thunk fn) {
    // Replacing an existing entry keeps one handler per id in this table. Parent tables are
    // untouched; Find simply reaches this one first.
    for (Entry& e : entries_) {
        if (e.id == id) {
            e.call = std::move(fn);
            return;
        }
    }
    entries_.push_back({id, std::move(fn)});
}

void ReportBadMessageArgument(uint32_t id) {
    Log::Errorf("Message ", Names().names[id], ": the argument does not match the receiver's parameter type");
}

int SendMessage(GameObject* target, MessageId name, const MessageArg& arg, SendMessageOptions options) {
    int n = 0;
    if (Alive(target) && target->ActiveInHierarchy()) n = DeliverTo(target, name.Value(), arg);
    // Zero also covers a null, destroyed or inactive target, so those log the same error.
    if (n == 0 && options == SendMessageOptions::RequireReceiver)
        Log::Errorf("SendMessage ", name.Name(), " has no receiver!");
    return n;
}

int BroadcastMessage(GameObject* target, MessageId name, const MessageArg& arg, SendMessageOptions options) {
    int n = Alive(target) ? BroadcastRec(target, name.Value(), arg) : 0;
    if (n == 0 && options == SendMessageOptions::RequireReceiver)
        Log::Errorf("BroadcastMessage ", name.Name(), " has no receiver!");
    return n;
}

}  // namespace engine
