/*
 * Copies the stored runs into a fixed set of text rows each time the page is enabled, and the
 * click handler hooked up in Awake switches the page off again. OnDisable undoes the SetFrontPanel
 * call of OnEnable, so it is matched however the page gets closed.
 */
#include "game/screens/LeaderboardPage.h"

#include <string>

#include "game/progression/PlayerDataPersistant.h"
#include "game/screens/ScreenHelpers.h"
#include "game/services/Social.h"

namespace game {

void LeaderboardPage::Awake() {
    if (closeButton) closeButton->OnClick().AddListener([this] { Close(); });
}

void LeaderboardPage::OnEnable() {
    SetFrontPanel(gameObject(), true);
    Fill();
}

void LeaderboardPage::Fill() {
    const LocalSocial board(PlayerDataPersistant::Instance().Store());
    const auto leaders = board.Leaderboard();
    shown = 0;
    for (int i = 0; i < kRows; ++i) {
        engine::ui::Text* row = rows[static_cast<size_t>(i)].get();
        // An unset row is skipped uncounted, so shown can end below the board's length.
        if (!row) continue;
        const bool on = i < static_cast<int>(leaders.size());
        row->gameObject()->SetActive(on);
        // With 3 runs, rows 0 to 2 get text and rows 3 to 9 are only switched off.
        if (!on) continue;
        const UIItemLeader& l = leaders[static_cast<size_t>(i)];
        row->SetText(std::to_string(l.rank) + ".   " + l.name + "   " + std::to_string(l.score) + " m");
        ++shown;
    }
    if (emptyText) emptyText->gameObject()->SetActive(leaders.empty());
}

void LeaderboardPage::Close() {
    PlayClickSound();
    gameObject()->SetActive(false);
}

void LeaderboardPage::OnDisable() {
    SetFrontPanel(gameObject(), false);
}

}  // namespace game
