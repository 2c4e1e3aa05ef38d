/*
 * Subscribes to a push service for as long as the object lives and turns each message into a log
 * line and one analytics event. An opened message with a non-empty click value also leaves it in
 * `lastClick`.
 */
#include "game/services/PushMessages.h"

#include <string>

#include "engine/core/Log.h"
#include "game/services/Analytics.h"

namespace game {

std::string LogSafe(std::string_view text, size_t maxLength) {
    std::string out;
    const bool cut = text.size() > maxLength;
    for (char ch : text.substr(0, maxLength)) {
        // Where char is signed, bytes from 0x80 up would compare below 0x20 without this cast, and
        // UTF-8 text would turn into spaces.
        const auto u = static_cast<unsigned char>(ch);
        out += (u < 0x20 || u == 0x7f) ? ' ' : ch;
    }
    if (cut) out += "...";
    return out;
}

PushMessages::PushMessages(PushService& service) : service_(service) {
    if (service_.IsAvailable())
        engine::Log::Info("Push: messages can be received");
    else
        engine::Log::Info("Push: not available on this build");
    service_.Subscribe([this](const PushMessage& m) { OnMessage(m); });
}

PushMessages::~PushMessages() {
    // The handler captured `this`, so the service must drop it before the object is gone.
    service_.Subscribe(nullptr);
}

void PushMessages::OnMessage(const PushMessage& message) {
    received++;
    std::string data;
    for (const auto& [key, value] : message.data) {
        if (!data.empty()) data += ", ";
        data += LogSafe(key, 40) + "=" + LogSafe(value);
    }
    engine::Log::Infof("Push: message from ", LogSafe(message.from, 80), " data {", data, "}");
    CustomAnalytics::logDesignEvent(message.opened ? kOpenedEvent : kReceivedEvent);
    if (!message.opened) return;
    auto click = message.data.find(std::string(kClickKey));
    if (click == message.data.end() || click->second.empty()) return;
    lastClick = click->second;
    engine::Log::Infof("Push: link not opened: ", LogSafe(click->second));
}

}  // namespace game
