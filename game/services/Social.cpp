/*
 * Keeps the best distances as numbered keys in the store, one per row. Best reads them back,
 * SubmitDistance inserts a run and rewrites the rows, and Leaderboard adds the guest's name and
 * ranks.
 */
#include "game/services/Social.h"

#include <algorithm>
#include <string>

#include "engine/storage/KeyValueStore.h"

namespace game {

namespace {
std::string Key(int i) {
    return std::string(LocalSocial::kKeyPrefix) + std::to_string(i);
}
}  // namespace

std::vector<int> LocalSocial::Best() const {
    std::vector<int> best;
    for (int i = 0; i < kRows; ++i) {
        // A missing key reads as 0 and is skipped, so gaps close up.
        const int m = store_.GetInt(Key(i), 0);
        if (m > 0) best.push_back(m);
    }
    // Kept sorted on write; sorting again keeps a hand-edited store from showing a wrong order.
    std::sort(best.begin(), best.end(), std::greater<>());
    return best;
}

int LocalSocial::SubmitDistance(int meters) {
    if (meters <= 0) return 0;
    auto best = Best();
    // Equal distances rank behind older ones: 700 on a board of 900, 700, 700, 500 lands before
    // 500, at rank 4.
    auto at = std::upper_bound(best.begin(), best.end(), meters, std::greater<>());
    const int rank = static_cast<int>(at - best.begin()) + 1;
    if (rank > kRows) return 0;
    best.insert(at, meters);
    if (best.size() > static_cast<size_t>(kRows)) best.resize(kRows);
    // Rows past the end are deleted, so no stale value stays behind.
    for (int i = 0; i < kRows; ++i) {
        if (i < static_cast<int>(best.size()))
            store_.SetInt(Key(i), best[static_cast<size_t>(i)]);
        else
            store_.DeleteKey(Key(i));
    }
    store_.Save();
    return rank;
}

std::vector<UIItemLeader> LocalSocial::Leaderboard() const {
    std::vector<UIItemLeader> rows;
    int rank = 1;
    for (int m : Best()) rows.push_back({std::string(kGuestId), std::string(kGuestName), m, rank++});
    return rows;
}

}  // namespace game
