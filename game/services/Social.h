#pragma once
// The social side. `SocialService` is the seam; the one that ships, `LocalSocial`, is a guest: no
// login, no friends to invite. Its leaderboard is the player's own best run distances, kept in the
// profile store under "LeaderBest0" ... "LeaderBest9" (meters, best first), so the board the
// social screen shows is real and survives a restart.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class KeyValueStore;
}

namespace game {

// One leaderboard row, as the social screen lists it.
struct UIItemLeader {
    std::string friendId;
    std::string name;
    int score = 0;
    int rank = 0;
};

class SocialService {
public:
    virtual ~SocialService() = default;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string PlayerName() const = 0;
    // Friends that could be invited.
    virtual std::vector<std::string> Friends() const = 0;
    // Records a finished run; returns its rank on the board (1 = best), or 0 when it did not make it.
    virtual int SubmitDistance(int meters) = 0;
    virtual std::vector<UIItemLeader> Leaderboard() const = 0;
};

class LocalSocial : public SocialService {
public:
    static constexpr int kRows = 10;
    static constexpr std::string_view kKeyPrefix = "LeaderBest";
    static constexpr std::string_view kGuestName = "Guest";
    static constexpr std::string_view kGuestId = "guest";

    explicit LocalSocial(engine::KeyValueStore& store) : store_(store) {}

    bool IsLoggedIn() const override { return false; }
    std::string PlayerName() const override { return std::string(kGuestName); }
    std::vector<std::string> Friends() const override { return {}; }
    // Saves the store when the board changed. Distances of 0 or less are not runs and are ignored.
    int SubmitDistance(int meters) override;
    std::vector<UIItemLeader> Leaderboard() const override;

private:
    std::vector<int> Best() const;
    engine::KeyValueStore& store_;
};

}  // namespace game
