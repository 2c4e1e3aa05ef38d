#pragma once
// Sets up the outside services for a run of the game: the report's "ads" and "analytics" sections,
// and the settings file (store addresses). A settings file that cannot be used is named in the log
// as an error and the built-in addresses stay; the privacy screen then shows its own message.
#include <optional>

#include "game/services/ServiceSettings.h"

namespace game {

void RegisterServices();
// The settings read by RegisterServices (null when the file could not be used).
const std::optional<ServiceSettings>& LoadedServiceSettings();

}  // namespace game
