/*
 * Counts every named event, then appends it as a JSON line to a size-capped file if consent
 * allows. The log... calls build a name and pass it to Send, which reaches the one service held in
 * Slot(); Service() makes a LocalAnalytics there on first use. LogEvent counts first, so the
 * totals include events that were never written. The run report reads those counts through
 * AnalyticsSection.
 */
#include "game/services/Analytics.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/storage/KeyValueStore.h"
#include "game/services/Consent.h"

namespace game {

namespace fs = std::filesystem;

LocalAnalytics::LocalAnalytics(std::string directory, ConsentCheck hasConsent)
    : directory_(std::move(directory)), hasConsent_(std::move(hasConsent)) {
    // LogEvent stops adding at kTableSize entries, so this one reservation means the table never
    // reallocates.
    table_.reserve(kTableSize);
}

const std::map<std::string, int, std::less<>>& LocalAnalytics::Events() const {
    // Assigns rather than adds, so repeated calls do not count twice. A name found in the table is
    // never counted in the map directly, so nothing is overwritten that the table does not own.
    for (const NameCount& c : table_) events_[std::string(c.Name())] = c.count;
    return events_;
}

std::string LocalAnalytics::FilePath() const {
    return (fs::path(directory_) / kFileName).string();
}

bool LocalAnalytics::HasConsent() const {
    return hasConsent_ && hasConsent_();
}

void LocalAnalytics::LogEvent(std::string_view name) {
    auto counted =
        std::find_if(table_.begin(), table_.end(), [&](const NameCount& c) { return c.Name() == name; });
    if (counted != table_.end()) {
        counted->count++;
    } else if (name.size() <= NameCount::kCapacity && table_.size() < kTableSize) {
        // A name of 47 characters still fits here; one of 48, or a new name once 64 are held, goes
        // to the map below.
        NameCount& c = table_.emplace_back();
        std::copy(name.begin(), name.end(), c.text.begin());
        c.size = static_cast<uint8_t>(name.size());
        c.count = 1;
    } else {
        // The map's std::less<> lets find take the string_view as it is; a std::string is built
        // only for a new name.
        auto it = events_.find(name);
        if (it == events_.end()) it = events_.emplace(std::string(name), 0).first;
        it->second++;
    }
    if (!HasConsent()) {
        withoutConsent++;
        return;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    nlohmann::json line = {{"event", std::string(name)},
                           {"time", std::chrono::duration_cast<std::chrono::seconds>(now).count()}};
    // Names come from our own screens, but a label can carry text from outside: never let it break
    // the one-event-per-line shape (dump escapes control characters; bad UTF-8 is replaced).
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::error_code ec;
    fs::create_directories(directory_, ec);
    const fs::path path = FilePath();
    const uintmax_t size = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
    // With the default cap of 1048576, a file of 1048500 bytes and an 80-byte line make 1048580,
    // so the file is rotated first; landing exactly on the cap does not rotate. An empty or absent
    // file is never rotated, even for a line longer than the cap.
    if (!ec && size > 0 && size + text.size() > maxBytes) {
        fs::rename(path, fs::path(directory_) / kOldFileName, ec);
        if (ec) {
            // The event is dropped rather than letting the file grow past the cap. warnedWrite_ is
            // shared with the write failure below, so a service logs one warning at most.
            failed++;
            if (!warnedWrite_)
                engine::Log::Warningf("Analytics: cannot rotate ", path.string(), ": ", ec.message());
            warnedWrite_ = true;
            return;
        }
        rotations++;
    }
    // Binary mode keeps "\n" as one byte on every platform, so the size check above matches what
    // is written.
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << text;
    // Flushed before the test, so that an error on buffered data is seen there and not lost at
    // close.
    out.flush();
    if (!out) {
        failed++;
        if (!warnedWrite_) engine::Log::Warningf("Analytics: cannot write ", path.string());
        warnedWrite_ = true;
        return;
    }
    written++;
}

namespace {
std::unique_ptr<AnalyticsService>& Slot() {
    static std::unique_ptr<AnalyticsService> slot;
    return slot;
}

nlohmann::json AnalyticsSection() {
    nlohmann::json out = nlohmann::json::object();
    if (!Slot()) {
        // No event yet this run: the local service has not been made.
        out["service"] = "local";
        out["total"] = 0;
        return out;
    }
    auto* local = CustomAnalytics::Local();
    if (!local) {
        out["service"] = "outside";
        return out;
    }
    out["service"] = "local";
    nlohmann::json events = nlohmann::json::object();
    int total = 0;
    for (const auto& [name, n] : local->Events()) {
        events[name] = n;
        total += n;
    }
    out["events"] = events;
    out["total"] = total;
    // Each LogEvent that returns normally adds to exactly one of written, without_consent and
    // failed, so together they explain the total.
    out["written"] = local->written;
    out["without_consent"] = local->withoutConsent;
    out["failed"] = local->failed;
    out["rotations"] = local->rotations;
    return out;
}

// Making the service happens inside the try as well, so a std::exception from either step is
// logged and does not reach the screen that reported the event.
void Send(std::string_view event) {
    try {
        CustomAnalytics::Service().LogEvent(event);
    } catch (const std::exception& e) {
        engine::Log::Errorf("Analytics: Error in Analytics: ", e.what());
    }
}
}  // namespace

AnalyticsService& CustomAnalytics::Service() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<LocalAnalytics>(engine::Application::PersistentDataPath(), [] {
            return Consent::AnalyticsAllowed(engine::KeyValueStore::Shared());
        });
        engine::RunReport::AddSection("analytics", AnalyticsSection);
    }
    return *slot;
}

void CustomAnalytics::RegisterReport() {
    engine::RunReport::AddSection("analytics", AnalyticsSection);
}

// The previous service is destroyed here, so references from Service() or Local() must not be kept
// across a call. A null service empties the slot, and the next Service() makes a local one.
void CustomAnalytics::Install(std::unique_ptr<AnalyticsService> service) {
    Slot() = std::move(service);
    if (Slot()) engine::RunReport::AddSection("analytics", AnalyticsSection);
}

LocalAnalytics* CustomAnalytics::Local() {
    // Gives null both when no service exists yet and when another kind is installed;
    // AnalyticsSection checks the slot first to tell them apart.
    return dynamic_cast<LocalAnalytics*>(Slot().get());
}

void CustomAnalytics::logLevelStarted(std::string_view name, std::string_view level) {
    // Built in a kept buffer: the revive offer logs one in the middle of a race.
    static std::string event = [] {
        std::string s;
        s.reserve(128);
        return s;
    }();
    // "revive" and "3" give "revive_3". The buffer allocates again only if a name outgrows its
    // capacity.
    event.assign(name).append("_").append(level);
    Send(event);
    engine::Log::Infof("level  ", name);
}

void CustomAnalytics::logLevelCompleted(std::string_view level) {
    Send("level_completed_" + std::string(level));
}

void CustomAnalytics::logLevelFailed(std::string_view level) {
    Send("level_failed_" + std::string(level));
}

void CustomAnalytics::logDesignEvent(std::string_view name) {
    Send(name);
}

void CustomAnalytics::logNotificationOpened(std::string_view label) {
    Send("Open_" + std::string(label));
}

}  // namespace game
