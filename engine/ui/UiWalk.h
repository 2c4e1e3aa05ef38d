#pragma once
// The one walk over the widget trees that drawing and hit testing share, so that what is hit is
// exactly what is drawn: root canvases in sorting order, each tree depth first in child order,
// skipping inactive objects and clipped-away subtrees.
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui::detail {

struct WalkState {
    RectFrame frame;
    float alpha = 1;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped
    Canvas* canvas = nullptr;
};

template <typename Visit>
void WalkObject(GameObject* go, const WalkState& parent, Visit& visit, bool isRoot) {
    if (!go->ActiveInHierarchy()) return;
    WalkState s = parent;
    if (isRoot) {
        s.frame = FrameOf(go->transform());
    } else if (auto* rt = go->GetComponent<RectTransform>()) {
        if (auto* lg = go->GetComponent<LayoutGroup>(); lg && lg->Enabled()) lg->Fit(parent.frame.rect);
        s.frame = rt->ChildFrame(parent.frame);
    }
    if (auto* lg = go->GetComponent<LayoutGroup>(); lg && lg->Enabled()) lg->Arrange(s.frame.rect);
    if (auto* g = go->GetComponent<CanvasGroup>(); g && g->Enabled()) {
        s.alpha = g->IgnoreParentGroups() ? g->Alpha() : s.alpha * g->Alpha();
        s.blocksRaycasts =
            g->IgnoreParentGroups() ? g->BlocksRaycasts() : (s.blocksRaycasts && g->BlocksRaycasts());
    }
    if (auto* m = go->GetComponent<RectMask>(); m && m->Enabled()) {
        Rect r = s.frame.rect;
        float p = m->Padding();
        r = Rect{r.x - p, r.y - p, r.width + 2 * p, r.height + 2 * p};
        Rect screen = TransformRect(s.frame.toScreen, r);
        s.clip = s.clipped ? Intersect(s.clip, screen) : screen;
        s.clipped = true;
        if (s.clip.width <= 0 || s.clip.height <= 0) return;
    }
    const auto& comps = go->Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsDestroyed() || !c->Enabled()) continue;
        if (auto* gr = dynamic_cast<Graphic*>(c)) visit(go, gr, s);
    }
    Transform* t = go->transform();
    for (int i = 0; i < t->ChildCount(); ++i) WalkObject(t->GetChild(i)->gameObject(), s, visit, false);
}

// visit(GameObject*, Graphic*, const WalkState&) for every enabled graphic, in drawing order.
template <typename Visit>
void WalkUi(Visit&& visit) {
    static thread_local std::vector<Canvas*> canvases;
    std::vector<Canvas*> local;
    local.swap(canvases);  // the walk may run again inside a visit
    Canvas::RootCanvases(local);
    for (Canvas* c : local) {
        WalkState s;
        s.canvas = c;
        WalkObject(c->gameObject(), s, visit, true);
    }
    local.swap(canvases);
}

}  // namespace engine::ui::detail
