/*
 * Builds store addresses as text from the shared static settings and records the star rating.
 * Configure replaces the default settings, so addresses built before it use the defaults. Names
 * are percent-encoded on their way into an address.
 */
#include "game/services/StoreLinks.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "game/services/ServiceSettings.h"

namespace game {

std::string UrlEncode(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' ||
            u == '_' || u == '.' || u == '~') {
            out += ch;
        } else {
            // Room for '%', two hex digits and the closing null.
            char buf[4];
            // Works byte by byte: "a b" becomes "a%20b", and a two-byte UTF-8 letter becomes two
            // such groups.
            std::snprintf(buf, sizeof buf, "%%%02X", u);
            out += buf;
        }
    }
    return out;
}

void StoreLinks::Configure(const ServiceSettings& from) {
    settings.PACKAGE_NAME = from.PACKAGE_NAME;
    settings.MORE_APPS_DN = from.MORE_APPS_DN;
    settings.EMAIL_ID = from.EMAIL_ID;
}

std::string StoreLinks::RateAddress() {
    return "https://play.google.com/store/apps/details?id=" + UrlEncode(settings.PACKAGE_NAME);
}

std::string StoreLinks::MoreApps() {
    std::string address = "https://play.google.com/store/search?q=pub:" + UrlEncode(settings.MORE_APPS_DN);
    engine::Log::Infof("Store: more apps at ", address);
    return address;
}

void StoreLinks::RateUs() {
    // An installed panel takes over the request, and the address is then not logged.
    if (showRatePanel) {
        showRatePanel();
        return;
    }
    engine::Log::Infof("Store: rate panel not available; the game's page is ", RateAddress());
}

bool StoreLinks::Rate(int stars) {
    // A refused rating leaves `lastRating` as it was.
    if (stars < 1 || stars > 5) {
        engine::Log::Warningf("Store: a rating of ", stars, " stars is outside 1-5 and was not kept");
        return false;
    }
    lastRating = stars;
    engine::Log::Infof("Store: rated ", stars, " stars");
    return true;
}

}  // namespace game
