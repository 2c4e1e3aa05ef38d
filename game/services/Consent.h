#pragma once
// The player's consent, as the consent screen's tick box shows it when OK is pressed. Stored in the
// profile store: "ConsentAd" (1 = personalised adverts accepted), "ConsentValue" (1 = analytics may
// be written; the analytics service reads it), and "ConsentAsked" (1 once the screen was answered,
// so it is shown on the first launch only, whichever way the player answered).
#include <string_view>

namespace engine {
class KeyValueStore;
}

namespace game {

class Consent {
public:
    static constexpr std::string_view kAdKey = "ConsentAd";
    static constexpr std::string_view kValueKey = "ConsentValue";
    static constexpr std::string_view kAskedKey = "ConsentAsked";

    // OK on the consent screen: stores exactly what the tick box shows, and saves.
    static void Answer(engine::KeyValueStore& store, bool ticked);
    // The menu's withdraw: consent off, and saved.
    static void Withdraw(engine::KeyValueStore& store);
    // Whether the consent screen still has to be shown.
    static bool NeedsAsking(const engine::KeyValueStore& store);
    static bool AdsPersonalised(const engine::KeyValueStore& store);
    static bool AnalyticsAllowed(const engine::KeyValueStore& store);
};

}  // namespace game
