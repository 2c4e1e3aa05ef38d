/*
 * Adds a "track" section to the run report with the road's counters, the player's position and
 * score values, and the stage counters. Registering stores only a lambda; it looks up the track
 * and its partner objects each time it runs, so the numbers are those of that moment.
 */
#include "content/TrackReport.h"

#include <nlohmann/json.hpp>

#include "engine/app/Engine.h"
#include "engine/core/RunReport.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/EndlessTrack.h"
#include "game/track/TrackController.h"

namespace content {

void RegisterTrackReport() {
    engine::RunReport::AddSection("track", [] {
        nlohmann::json j = nlohmann::json::object();
        game::EndlessTrack* t = engine::FindObjectOfType<game::EndlessTrack>(true);
        // Without a track the section is an empty object, not null.
        if (!t) return j;
        j["blocks_pushed"] = t->stats.blocksPushed;
        j["blocks_popped"] = t->stats.blocksPopped;
        j["block_copies"] = t->stats.blockCopies;
        j["block_copies_at_start"] = t->WarmCopies();
        j["ambient_changes"] = t->stats.ambientChanges;
        j["relax_phases"] = t->stats.relaxPhases;
        j["draw_fallbacks"] = t->stats.drawFallbacks;
        j["forks"] = t->stats.forks;
        j["road_end"] = t->RoadEnd();
        j["ambient"] = t->worldBlockID;
        j["templates"] = t->blocks.size();
        if (game::EndlessPlayer* p = t->controller.get()) {
            j["track_position"] = p->TrackPos();
            j["session_meters"] = p->SessionMeters();
            j["difficulty"] = p->GetDifficultyValue();
            j["block_changes"] = p->blockChanges;
        } else {
            // With no controller only the position is written, as 0; the session, difficulty and
            // block-change keys are absent.
            j["track_position"] = 0;
        }
        // The stage keys appear only when a TrackController sits on the track's own object.
        if (auto* tc = t->GetComponent<game::TrackController>()) {
            j["stage"] = tc->currentConfigurationIndex;
            j["stage_changes"] = tc->stageChanges;
            j["ambient_switches"] = tc->ambientSwitches;
        }
        return j;
    });
}

}  // namespace content
