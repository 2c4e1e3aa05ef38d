/*
 * Keeps named float values and runs the handlers registered under a name when its value changes.
 * Bools, integers and triggers are stored as floats too and pass through Set, which adds unknown
 * names, counts the change and either calls Run at once or, while the animator is inactive, notes
 * the name in pending_. OnEnable then replays those names with their current values.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Animator::Param* Animator::Find(std::string_view name) {
    for (Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}
const Animator::Param* Animator::Find(std::string_view name) const {
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

void Animator::Set(std::string_view name, float value, bool always) {
    Param* p = Find(name);
    if (!p) {
        params_.push_back(Param{std::string(name), 0});
        p = &params_.back();
        always = always || value != 0;
    }
    // A name first set to 0 is registered but counts as no change; a trigger passes always, so
    // setting it twice while active runs its handlers twice.
    if (!always && p->value == value) return;
    p->value = value;
    ++changes_;
    if (!IsActiveAndEnabled()) {
        if (std::find(pending_.begin(), pending_.end(), name) == pending_.end()) pending_.emplace_back(name);
        return;
    }
    Run(p->name, value);
}

void Animator::Run(const std::string& name, float value) {
    // Copy: a handler may register or remove handlers.
    std::vector<Handler> run;
    // name may refer into params_, which a handler can reallocate by setting a new parameter, so
    // it is read only here, before the first handler runs.
    for (const Handler& h : handlers_)
        if (h.name == name) run.push_back(h);
    for (Handler& h : run) h.fn(value);
}

void Animator::OnEnable() {
    std::vector<std::string> names;
    // Emptied first, so a change made by a handler that turns the animator off again is queued for
    // the next time.
    names.swap(pending_);
    for (const std::string& n : names)
        if (const Param* p = Find(n)) Run(n, p->value);
}

void Animator::SetBool(std::string_view name, bool value) {
    Set(name, value ? 1.0f : 0.0f, false);
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->value != 0;
}
void Animator::SetFloat(std::string_view name, float value) {
    Set(name, value, false);
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name);
    return p ? p->value : 0;
}
void Animator::SetInteger(std::string_view name, int value) {
    Set(name, static_cast<float>(value), false);
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Find(name);
    // Rounds halves away from zero: 2.5 reads as 3.
    return p ? static_cast<int>(std::lround(p->value)) : 0;
}
void Animator::SetTrigger(std::string_view name) {
    Set(name, 1, true);
}
bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

int Animator::OnBool(std::string_view name, std::function<void(bool)> handler) {
    handlers_.push_back(
        Handler{++lastId_, std::string(name), [h = std::move(handler)](float v) { h(v != 0); }});
    return lastId_;
}
int Animator::OnFloat(std::string_view name, std::function<void(float)> handler) {
    handlers_.push_back(Handler{++lastId_, std::string(name), std::move(handler)});
    return lastId_;
}
int Animator::OnTrigger(std::string_view name, std::function<void()> handler) {
    handlers_.push_back(Handler{++lastId_, std::string(name), [h = std::move(handler)](float) { h(); }});
    return lastId_;
}
void Animator::RemoveHandler(int handle) {
    std::erase_if(handlers_, [handle](const Handler& h) { return h.id == handle; });
}

}  // namespace engine::ui
