#pragma once
// Analytics. `AnalyticsService` is the seam; the one that ships, `LocalAnalytics`, writes each event
// as one JSON line ({"event": name, "time": seconds since the epoch}) to "analytics.jsonl" in the
// data directory, and only once the player has given consent ("ConsentValue" = 1 in the store).
// The file is capped: when a line would take it past `maxBytes` (1 MiB unless set), it is renamed
// to "analytics.1.jsonl" (replacing an older one) and a new file begun, so at most about twice the
// cap is ever on disk. Every event is counted, written or not; the counts fill the run report's
// "analytics" section.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    virtual void LogEvent(std::string_view name) = 0;
};

class LocalAnalytics : public AnalyticsService {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";
    static constexpr std::string_view kOldFileName = "analytics.1.jsonl";
    static constexpr uintmax_t kDefaultMaxBytes = 1u << 20;

    using ConsentCheck = std::function<bool()>;
    // `directory` is where the file lives; `hasConsent` is asked at every event, so a withdrawal
    // takes effect at once. An empty check means no consent.
    LocalAnalytics(std::string directory, ConsentCheck hasConsent);

    void LogEvent(std::string_view name) override;

    std::string FilePath() const;
    uintmax_t maxBytes = kDefaultMaxBytes;

    // Counts since the service was made.
    const std::map<std::string, int, std::less<>>& Events() const;
    int written = 0;
    int withoutConsent = 0;
    int failed = 0;
    int rotations = 0;

private:
    bool HasConsent() const;
    std::string directory_;
    ConsentCheck hasConsent_;
    // The counts of the first names seen live in a table sized when the service is made, so that a
    // name first seen in a race (the revive offer's) takes no allocation; longer names and those
    // past the table count in the map directly. Events() brings the map up to date.
    struct NameCount {
        static constexpr size_t kCapacity = 47;
        std::array<char, kCapacity> text{};
        uint8_t size = 0;
        int count = 0;
        std::string_view Name() const { return {text.data(), size}; }
    };
    static constexpr size_t kTableSize = 64;
    std::vector<NameCount> table_;
    mutable std::map<std::string, int, std::less<>> events_;
    bool warnedWrite_ = false;
};

// The analytics calls of the screens. The service is a LocalAnalytics on the shared store and the
// data directory unless a test installs another.
class CustomAnalytics {
public:
    static AnalyticsService& Service();
    static void Install(std::unique_ptr<AnalyticsService> service);
    static LocalAnalytics* Local();
    // Adds the run report's "analytics" section (done again by Install; harmless to repeat).
    static void RegisterReport();

    // Event name + "_" + level.
    static void logLevelStarted(std::string_view name, std::string_view level);
    static void logLevelCompleted(std::string_view level);
    static void logLevelFailed(std::string_view level);
    static void logDesignEvent(std::string_view name);
    static void logNotificationOpened(std::string_view label);
};

}  // namespace game
