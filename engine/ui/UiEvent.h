#pragma once
// A list of callbacks (a button's onClick, a slider's onValueChanged). Listeners may be added or
// removed while the event runs: removed ones are skipped, added ones run from the next Invoke.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns a handle for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({++lastId_, std::move(fn)});
        return lastId_;
    }
    bool RemoveListener(int handle) {
        for (auto& l : listeners_)
            if (l.id == handle && l.fn) {
                l.fn = nullptr;
                dirty_ = true;
                Compact();
                return true;
            }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& l : listeners_) l.fn = nullptr;
        dirty_ = true;
        Compact();
    }
    int ListenerCount() const {
        int n = 0;
        for (const auto& l : listeners_) n += l.fn ? 1 : 0;
        return n;
    }
    void Invoke(Args... args) {
        ++depth_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n && i < listeners_.size(); ++i) {
            if (!listeners_[i].fn) continue;
            Listener fn = listeners_[i].fn;  // the listener may remove itself while it runs
            fn(args...);
        }
        --depth_;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    void Compact() {
        if (depth_ > 0 || !dirty_) return;
        std::erase_if(listeners_, [](const Entry& e) { return !e.fn; });
        dirty_ = false;
    }
    std::vector<Entry> listeners_;
    int lastId_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine::ui
