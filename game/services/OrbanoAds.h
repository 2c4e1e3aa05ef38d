#pragma once
// The game's advert calls, in one place. Every request names the placement it comes from: the
// build index of the active scene (`SceneIndex`), or the one a component was authored with. The
// service behind it is the local one unless a test installs another; its counts fill the run
// report's "ads" section. The counts are the run's: they start again when the engine that ran them
// shuts down.
#include <functional>
#include <memory>

#include "game/services/AdService.h"

namespace game {

class OrbanoAds {
public:
    // The wrapper (made on first use, with a LocalAdService).
    static OrbanoAds& Instance();
    // Replaces the service (null puts a fresh local one back) and returns the one now in use.
    static AdService& Install(std::unique_ptr<AdService> service);
    // The local service when that is the one in use (the report and tests read its counts).
    LocalAdService* Local() const;
    // Adds the run report's "ads" section (the wrapper does it when made; harmless to repeat).
    static void RegisterReport();
    AdService& Service() { return *service_; }

    // The placement of the next request: the active scene's build index, refreshed at every request
    // while a scene with one is active (set by hand where there is none, as in tests).
    int SceneIndex = 0;
    int Placement();
    // A component's authored placement, where kActiveScene stands for Placement().
    static constexpr int kActiveScene = -1;
    int PlacementOr(int sceneIndex) { return sceneIndex >= 0 ? sceneIndex : Placement(); }
    // A request of a component authored with `sceneIndex`.
    void Request(AdKind kind, int sceneIndex) { service_->Request(kind, PlacementOr(sceneIndex)); }

    void ShowSmartBanner() { Ask(AdKind::SmartBanner); }
    void HideBanner() { Ask(AdKind::HideBanner); }
    void ShowBigBannerTopLeft() { Ask(AdKind::BigBannerTopLeft); }
    void ShowBigBannerTopRight() { Ask(AdKind::BigBannerTopRight); }
    void ShowInterstitial() { Ask(AdKind::Interstitial); }
    void LoadRewardedVideo() { Ask(AdKind::LoadRewardedVideo); }
    bool IsRewardedVideoAvailable() const { return service_->IsRewardedVideoAvailable(); }
    // `onReward` runs only when the video was watched to the end, `onCancelled` when it was not (also at
    // once when the service has no video ready: one is then requested for later).
    void ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onCancelled = {});
    void ShowNativeAd() { Ask(AdKind::NativeAd); }
    void HideNativeAd() { Ask(AdKind::HideNativeAd); }
    void ShowAdIcon() { Ask(AdKind::AdIcon); }
    void HideAdIcon() { Ask(AdKind::HideAdIcon); }
    void MoreAppsShowAdIcon(int sceneIndex) { service_->Request(AdKind::MoreAppsAdIcon, sceneIndex); }
    void MoreAppsHideAdIcon(int sceneIndex) { service_->Request(AdKind::MoreAppsHideAdIcon, sceneIndex); }

private:
    OrbanoAds();
    void Ask(AdKind kind) { service_->Request(kind, Placement()); }
    std::unique_ptr<AdService> service_;
};

}  // namespace game
