/*
 * Tracks the car along the strung marks and turns its world position into track coordinates, a
 * track position and the run's distance. StartRunning takes the first branch and resets the walk;
 * LateUpdate then moves forward mark by mark, switching block and branch on the way and sending a
 * message for each switch. EndRunning drops the references again. The active block can lag behind
 * the active branch: after a fork it stays the forking block until the first mark of the new
 * branch's head is reached.
 */
#include "game/track/EndlessPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/messages/TrackMessages.h"
#include "game/track/EndlessBlock.h"
#include "game/track/Mark.h"
#include "game/track/TrackBranch.h"

namespace game {

LS_DEFINE_MESSAGES(EndlessPlayer, engine::Behaviour) {
    t.On(msg::OnWorldShift, &EndlessPlayer::OnWorldShift);
}

namespace {
constexpr auto kOptional = engine::SendMessageOptions::DontRequireReceiver;

engine::GameObject* MainCameraObject() {
    return engine::GameObject::FindWithTag("MainCamera");
}
}  // namespace

void EndlessPlayer::SendToCarAndCamera(const engine::MessageId& message) {
    gameObject()->SendMessage(message, {}, kOptional);
    if (engine::GameObject* cam = MainCameraObject())
        if (cam != gameObject()) cam->SendMessage(message, {}, kOptional);
}

void EndlessPlayer::StartRunning(std::shared_ptr<BlocksBranch> firstBranch) {
    // Branch and block are set before the messages go out, so that a receiver can already read
    // them. The camera is told later, once the token coordinates below are known.
    activeBranch = std::move(firstBranch);
    activeBlock = activeBranch ? activeBranch->head : nullptr;
    gameObject()->SetActive(true);
    gameObject()->SendMessage(msg::OnStartRunning, {}, kOptional);
    gameObject()->SendMessage(msg::OnBlockChanged, {}, kOptional);
    // A new run starts on the first mark of its branch, whatever the last run left behind.
    lastTokenIndex = 0;
    lastToken = nullptr;
    if (activeBranch && activeBranch->trackBranch && activeBranch->trackBranch->Count() > 0) {
        Mark* first = (*activeBranch->trackBranch)[0];
        if (first) {
            first->WorldToToken(transform()->Position(), tokenLongitudinal, tokenTrasversal);
            first->TokenToWorld(tokenLongitudinal, tokenTrasversal, tokenPos, tokenTan);
        }
    }
    if (engine::GameObject* cam = MainCameraObject())
        if (cam != gameObject()) {
            cam->SendMessage(msg::OnStartRunning, {}, kOptional);
            cam->SendMessage(msg::OnBlockChanged, {}, kOptional);
        }
    sessionMeters = 0;
}

void EndlessPlayer::EndRunning() {
    // The message goes out while the branch and block are still held and the object is still
    // active.
    SendToCarAndCamera(msg::OnEndRunning);
    sessionMeters = 0;
    activeBranch.reset();
    activeBlock.reset();
    gameObject()->SetActive(false);
}

int EndlessPlayer::GetDifficultyValue() const {
    // Divide rather than multiply by 0.05 so that 50 m is exactly 2.5 (and rounds to 2).
    double v = std::nearbyint(static_cast<double>(sessionMeters) / 20.0);
    // 70 m gives 3.5 and rounds to 4, the even neighbour; from 2000 m on the value stays 100.
    return v >= 100 ? 100 : static_cast<int>(v);
}

bool EndlessPlayer::SelectBranch(EndlessBlock*, int) const {
    return true;
}

void EndlessPlayer::LateUpdate() {
    if (!activeBranch || !activeBranch->trackBranch) return;
    Korvex::TrackBranch* tb = activeBranch->trackBranch.get();
    if (tb->Count() == 0) return;
    Korvex::Vector3G p = transform()->Position();
    // An index outside the branch falls back to its last mark. Indices keep their numbers when
    // marks behind are dropped, hence the second clamp to FirstIndex().
    if (lastTokenIndex < 0 || lastTokenIndex >= tb->Count()) lastTokenIndex = tb->Count() - 1;
    if (lastTokenIndex < tb->FirstIndex()) lastTokenIndex = tb->FirstIndex();  // the road behind was dropped
    Mark* token = (*tb)[lastTokenIndex];
    lastToken = token;
    if (!token) return;
    float l = 0, t = 0;
    token->WorldToToken(p, l, t);
    // A longitudinal value above 1 means the car is past this mark. The loop lets a fast car pass
    // several marks in one frame; the index does not step back within a branch.
    while (l > 1) {
        if (lastTokenIndex + 1 < tb->Count()) {
            ++lastTokenIndex;
            token = (*tb)[lastTokenIndex];
            if (!token) break;
            // The block after the active one: the next node of its branch or, once the car has
            // taken a fork's exit, the first block of the branch it now drives.
            BlockNode* next = activeBlock ? activeBlock->next.get() : nullptr;
            std::shared_ptr<BlockNode> nextShared = activeBlock ? activeBlock->next : nullptr;
            if (!next && activeBranch->head && activeBranch->head != activeBlock) {
                nextShared = activeBranch->head;
                next = nextShared.get();
            }
            // The block changes exactly when the walk reaches the next block's first mark, so a
            // block laid without firstToken would not be noticed here.
            if (next && next->component && next->component->firstToken.get() == token) {
                activeBlock = nextShared;
                ++blockChanges;
                gameObject()->SendMessage(msg::OnBlockChanged, {}, kOptional);
            }
            token->WorldToToken(p, l, t);
            continue;
        }
        // Past the branch's last mark: go on through the first exit the car selects.
        EndlessBlock* block = activeBlock ? activeBlock->component : nullptr;
        std::shared_ptr<BlocksBranch> chosen;
        int k = 1;
        if (block)
            for (; k < static_cast<int>(block->links.size()); ++k) {
                EndlessBlockLink* link = block->links[static_cast<size_t>(k)].get();
                if (!link || !SelectBranch(block, k)) continue;
                // The link holds its branch weakly, so an exit whose branch is gone yields null
                // and the next exit is tried.
                chosen = link->branch.lock();
                if (chosen) break;
            }
        if (!chosen || !chosen->trackBranch || chosen->trackBranch->Count() == 0)
            break;  // the road ends here
        activeBranch = chosen;
        // `tb` must follow the switch, because the track position below is asked of the branch
        // that owns the mark.
        tb = chosen->trackBranch.get();
        lastTokenIndex = 0;
        token = (*tb)[0];
        engine::Log::Infof("Choosed link #", k - 1, ", Token ",
                           token ? token->gameObject()->Name() : std::string("none"));
        if (!token) break;
        ++branchChanges;
        token->WorldToToken(p, l, t);
        gameObject()->SendMessage(msg::OnBranchChanged, {}, kOptional);
    }
    lastToken = token;
    if (token) {
        token->TokenToWorld(l, t, tokenPos, tokenTan);
        trackPos = tb->GetTrackPosition(token, l);
        tokenLongitudinal = l;
        tokenTrasversal = t;
    }
    sessionMeters = trackPos;
}

}  // namespace game
