#pragma once
// Named parameters (bools, triggers, numbers) that screens set to play their animations; the
// animations themselves are handlers registered by whoever builds the screen (a tween that slides a
// panel in when "Show" turns true, say). A handler runs when its parameter changes (triggers: every
// time they are set).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine::ui {

class Animator final : public Component {
public:
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Returns a handle for RemoveHandler.
    int OnBool(std::string_view name, std::function<void(bool)> handler);
    int OnFloat(std::string_view name, std::function<void(float)> handler);
    int OnTrigger(std::string_view name, std::function<void()> handler);
    void RemoveHandler(int handle);

    // Handlers run only while the animator is enabled and its object active (values are kept anyway);
    // what changed meanwhile reaches them, once, with the value it has then, when the animator comes
    // back (a page set up while hidden shows the right look when it opens).
    int64_t ChangesSeen() const { return changes_; }

    void OnEnable() override;

private:
    struct Param {
        std::string name;
        float value = 0;
    };
    struct Handler {
        int id;
        std::string name;
        std::function<void(float)> fn;
    };
    Param* Find(std::string_view name);
    const Param* Find(std::string_view name) const;
    void Set(std::string_view name, float value, bool always);
    void Run(const std::string& name, float value);

    std::vector<Param> params_;
    std::vector<Handler> handlers_;
    std::vector<std::string> pending_;  // changed while not running
    int lastId_ = 0;
    int64_t changes_ = 0;
};

}  // namespace engine::ui
