#include "game/services/Services.h"

#include <string>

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

void RegisterServices() {
    OrbanoAds::RegisterReport();
    CustomAnalytics::RegisterReport();
    std::string error;
    Loaded() = ServiceSettings::Load(ServiceSettings::DefaultPath(), error);
    if (!Loaded()) {
        engine::Log::Errorf("Services: ", error);
        return;
    }
    StoreLinks::Configure(*Loaded());
}

}  // namespace game
