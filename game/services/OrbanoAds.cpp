#include "game/services/OrbanoAds.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RunReport.h"
#include "engine/scene/Scene.h"

namespace game {

namespace {
// {"placements": {"<index>": {"<kind>": n, ...}}, "totals": {...}, "rewards_granted": n, ...}
nlohmann::json AdsSection() {
    nlohmann::json out = nlohmann::json::object();
    auto* local = OrbanoAds::Instance().Local();
    if (!local) {
        out["service"] = "outside";
        return out;
    }
    out["service"] = "local";
    nlohmann::json placements = nlohmann::json::object();
    nlohmann::json totals = nlohmann::json::object();
    for (const auto& [placement, counts] : local->ByPlacement()) {
        nlohmann::json row = nlohmann::json::object();
        for (int k = 0; k < kAdKindCount; ++k) {
            if (counts[static_cast<size_t>(k)] == 0) continue;
            std::string name(AdKindName(static_cast<AdKind>(k)));
            row[name] = counts[static_cast<size_t>(k)];
            totals[name] = totals.value(name, 0) + counts[static_cast<size_t>(k)];
        }
        placements[std::to_string(placement)] = row;
    }
    out["placements"] = placements;
    out["totals"] = totals;
    out["rewards_granted"] = local->rewardsGranted;
    out["rewards_cancelled"] = local->rewardsCancelled;
    return out;
}
}  // namespace

OrbanoAds::OrbanoAds() : service_(std::make_unique<LocalAdService>()) {
    engine::RunReport::AddSection("ads", AdsSection);
}

void OrbanoAds::RegisterReport() {
    engine::RunReport::AddSection("ads", AdsSection);
}

OrbanoAds& OrbanoAds::Instance() {
    static OrbanoAds ads;
    // The requests counted belong to the run: when its engine goes, the next run starts from a fresh
    // local service (a test's installed service goes with the run that used it).
    static const bool resets = [] {
        engine::Engine::AddResetHook([] {
            ads.service_ = std::make_unique<LocalAdService>();
            ads.SceneIndex = 0;
        });
        return true;
    }();
    (void)resets;
    return ads;
}

AdService& OrbanoAds::Install(std::unique_ptr<AdService> service) {
    auto& ads = Instance();
    ads.service_ = service ? std::move(service) : std::make_unique<LocalAdService>();
    engine::RunReport::AddSection("ads", AdsSection);
    return *ads.service_;
}

LocalAdService* OrbanoAds::Local() const {
    return dynamic_cast<LocalAdService*>(service_.get());
}

void OrbanoAds::ShowRewardedVideo(std::function<void()> onReward, std::function<void()> onCancelled) {
    if (!service_->IsRewardedVideoAvailable()) {
        // Nothing to watch now: ask for one to be ready next time; the offer stays as it was.
        engine::Log::Warning("Ads: no rewarded video is ready; one is requested for later");
        LoadRewardedVideo();
        if (onCancelled) onCancelled();
        return;
    }
    service_->ShowRewardedVideo(Placement(), std::move(onReward), std::move(onCancelled));
}

int OrbanoAds::Placement() {
    if (const engine::Scene* scene = engine::SceneManager::GetActiveScene())
        if (scene->BuildIndex() >= 0) SceneIndex = scene->BuildIndex();
    return SceneIndex;
}

}  // namespace game
