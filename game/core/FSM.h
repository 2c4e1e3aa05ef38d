#pragma once
// A small state machine: states by key, each with enter, exec and exit callbacks that receive the owner
// and the current total time of the machine's time source (the master clock by default, so timed state
// work freezes while the game is paused).
//
// The owner handed to callbacks is the machine itself when Owner derives from FSM::Object (the usual
// case), otherwise the object given with SetOwner.
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

#include "game/core/TimeManager.h"
#include "game/core/TimeSource.h"

namespace game::FSM {

template <typename Owner, typename Key>
struct State {
    using Function = std::function<void(Owner&, float)>;
    Key key{};
    Function onEnter;
    Function onExec;
    Function onExit;
};

template <typename Owner, typename Key>
class Object {
public:
    using Function = std::function<void(Owner&, float)>;
    using StateRecord = FSM::State<Owner, Key>;

    // Runs on the time manager's master source as it is now.
    Object() {
        if (TimeManager* tm = TimeManager::Instance()) timeSource = tm->MasterSource();
    }
    explicit Object(std::shared_ptr<Korvex::TimeSource> source) : timeSource(std::move(source)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void AddState(Key key, Function onEnter, Function onExec, Function onExit) {
        StateRecord s;
        s.key = key;
        s.onEnter = std::move(onEnter);
        s.onExec = std::move(onExec);
        s.onExit = std::move(onExit);
        states[key] = std::move(s);
    }

    // The current and previous keys; read them only while HasState() / HasPrevState().
    Key State() const { return state ? state->key : Key{}; }
    Key PrevState() const { return prevState ? prevState->key : Key{}; }
    bool HasState() const { return state != nullptr; }
    bool HasPrevState() const { return prevState != nullptr; }

    // Leaves the current state (its exit runs) and enters `key` (its enter runs). An unknown key leaves
    // the machine idle until the next change. Setting the current key runs its exit and enter again.
    void SetState(Key key) {
        prevState = state;
        if (state && state->onExit) state->onExit(OwnerRef(), Now());
        auto it = states.find(key);
        if (it == states.end()) {
            state = nullptr;
            return;
        }
        state = &it->second;
        if (state->onEnter) state->onEnter(OwnerRef(), Now());
    }

    const std::shared_ptr<Korvex::TimeSource>& TimeSource() const { return timeSource; }
    void SetTimeSource(std::shared_ptr<Korvex::TimeSource> source) { timeSource = std::move(source); }

    // Runs the current state's exec, if there is a current state.
    void Update() {
        if (state && state->onExec) state->onExec(OwnerRef(), Now());
    }

    void SetOwner(Owner* o) { owner = o; }

protected:
    float Now() const { return timeSource ? timeSource->TotalTime() : 0.0f; }
    Owner& OwnerRef() {
        if constexpr (std::is_base_of_v<Object, Owner>)
            return static_cast<Owner&>(*this);
        else
            return *owner;
    }

    std::shared_ptr<Korvex::TimeSource> timeSource;
    std::map<Key, StateRecord> states;
    StateRecord* state = nullptr;
    StateRecord* prevState = nullptr;
    Owner* owner = nullptr;
};

}  // namespace game::FSM
