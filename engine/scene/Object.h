#pragma once
// Base of everything that lives in a scene (game objects and components), and the reference type that
// reads as null once its object has been destroyed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Shared between an object and every reference to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const std::string& Name() const;
    virtual void SetName(std::string_view name);
    int GetInstanceID() const { return instanceId_; }
    // True once the object has been destroyed (the memory may still be there until the end of frame).
    bool IsDestroyed() const { return !life_->alive; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

    // Deferred destruction: at the end of the current frame (or after `delay` seconds of game time).
    // Works on game objects (with their children) and on components.
    static void Destroy(Object* obj, float delay = 0.0f);
    // Destroys at once: callbacks run now, references read null now, memory is freed at the end of frame.
    static void DestroyImmediate(Object* obj);

protected:
    friend class Engine;
    void MarkDead() { life_->alive = false; }
    std::shared_ptr<LifeToken> life_;
    std::string name_;
    int instanceId_;
};

// A pointer that reads as null once its object is destroyed. Use it for any pointer that outlives a call.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->Life() : nullptr) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

// A live object reads as itself, a destroyed one as null (the engine's rule for comparing objects).
template <typename T>
T* Alive(T* p) {
    return (p && !p->IsDestroyed()) ? p : nullptr;
}

}  // namespace engine
