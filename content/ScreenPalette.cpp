/*
 * Remembers the palette in use and recolours what is already built when it changes. Use() knows a
 * widget by its colour alone: if its red, green and blue match an entry of the old palette, it
 * takes the same entry of the new one. The shared colour variables and the pickups on the road
 * follow.
 */
#include "content/ScreenPalette.h"

#include <cmath>
#include <initializer_list>

#include "content/art/RoadArt.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"

namespace content::palette {

namespace {

game::Palette active = game::Palette::Standard;

bool SameHue(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f;
}

// The entries of a palette, in the same order for both.
std::initializer_list<engine::Color Colours::*> Entries() {
    // Static because a copied initializer_list does not own its array, which lives only as long as
    // this variable.
    static const auto list = {&Colours::panel, &Colours::dim,   &Colours::blue,     &Colours::green,
                              &Colours::red,   &Colours::amber, &Colours::grey,     &Colours::hudGrey,
                              &Colours::plate, &Colours::nitro, &Colours::nitroBar, &Colours::coinCount};
    return list;
}

}  // namespace

const Colours& ColoursOf(game::Palette p) {
    return p == game::Palette::ColourBlind ? kColourBlindSafe : kStandard;
}

game::Palette Active() {
    return active;
}

void Use(game::Palette p) {
    if (p == active) return;
    const Colours& from = ColoursOf(active);
    const Colours& to = ColoursOf(p);
    for (engine::ui::Graphic* g : engine::FindObjectsOfType<engine::ui::Graphic>(true)) {
        const engine::Color c = g->GetColor();
        for (engine::Color Colours::*e : Entries())
            if (SameHue(c, from.*e)) {
                engine::Color n = to.*e;
                // The widget's own alpha stays, so a faded one remains faded.
                n.a = c.a;
                g->SetColor(n);
                break;
            }
    }
    kPanel = to.panel;
    kDim = to.dim;
    kBlue = to.blue;
    kGreen = to.green;
    kRed = to.red;
    kAmber = to.amber;
    kGrey = to.grey;
    kHudGrey = to.hudGrey;
    kPlate = to.plate;
    kNitro = to.nitro;
    kNitroBar = to.nitroBar;
    kCoinCount = to.coinCount;
    // `active` must still name the old palette here.
    art::RepaintPickups(active, p);
    active = p;
}

}  // namespace content::palette
