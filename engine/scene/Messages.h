#pragma once
// Named messages: a component type declares, once per type, a table from message name to member
// function (with at most one typed argument). SendMessage reaches every component of one object that
// handles the name; BroadcastMessage the object and every object below it, in hierarchy order.
// Names are interned; sending allocates nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"

namespace engine {

class Component;
class GameObject;

enum class SendMessageOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

// An interned message name.
class MessageId {
public:
    MessageId() = default;
    MessageId(const char* name);  // interns; implicit so that call sites can pass string literals
    MessageId(std::string_view name);
    MessageId(const std::string& name) : MessageId(std::string_view(name)) {}
    uint32_t Value() const { return id_; }
    const std::string& Name() const;
    bool operator==(const MessageId&) const = default;

private:
    uint32_t id_ = 0;  // 0 is the empty name
};

// The one optional argument of a message, type-erased without allocation.
class MessageArg {
public:
    enum class Kind { None, Bool, Int, Float, String, Vector3, Object, Value };

    MessageArg() = default;
    MessageArg(bool v) : kind_(Kind::Bool), i_(v ? 1 : 0) {}
    MessageArg(int v) : kind_(Kind::Int), i_(v) {}
    MessageArg(float v) : kind_(Kind::Float), f_(v) {}
    MessageArg(double v) : kind_(Kind::Float), f_(static_cast<float>(v)) {}
    MessageArg(const char* s) : kind_(Kind::String), s_(s) {}
    MessageArg(std::string_view s) : kind_(Kind::String), s_(s) {}
    MessageArg(const std::string& s) : kind_(Kind::String), s_(s) {}
    MessageArg(Vec3 v) : kind_(Kind::Vector3), v_(v) {}
    MessageArg(Object* o) : kind_(Kind::Object), obj_(o) {}
    // Any other value (a record such as a shake request) travels by pointer for the call's duration.
    template <typename T>
    static MessageArg Of(const T& value) {
        MessageArg a;
        if constexpr (std::is_base_of_v<Object, T>) {
            a.kind_ = Kind::Object;
            a.obj_ = const_cast<T*>(&value);
        } else {
            a.kind_ = Kind::Value;
            a.ptr_ = &value;
            a.type_ = &typeid(T);
        }
        return a;
    }

    Kind GetKind() const { return kind_; }
    bool IsNone() const { return kind_ == Kind::None; }

    // Conversion to a handler's parameter type; `ok` is cleared when the argument does not fit.
    template <typename P>
    decltype(auto) As(bool& ok) const;

private:
    Kind kind_ = Kind::None;
    union {
        int i_;
        float f_;
    };
    std::string_view s_;
    Vec3 v_;
    Object* obj_ = nullptr;
    const void* ptr_ = nullptr;
    const std::type_info* type_ = nullptr;
};

template <typename P>
decltype(auto) MessageArg::As(bool& ok) const {
    using D = std::remove_cvref_t<P>;
    if constexpr (std::is_same_v<D, MessageArg>) {
        return static_cast<const MessageArg&>(*this);
    } else if constexpr (std::is_same_v<D, bool>) {
        ok = kind_ == Kind::Bool || kind_ == Kind::Int;
        return i_ != 0 && ok;
    } else if constexpr (std::is_integral_v<D>) {
        ok = kind_ == Kind::Int || kind_ == Kind::Bool;
        return static_cast<D>(ok ? i_ : 0);
    } else if constexpr (std::is_floating_point_v<D>) {
        ok = kind_ == Kind::Float || kind_ == Kind::Int;
        return static_cast<D>(kind_ == Kind::Float ? f_ : (ok ? static_cast<float>(i_) : 0.0f));
    } else if constexpr (std::is_enum_v<D>) {
        ok = kind_ == Kind::Int;
        return static_cast<D>(ok ? i_ : 0);
    } else if constexpr (std::is_same_v<D, std::string_view> || std::is_same_v<D, std::string>) {
        ok = kind_ == Kind::String;
        return D(s_);
    } else if constexpr (std::is_same_v<D, Vec3>) {
        ok = kind_ == Kind::Vector3;
        return v_;
    } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>) {
        ok = kind_ == Kind::Object || kind_ == Kind::None;
        D r = ok ? dynamic_cast<D>(obj_) : nullptr;
        if (obj_ && !r) ok = false;
        return r;
    } else {
        // A record passed with MessageArg::Of: handlers take it by const reference.
        ok = kind_ == Kind::Value && *type_ == typeid(D);
        static const D empty{};
        return ok ? *static_cast<const D*>(ptr_) : empty;
    }
}

// The per-type table from message name to handler.
class MessageTable {
public:
    using Thunk = std::function<void(Component*, const MessageArg&)>;
    struct Entry {
        uint32_t id;
        Thunk call;
    };

    MessageTable() = default;
    explicit MessageTable(const MessageTable* parent) : parent_(parent) {}

    // The handler for `id` in this table or its ancestors' (a derived type's handler wins).
    const Entry* Find(uint32_t id) const {
        for (const MessageTable* t = this; t; t = t->parent_) {
            for (const Entry& e : t->entries_)
                if (e.id == id) return &e;
        }
        return nullptr;
    }
    void Add(uint32_t id, Thunk fn);

private:
    const MessageTable* parent_ = nullptr;
    std::vector<Entry> entries_;
};

// Used inside LS_DEFINE_MESSAGES to bind names to member functions of C.
template <typename C>
class MessageTableBuilder {
public:
    explicit MessageTableBuilder(MessageTable& t) : table_(t) {}

    void On(MessageId name, void (C::*fn)()) {
        table_.Add(name.Value(), [fn](Component* c, const MessageArg&) { (static_cast<C*>(c)->*fn)(); });
    }
    template <typename P>
    void On(MessageId name, void (C::*fn)(P)) {
        uint32_t id = name.Value();
        table_.Add(id, [fn, id](Component* c, const MessageArg& a) {
            bool ok = true;
            decltype(auto) v = a.template As<P>(ok);
            if (!ok) {
                ReportBadArgument(id);
                return;
            }
            (static_cast<C*>(c)->*fn)(v);
        });
    }

private:
    static void ReportBadArgument(uint32_t id);
    MessageTable& table_;
};

void ReportBadMessageArgument(uint32_t id);
template <typename C>
void MessageTableBuilder<C>::ReportBadArgument(uint32_t id) {
    ReportBadMessageArgument(id);
}

// Sends `name` to every component of `target` that handles it (only while the object is active).
// Returns the number of components that received it.
int SendMessage(GameObject* target, MessageId name, const MessageArg& arg = {},
                SendMessageOptions options = SendMessageOptions::RequireReceiver);
// Sends `name` to `target` and every active object below it, depth first in child order.
int BroadcastMessage(GameObject* target, MessageId name, const MessageArg& arg = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);

}  // namespace engine

// Declares the message table of a component class (inside the class body).
#define LS_DECLARE_MESSAGES(Class)                                         \
public:                                                                    \
    static const ::engine::MessageTable& StaticMessageTable();             \
    const ::engine::MessageTable* Messages() const override {              \
        return &StaticMessageTable();                                      \
    }                                                                      \
                                                                           \
private:                                                                   \
    static void RegisterMessages(::engine::MessageTableBuilder<Class>& t); \
                                                                           \
public:

// Defines it (in the source file), followed by a block of t.On("Name", &Class::Handler) lines.
#define LS_DEFINE_MESSAGES(Class, Base)                             \
    const ::engine::MessageTable& Class::StaticMessageTable() {     \
        static const ::engine::MessageTable table = [] {            \
            ::engine::MessageTable tb(&Base::StaticMessageTable()); \
            ::engine::MessageTableBuilder<Class> b(tb);             \
            RegisterMessages(b);                                    \
            return tb;                                              \
        }();                                                        \
        return table;                                               \
    }                                                               \
    void Class::RegisterMessages([[maybe_unused]] ::engine::MessageTableBuilder<Class>& t)
