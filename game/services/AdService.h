#pragma once
// Adverts. The game asks for banners, interstitials, icons and native panels at fixed points of its
// screens and gets rewarded videos for some rewards; `AdService` is the seam. The service that ships
// is `LocalAdService`: it shows nothing, counts every request per placement (the scene's build index)
// and kind, writes one log line per request, and plays a rewarded video as the in-game "Reward break"
// dialog. The counts go to the run report's "ads" section.
#include <array>
#include <functional>
#include <map>
#include <string_view>

namespace game {

enum class AdKind {
    SmartBanner,
    HideBanner,
    BigBannerTopLeft,
    BigBannerTopRight,
    Interstitial,
    LoadRewardedVideo,
    RewardedVideo,
    NativeAd,
    HideNativeAd,
    AdIcon,
    HideAdIcon,
    MoreAppsAdIcon,
    MoreAppsHideAdIcon,
};
inline constexpr int kAdKindCount = static_cast<int>(AdKind::MoreAppsHideAdIcon) + 1;
std::string_view AdKindName(AdKind kind);

class AdService {
public:
    virtual ~AdService() = default;
    // A banner, interstitial, icon or native request, for the placement `placement`.
    virtual void Request(AdKind kind, int placement) = 0;
    virtual bool IsRewardedVideoAvailable() const = 0;
    // Plays a rewarded video; `onReward` runs once if the player watched it to the end, never otherwise;
    // `onCancelled` runs once when it ended without a reward (either may be empty).
    virtual void ShowRewardedVideo(int placement, std::function<void()> onReward,
                                   std::function<void()> onCancelled) = 0;
};

class LocalAdService : public AdService {
public:
    using Counts = std::array<int, kAdKindCount>;

    void Request(AdKind kind, int placement) override;
    bool IsRewardedVideoAvailable() const override { return true; }
    void ShowRewardedVideo(int placement, std::function<void()> onReward,
                           std::function<void()> onCancelled) override;

    // Requests of one kind for one placement, and of one kind over all placements.
    int Count(AdKind kind, int placement) const;
    int Total(AdKind kind) const;
    const std::map<int, Counts>& ByPlacement() const { return counts_; }
    int rewardsGranted = 0;
    int rewardsCancelled = 0;

private:
    void EndBreak(bool finished);
    std::map<int, Counts> counts_;
    std::function<void()> pendingReward_, pendingCancelled_;  // of the break on screen
};

}  // namespace game
