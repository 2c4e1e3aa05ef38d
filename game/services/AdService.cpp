/*
 * Counts advert requests by placement and kind, and plays a rewarded video as a RewardBreak whose
 * result decides which callback runs. Request feeds the counts that Count and Total read, and
 * ShowRewardedVideo goes through it too before parking the caller's callbacks for EndBreak. There
 * is room for one parked pair, so a request made while a break is on screen must leave that pair
 * alone.
 */
#include "game/services/AdService.h"

#include <utility>

#include "engine/core/Log.h"
#include "game/services/RewardBreak.h"

namespace game {

// The names are also the JSON keys of the run report's "ads" section, so renaming one changes the
// report. A value with no case here gives "Unknown".
std::string_view AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::SmartBanner:
            return "SmartBanner";
        case AdKind::HideBanner:
            return "HideBanner";
        case AdKind::BigBannerTopLeft:
            return "BigBannerTopLeft";
        case AdKind::BigBannerTopRight:
            return "BigBannerTopRight";
        case AdKind::Interstitial:
            return "Interstitial";
        case AdKind::LoadRewardedVideo:
            return "LoadRewardedVideo";
        case AdKind::RewardedVideo:
            return "RewardedVideo";
        case AdKind::NativeAd:
            return "NativeAd";
        case AdKind::HideNativeAd:
            return "HideNativeAd";
        case AdKind::AdIcon:
            return "AdIcon";
        case AdKind::HideAdIcon:
            return "HideAdIcon";
        case AdKind::MoreAppsAdIcon:
            return "MoreAppsAdIcon";
        case AdKind::MoreAppsHideAdIcon:
            return "MoreAppsHideAdIcon";
    }
    return "Unknown";
}

void LocalAdService::Request(AdKind kind, int placement) {
    // The first request of a placement creates its row with every kind at zero. The kind's value
    // is the index into the row, so the enumerators must stay contiguous from 0.
    auto& counts = counts_[placement];
    counts[static_cast<size_t>(kind)]++;
    engine::Log::Infof("Ads: ", AdKindName(kind), " placement ", placement);
}

void LocalAdService::ShowRewardedVideo(int placement, std::function<void()> onReward,
                                       std::function<void()> onCancelled) {
    // Counted before the check below, so a refused video still shows up as a request.
    Request(AdKind::RewardedVideo, placement);
    if (!RewardBreak::finishAtOnce && RewardBreak::Current()) {
        // Refused (a break is on screen): the one showing keeps its callbacks.
        RewardBreak::Open([this, cancelled = std::move(onCancelled)](bool) {
            rewardsCancelled++;
            engine::Log::Info("Ads: reward break cancelled, no reward");
            if (cancelled) cancelled();
        });
        return;
    }
    // The callbacks wait here rather than in the break's own callback, which then holds only this
    // service and fits a std::function without an allocation.
    pendingReward_ = std::move(onReward);
    pendingCancelled_ = std::move(onCancelled);
    RewardBreak::Open([this](bool finished) { EndBreak(finished); });
}

void LocalAdService::EndBreak(bool finished) {
    // Taken out first: the callback may ask for the next break.
    std::function<void()> reward = std::move(pendingReward_), cancelled = std::move(pendingCancelled_);
    // A moved-from std::function is left in an unspecified state, so both are emptied explicitly.
    pendingReward_ = nullptr;
    pendingCancelled_ = nullptr;
    if (!finished) {
        rewardsCancelled++;
        engine::Log::Info("Ads: reward break cancelled, no reward");
        if (cancelled) cancelled();
        return;
    }
    rewardsGranted++;
    engine::Log::Info("Ads: reward break finished, reward granted");
    if (reward) reward();
}

int LocalAdService::Count(AdKind kind, int placement) const {
    // Looks up with find so that asking about an unseen placement gives 0 without adding a row to
    // the report.
    auto it = counts_.find(placement);
    return it == counts_.end() ? 0 : it->second[static_cast<size_t>(kind)];
}

int LocalAdService::Total(AdKind kind) const {
    int total = 0;
    for (const auto& [placement, counts] : counts_) total += counts[static_cast<size_t>(kind)];
    return total;
}

}  // namespace game
