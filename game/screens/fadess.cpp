#include "game/screens/fadess.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/RaceControls.h"

namespace game {

int fadess::WatchedValue() const {
    return RaceControls::Get().CoinsCollected();
}

int fadess::Message(int value, char* out, size_t size) const {
    return std::snprintf(out, size, "WOW you had Collected: %d Coins so far (Keep Going)", value);
}

void fadess::Awake() {
    // The message's text changes in the middle of a race: its label has room for the longest one.
    if (label) label->ReserveText(kMessageCapacity);
}

void fadess::Begin(int value) {
    lastShown_ = Milestone(value);
    fade_ = 0.01f;
    if (label) {
        char text[kMessageCapacity];
        const int n = Message(value, text, sizeof text);
        label->SetText(std::string_view(text, static_cast<size_t>(std::clamp(n, 0, int{sizeof text} - 1))));
        label->SetColor(MessageColor());
        label->gameObject()->SetActive(true);
    }
}

void fadess::Stop() {
    fade_ = -1;
    if (!label) return;
    if (auto* rt = label->gameObject()->GetComponent<engine::ui::RectTransform>())
        rt->SetAnchoredPosition(restPosition);
    label->gameObject()->SetActive(false);
}

void fadess::Update() {
    const int value = WatchedValue();
    // A value that calls for the message shows it once; the same milestone held over several frames
    // (the odometer lingering within its ten meters, coins not moving) does not start it again.
    if (Holds(value) && Milestone(value) != lastShown_) Begin(value);
    if (fade_ < 0) return;
    fade_ += engine::Time::DeltaTime();
    const float t = fadeOutTime > 0 ? fade_ / fadeOutTime : 1;
    if (t >= 1) {
        Stop();
        return;
    }
    if (!label) return;
    engine::Color c = MessageColor();
    c.a = 1 - t;
    label->SetColor(c);
    if (auto* rt = label->gameObject()->GetComponent<engine::ui::RectTransform>())
        rt->SetAnchoredPosition({restPosition.x, restPosition.y + rise * t});
}

}  // namespace game
