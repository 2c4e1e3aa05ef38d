/*
 * Paints small square icons in memory from simple shapes and hands them out as sprites looked up
 * by name. The two public functions turn an enum value into a sprite name and a drawing function.
 * Cached returns the sprite already known by that name, or runs the drawing function on a fresh
 * Painter and makes a sprite of its pixels. Each shape is blended over what is there already, so
 * the order of the calls inside a drawing function is the stacking order, back to front.
 */
#include "content/GameIcons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace content {

using engine::Color;

namespace {

// Shapes are given in shares of the picture, so this side length changes sharpness and cost but no
// layout.
constexpr int kSize = 96;

// A picture painted shape by shape, each shape's edge smoothed by 4x4 samples a pixel. Coordinates
// run from 0 to 1, y up.
class Painter {
public:
    Painter() : px_(static_cast<size_t>(kSize) * kSize, Color::Clear()) {}

    // Tries 16 points in each pixel of the picture, so one shape costs 96 * 96 * 16 = 147456 calls
    // of `inside`, however small it is. The share of points hit scales the colour's alpha: 8 hits
    // of 16 with an opaque colour give 0.5.
    void Fill(const std::function<bool(float, float)>& inside, Color c) {
        constexpr int n = 4;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                int hits = 0;
                for (int sy = 0; sy < n; ++sy)
                    for (int sx = 0; sx < n; ++sx) {
                        // The points are the centres of a 4x4 grid within the pixel; the first of
                        // pixel 0 is at 0.125 / 96.
                        const float u = (static_cast<float>(x) + (sx + 0.5f) / n) / kSize;
                        const float v = (static_cast<float>(y) + (sy + 0.5f) / n) / kSize;
                        hits += inside(u, v) ? 1 : 0;
                    }
                if (hits == 0) continue;
                const float a = c.a * static_cast<float>(hits) / (n * n);
                Color& d = px_[static_cast<size_t>(y) * kSize + x];
                // Colours are stored unmultiplied by alpha, so the blend divides by the resulting
                // alpha. A half covered edge on a clear pixel gives out = 0.5 and red = c.r * 0.5
                // / 0.5 = c.r, so edges keep the full colour and do not darken.
                const float out = a + d.a * (1 - a);
                // A fully transparent colour on a clear pixel gives 0 here, and the lines below
                // divide by it.
                if (out <= 0) continue;
                d = Color{(c.r * a + d.r * d.a * (1 - a)) / out, (c.g * a + d.g * d.a * (1 - a)) / out,
                          (c.b * a + d.b * d.a * (1 - a)) / out, out};
            }
    }
    void Disc(float cx, float cy, float r, Color c) {
        Fill([=](float u, float v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; }, c);
    }
    void Ring(float cx, float cy, float r0, float r1, Color c) {
        Fill(
            [=](float u, float v) {
                const float d = (u - cx) * (u - cx) + (v - cy) * (v - cy);
                return d >= r0 * r0 && d <= r1 * r1;
            },
            c);
    }
    void Rect(float x0, float y0, float x1, float y1, Color c) {
        Fill([=](float u, float v) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; }, c);
    }
    // A convex or concave polygon by the even-odd rule.
    void Polygon(std::vector<std::pair<float, float>> pts, Color c) {
        Fill(
            [pts](float u, float v) {
                bool in = false;
                // j trails i by one and starts at the last point, so the edge that closes the
                // outline is tested too.
                for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                    const auto [xi, yi] = pts[i];
                    const auto [xj, yj] = pts[j];
                    // The first test passes only for an edge with its ends on different sides of
                    // the height v, so yj - yi is not zero in the division. Each such edge
                    // crossing to the right of u flips the answer.
                    if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi) in = !in;
                }
                return in;
            },
            c);
    }
    void Star(float cx, float cy, float r, Color c) {
        std::vector<std::pair<float, float>> pts;
        // Ten points 36 degrees (0.6283 radians) apart, starting straight up at 90 degrees: even
        // ones are tips at r, odd ones are the notches at 0.45 r.
        for (int i = 0; i < 10; ++i) {
            const float a = 1.5708f + static_cast<float>(i) * 0.6283f;
            const float rr = i % 2 == 0 ? r : r * 0.45f;
            pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
        }
        Polygon(pts, c);
    }

    std::shared_ptr<engine::ui::Sprite> Make(const std::string& name) const {
        std::vector<uint8_t> rgba(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Color& c = px_[i];
            const auto byte = [](float f) {
                // Adding 0.5 rounds to the nearest step: 0.78 gives 198.9 + 0.5, stored as 199.
                return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            rgba[i * 4 + 0] = byte(c.r);
            rgba[i * 4 + 1] = byte(c.g);
            rgba[i * 4 + 2] = byte(c.b);
            rgba[i * 4 + 3] = byte(c.a);
        }
        return engine::ui::Sprite::Create(name, kSize, kSize, std::move(rgba));
    }

private:
    std::vector<Color> px_;
};

const Color kGold{1.0f, 0.78f, 0.15f, 1}, kGoldDark{0.78f, 0.52f, 0.05f, 1};
const Color kWhite = Color::White();

void Coin(Painter& p, float cx, float cy, float r, Color face, Color rim) {
    p.Disc(cx, cy, r, rim);
    p.Disc(cx, cy, r * 0.8f, face);
    p.Ring(cx, cy, r * 0.5f, r * 0.6f, rim);
}

void Flame(Painter& p) {
    p.Polygon({{0.5f, 0.92f}, {0.74f, 0.55f}, {0.68f, 0.3f}, {0.5f, 0.16f}, {0.32f, 0.3f}, {0.26f, 0.55f}},
              Color{1.0f, 0.45f, 0.1f, 1});
    p.Polygon({{0.5f, 0.7f}, {0.62f, 0.45f}, {0.5f, 0.26f}, {0.38f, 0.45f}}, Color{1.0f, 0.9f, 0.3f, 1});
}

void DrawNitro(Painter& p) {
    p.Disc(0.5f, 0.5f, 0.48f, Color{0.1f, 0.3f, 0.75f, 1});
    Flame(p);
}

void DrawShield(Painter& p) {
    p.Polygon({{0.5f, 0.95f}, {0.88f, 0.8f}, {0.82f, 0.4f}, {0.5f, 0.05f}, {0.18f, 0.4f}, {0.12f, 0.8f}},
              Color{0.15f, 0.75f, 0.95f, 1});
    p.Polygon({{0.5f, 0.82f}, {0.75f, 0.72f}, {0.7f, 0.43f}, {0.5f, 0.2f}, {0.3f, 0.43f}, {0.25f, 0.72f}},
              Color{0.85f, 0.97f, 1.0f, 1});
    // These are the right-hand four points of the pale shape above, so only its right half is
    // shaded.
    p.Polygon({{0.5f, 0.82f}, {0.75f, 0.72f}, {0.7f, 0.43f}, {0.5f, 0.2f}}, Color{0.55f, 0.88f, 1.0f, 1});
}

void DrawMagnet(Painter& p) {
    const Color red{0.9f, 0.18f, 0.15f, 1}, steel{0.85f, 0.87f, 0.9f, 1};
    // The U: a thick half ring with two straight legs.
    p.Fill(
        [](float u, float v) {
            const float dx = u - 0.5f, dy = v - 0.45f;
            const float d = dx * dx + dy * dy;
            return v <= 0.45f && d >= 0.16f * 0.16f && d <= 0.38f * 0.38f;
        },
        red);
    // At v = 0.45 the half ring spans u = 0.12 to 0.34 and 0.66 to 0.88, so the legs must keep
    // these edges to join it without a step.
    p.Rect(0.12f, 0.45f, 0.34f, 0.78f, red);
    p.Rect(0.66f, 0.45f, 0.88f, 0.78f, red);
    p.Rect(0.12f, 0.78f, 0.34f, 0.95f, steel);
    p.Rect(0.66f, 0.78f, 0.88f, 0.95f, steel);
}

void DrawDoubleCoins(Painter& p) {
    Coin(p, 0.38f, 0.58f, 0.3f, kGold, kGoldDark);
    Coin(p, 0.62f, 0.42f, 0.3f, kGold, kGoldDark);
}

void DrawDoubleExp(Painter& p) {
    p.Disc(0.5f, 0.5f, 0.48f, Color{0.45f, 0.2f, 0.7f, 1});
    p.Star(0.36f, 0.6f, 0.25f, Color{0.6f, 1.0f, 0.5f, 1});
    p.Star(0.64f, 0.4f, 0.25f, Color{0.3f, 0.9f, 0.4f, 1});
}

void DrawSpecialCoin(Painter& p) {
    Coin(p, 0.5f, 0.5f, 0.46f, Color{0.55f, 0.9f, 1.0f, 1}, Color{0.2f, 0.5f, 0.9f, 1});
    // The star's radius of 0.2 keeps it inside the coin's inner ring, which begins at 0.23.
    p.Star(0.5f, 0.5f, 0.2f, kWhite);
}

void DrawFuel(Painter& p) {
    const Color red{0.85f, 0.15f, 0.12f, 1}, dark{0.55f, 0.08f, 0.06f, 1};
    p.Polygon({{0.2f, 0.06f}, {0.8f, 0.06f}, {0.8f, 0.72f}, {0.62f, 0.86f}, {0.2f, 0.86f}}, red);
    p.Rect(0.3f, 0.86f, 0.55f, 0.95f, dark);
    p.Rect(0.66f, 0.8f, 0.76f, 0.95f, dark);
    // Two mirrored slanted bars that cross at (0.5, 0.42).
    p.Polygon({{0.3f, 0.2f}, {0.36f, 0.2f}, {0.7f, 0.64f}, {0.64f, 0.64f}}, dark);
    p.Polygon({{0.64f, 0.2f}, {0.7f, 0.2f}, {0.36f, 0.64f}, {0.3f, 0.64f}}, dark);
}

// The name alone is the key: two drawings under one name would both show whichever was painted
// first.
std::shared_ptr<engine::ui::Sprite> Cached(const std::string& name, void (*draw)(Painter&)) {
    if (auto s = engine::ui::Sprite::Find(name)) return s;
    Painter p;
    draw(p);
    return p.Make(name);
}

}  // namespace

std::shared_ptr<engine::ui::Sprite> BoosterIcon(game::BoosterType type) {
    switch (type) {
        case game::BoosterType::Nitro:
            return Cached("Icon_Nitro", DrawNitro);
        case game::BoosterType::Shield:
            return Cached("Icon_Shield", DrawShield);
        case game::BoosterType::StartMagnet:
            return Cached("Icon_Magnet", DrawMagnet);
        case game::BoosterType::DoubleCoins:
            return Cached("Icon_DoubleCoins", DrawDoubleCoins);
        case game::BoosterType::DoubleExp:
            return Cached("Icon_DoubleExp", DrawDoubleExp);
    }
    // Reached by a value outside the cases above.
    return Cached("Icon_Nitro", DrawNitro);
}

std::shared_ptr<engine::ui::Sprite> PickupIcon(game::PoolObjectType kind) {
    switch (kind) {
        case game::PoolObjectType::BonusCoinSpecial:
            return Cached("Icon_SpecialCoin", DrawSpecialCoin);
        case game::PoolObjectType::BonusMagnet:
            // Going through BoosterIcon gives the pickup and the booster the same name, and so one
            // shared sprite.
            return BoosterIcon(game::BoosterType::StartMagnet);
        case game::PoolObjectType::BonusShield:
            return BoosterIcon(game::BoosterType::Shield);
        case game::PoolObjectType::BonusNitro:
            return BoosterIcon(game::BoosterType::Nitro);
        case game::PoolObjectType::BonusGallon:
            return Cached("Icon_Fuel", DrawFuel);
        default:
            // The lambda must capture nothing, or it would not convert to the plain function
            // pointer that Cached takes.
            return Cached("Icon_Coin", [](Painter& p) { Coin(p, 0.5f, 0.5f, 0.46f, kGold, kGoldDark); });
    }
}

}  // namespace content
