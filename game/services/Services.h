#pragma once
// Sets up the outside services for a run of the game: the report's "ads" and "analytics" sections,
// and the settings file (store addresses). A settings file that cannot be used is named in the log
// as an error and the built-in addresses stay; the privacy screen then shows its own message.
// The game's push handler lives from here to the end of the program, on the local push service
// (`GamePush()`, whose Inject() is the way to hand the running game a message).
#include <optional>
#include <string>

#include "game/services/PushMessages.h"

#include "game/services/ServiceSettings.h"

namespace game {

void RegisterServices();
// The settings read by RegisterServices (null when the file could not be used).
const std::optional<ServiceSettings>& LoadedServiceSettings();
LocalPush& GamePush();
// What the privacy screen shows: the deciphered text, or, when it cannot be had, a short line for
// the player (the reason goes to the log as an error).
std::string PrivacyTextForScreen();
inline constexpr const char* kPrivacyUnavailable = "The privacy text could not be read.";

}  // namespace game
