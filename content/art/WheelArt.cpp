#include "content/art/WheelArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ui/Sprite.h"

namespace content::art {

namespace {

// Coverage of a pixel by a shape whose signed distance is `d` (pixels, negative inside).
float Cover(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Paints `top` over `base` with `alpha`.
engine::Color Over(engine::Color base, engine::Color top, float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f) * top.a;
    const float outA = a + base.a * (1 - a);
    if (outA <= 0) return {0, 0, 0, 0};
    auto mix = [&](float b, float t) { return (t * a + b * base.a * (1 - a)) / outA; };
    return {mix(base.r, top.r), mix(base.g, top.g), mix(base.b, top.b), outA};
}

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

void Put(std::vector<uint8_t>& px, int i, engine::Color c) {
    px[static_cast<size_t>(i) * 4 + 0] = Byte(c.r);
    px[static_cast<size_t>(i) * 4 + 1] = Byte(c.g);
    px[static_cast<size_t>(i) * 4 + 2] = Byte(c.b);
    px[static_cast<size_t>(i) * 4 + 3] = Byte(c.a);
}

constexpr engine::Color kGold{0.98f, 0.78f, 0.25f, 1};
constexpr engine::Color kDarkGold{0.62f, 0.42f, 0.08f, 1};
constexpr engine::Color kLine{1, 1, 1, 0.85f};

}  // namespace

std::shared_ptr<engine::ui::Sprite> WheelDiscSprite(const char* name,
                                                    const std::vector<engine::Color>& colors, int size) {
    size = std::max(size, 16);
    const int n = std::max<int>(static_cast<int>(colors.size()), 1);
    const float c = 0.5f * static_cast<float>(size);
    const float outer = c - 1.0f;
    const float rim = outer * 0.9f;    // the sectors end here
    const float pegR = outer * 0.03f;  // pegs on the rim, one per sector edge
    const float pegAt = (outer + rim) * 0.5f;
    const float step = 360.0f / static_cast<float>(n);
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            const float r = std::hypot(dx, dy);
            engine::Color col{0, 0, 0, 0};
            // The rim: a gold ring with a darker edge.
            col = Over(col, kDarkGold, Cover(r - outer));
            col = Over(col, kGold, Cover(r - (outer - 3.0f)));
            // The sectors: sector k spans its centre 90 + step (k + 1) plus or minus half a step.
            float deg = std::atan2(dy, dx) * engine::kRad2Deg;
            float rel = deg - 90.0f - step;  // 0 at the centre of sector 0
            rel = std::fmod(rel + step * 0.5f + 720.0f, 360.0f);
            const int k = std::min(static_cast<int>(rel / step), n - 1);
            const engine::Color sector = colors[static_cast<size_t>(k)];
            // Lighter towards the middle, for a little depth.
            const float shade = 0.82f + 0.18f * (1.0f - r / rim);
            col = Over(col, {sector.r * shade, sector.g * shade, sector.b * shade, 1}, Cover(r - rim));
            // White lines on the sector edges, as wide as a couple of pixels whatever the radius.
            const float edgeDeg =
                std::min(rel - static_cast<float>(k) * step, static_cast<float>(k + 1) * step - rel);
            const float edgePx = edgeDeg * engine::kDeg2Rad * r;
            if (r < rim) col = Over(col, kLine, Cover(edgePx - 1.5f) * Cover(r - rim));
            // Pegs on the rim where the edges meet it.
            const float nearEdge = rel - static_cast<float>(k) * step < static_cast<float>(k + 1) * step - rel
                                       ? static_cast<float>(k) * step
                                       : static_cast<float>(k + 1) * step;
            const float edgeAngle = (nearEdge + 90.0f + step * 0.5f) * engine::kDeg2Rad;
            const float pxp = c + pegAt * std::cos(edgeAngle) - (static_cast<float>(x) + 0.5f);
            const float pyp = c + pegAt * std::sin(edgeAngle) - (static_cast<float>(y) + 0.5f);
            col = Over(col, engine::Color{1, 1, 1, 1}, Cover(std::hypot(pxp, pyp) - pegR));
            Put(px, y * size + x, col);
        }
    return engine::ui::Sprite::Create(name, size, size, std::move(px));
}

std::shared_ptr<engine::ui::Sprite> WheelPointerSprite(const char* name, int width, int height) {
    width = std::max(width, 8);
    height = std::max(height, 8);
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 0);
    // A triangle with its tip at the bottom middle; rows are stored bottom first.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const engine::Vec2 tip{w * 0.5f, 1.0f}, left{1.0f, h - 1.0f}, right{w - 1.0f, h - 1.0f};
    auto edge = [](engine::Vec2 a, engine::Vec2 b, engine::Vec2 p) {
        // Signed distance to the line a-b (negative on the right of a->b, where the inside lies).
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float len = std::hypot(ex, ey);
        return (ex * (p.y - a.y) - ey * (p.x - a.x)) / len;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const engine::Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            // Inside: on the inner side of all three edges (the largest distance is the nearest edge).
            const float d = std::max({edge(tip, left, p), edge(left, right, p), edge(right, tip, p)});
            engine::Color col{0, 0, 0, 0};
            col = Over(col, engine::Color{0.25f, 0.05f, 0.05f, 1}, Cover(d));
            col = Over(col, engine::Color{0.95f, 0.2f, 0.2f, 1}, Cover(d + 4.0f));
            col =
                Over(col, engine::Color{1, 0.55f, 0.5f, 1}, Cover(d + 4.0f) * (p.y > h * 0.7f ? 0.5f : 0.0f));
            Put(px, y * width + x, col);
        }
    return engine::ui::Sprite::Create(name, width, height, std::move(px));
}

}  // namespace content::art
