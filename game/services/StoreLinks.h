#pragma once
// The store links of the menus. Rating opens the game's own star panel (the pages install
// `showRatePanel`; with none installed the request is logged). More apps has no store to open on
// this build: it gives the maker's page address as text for the menu to show. Nothing here opens a
// browser or runs a command.
#include <functional>
#include <string>
#include <string_view>

namespace game {

struct StoreSettings {
    // The application identifier and the maker's name in the store.
    std::string PACKAGE_NAME = "com.laneshift.game";
    std::string MORE_APPS_DN = "Laneshift Games";
    std::string EMAIL_ID = "support@laneshift.example";
};

struct ServiceSettings;

class StoreLinks {
public:
    // Takes the addresses from the services' settings file.
    static void Configure(const ServiceSettings& from);
    static inline StoreSettings settings;
    // Shows the star panel; set by the pages.
    static inline std::function<void()> showRatePanel;
    // The star the player gave on the panel (1-5), kept for the report of the run.
    static inline int lastRating = 0;

    static void RateUs();
    // The address of the maker's other apps, as text.
    static std::string MoreApps();
    // The address of the game's own page, as text.
    static std::string RateAddress();
    // Records the panel's answer; stars outside 1-5 are refused with a warning.
    static bool Rate(int stars);
};

// `text` with everything but unreserved URL characters percent-encoded.
std::string UrlEncode(std::string_view text);

}  // namespace game
