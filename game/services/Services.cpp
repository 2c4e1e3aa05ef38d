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

LocalPush& GamePush() {
    static LocalPush push;
    return push;
}

std::string JoinWrappedLines(std::string_view text) {
    // The file is wrapped for editors; the screen wraps it again at its own width. A line break inside
    // a paragraph becomes a space, a blank line stays a paragraph break.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') continue;
        if (c != '\n') {
            out += c;
            continue;
        }
        const bool blankBefore = out.empty() || out.back() == '\n';
        size_t next = i + 1;
        if (next < text.size() && text[next] == '\r') ++next;
        const bool blankAfter = next >= text.size() || text[next] == '\n';
        if (blankBefore || blankAfter)
            out += '\n';
        else if (out.back() != ' ')
            out += ' ';
    }
    return out;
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
    return JoinWrappedLines(*text);
}

void RegisterServices() {
    OrbanoAds::RegisterReport();
    CustomAnalytics::RegisterReport();
    // Made once, after the push service it subscribes to.
    static PushMessages push(GamePush());
    std::string error;
    Loaded() = ServiceSettings::Load(ServiceSettings::DefaultPath(), error);
    if (!Loaded()) {
        engine::Log::Errorf("Services: ", error);
        return;
    }
    StoreLinks::Configure(*Loaded());
}

}  // namespace game
