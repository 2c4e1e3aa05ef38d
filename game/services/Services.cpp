/*
 * Holds the run's service settings and push service in function statics, and fills the settings
 * once RegisterServices is called. The privacy screen's text depends on that call: before it, or
 * after a failed load, the player gets the fallback line.
 */
#include "game/services/Services.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/services/Analytics.h"
#include "game/services/OrbanoAds.h"
#include "game/services/StoreLinks.h"

namespace game {

namespace {
std::optional<ServiceSettings>& Loaded() {
    static std::optional<ServiceSettings> s;
    return s;
}
}  // namespace

const std::optional<ServiceSettings>& LoadedServiceSettings() {
    return Loaded();
}

// Constructed before the handler that RegisterServices builds on it, so it is destroyed later and
// the handler's destructor can still unsubscribe.
LocalPush& GamePush() {
    static LocalPush push;
    return push;
}

std::string PrivacyTextForScreen() {
    if (!Loaded()) {
        engine::Log::Error("Services: no privacy text without the services' settings");
        return kPrivacyUnavailable;
    }
    std::string error;
    auto text = ReadPrivacyText(*Loaded(), engine::Application::ResourcesPath(), error);
    if (!text) {
        engine::Log::Errorf("Services: ", error);
        return kPrivacyUnavailable;
    }
    return *text;
}

void RegisterServices() {
    OrbanoAds::RegisterReport();
    CustomAnalytics::RegisterReport();
    // Made once, after the push service it subscribes to.
    static PushMessages push(GamePush());
    std::string error;
    // A failed load stores null here, which also drops settings from an earlier call.
    Loaded() = ServiceSettings::Load(ServiceSettings::DefaultPath(), error);
    if (!Loaded()) {
        engine::Log::Errorf("Services: ", error);
        return;
    }
    StoreLinks::Configure(*Loaded());
}

}  // namespace game
