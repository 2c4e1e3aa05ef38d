#pragma once
// A button: its onClick listeners run when a press is released over it while it can be used.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button final : public Selectable, public IPointerClickHandler {
public:
    UiEvent<>& OnClick() { return onClick_; }
    // Runs the listeners as a click would (when the button can be used). Returns whether it did.
    bool Press();

    void OnPointerClick(PointerEventData& e) override;
    bool Submit() override { return Press(); }
    int64_t ClickCount() const { return clicks_; }

private:
    UiEvent<> onClick_;
    int64_t clicks_ = 0;
};

}  // namespace engine::ui
