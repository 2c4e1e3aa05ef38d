/*
 * Paints the small menu pictures pixel by pixel on the CPU. Each paint function makes a fresh,
 * fully transparent Painter, lays shapes on it from back to front, and gets an engine::Image out
 * through Take. Every shape ends in Painter::Blend, the one place that writes pixels and clips
 * them to the picture, so the call order decides what covers what. Coordinates count from the top
 * left with y growing downwards until Take turns the rows over. MakeSprite then hands such an
 * image to the UI.
 */
#include "content/art/MenuIcons.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "content/art/Art.h"
#include "content/art/Look.h"
#include "engine/ui/Sprite.h"

namespace content::art {

using engine::Color;

namespace {

// A picture painted top row first, turned bottom row first when done.
class Painter {
public:
    // Every pixel starts fully transparent, so whatever the prize icons and coin stacks leave bare
    // stays see-through.
    Painter(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, Color::Clear()) {}
    int W() const { return w_; }
    int H() const { return h_; }

    // The bounds test lets shapes hang over the edges: Disc does no clipping of its own and relies
    // on it. `cover` is the share of the pixel the shape fills and scales the colour's alpha.
    void Blend(int x, int y, Color c, float cover = 1) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        const float a = std::clamp(c.a * cover, 0.0f, 1.0f);
        Color& d = px_[static_cast<size_t>(y) * w_ + x];
        // Straight alpha, `c` over `d`.
        const float out = a + d.a * (1 - a);
        // Two fully transparent layers would divide by zero below, so the pixel is left as it is.
        if (out <= 0) return;
        // The shares of the new and the old colour add up to 1. Half-covering paint over an opaque
        // pixel gives out = 1 and 0.5 of each; over an empty pixel keep is 0 and take is 1, so the
        // paint keeps its pure colour and only the alpha is low.
        const float keep = d.a * (1 - a) / out, take = a / out;
        d = Color{c.r * take + d.r * keep, c.g * take + d.g * keep, c.b * take + d.b * keep, out};
    }
    // No soft edge here: the start is cut down and the end rounded up to whole pixels, so 2.3 to
    // 4.1 fills columns 2, 3 and 4 completely. Clamping the loop bounds keeps big rectangles from
    // walking outside the picture.
    void Rect(float x0, float y0, float x1, float y1, Color c) {
        for (int y = std::max(0, static_cast<int>(y0)); y < std::min(h_, static_cast<int>(std::ceil(y1)));
             ++y)
            for (int x = std::max(0, static_cast<int>(x0)); x < std::min(w_, static_cast<int>(std::ceil(x1)));
                 ++x)
                Blend(x, y, c);
    }
    // A disc with a soft edge.
    void Disc(float cx, float cy, float r, Color c) {
        // One extra pixel on each side leaves room for the soft edge.
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                // The distance is measured from the pixel's centre. Cover falls from 1 to 0 over
                // one pixel around the radius: with r = 5, a centre 4.5 away is full, 5 away is
                // half and 5.5 away is empty.
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                Blend(x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
            }
    }
    // A filled shape given as the span [left(y), right(y)] of every row from y0 to y1.
    template <typename Span>
    void Rows(int y0, int y1, Span span, Color c) {
        // y1 itself is not painted, so shapes that share a border row do not overlap there.
        for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
            float l = 0, r = 0;
            // The span is asked for at the middle of the row, hence the half.
            span(static_cast<float>(y) + 0.5f, l, r);
            for (int x = std::max(0, static_cast<int>(std::floor(l)));
                 x < std::min(w_, static_cast<int>(std::ceil(r))); ++x) {
                // The end pixels are covered in part: a span from 2.25 to 4.5 gives pixel 2 a
                // cover of 0.75, pixel 3 full cover and pixel 4 half.
                const float cover = std::clamp(std::min(x + 1 - l, r - x), 0.0f, 1.0f);
                Blend(x, y, c, cover);
            }
        }
    }
    // A triangle standing on row `base`, its top at (cx, top), half as wide at the base as `half`.
    void Peak(float cx, float top, float base, float half, Color c) {
        Rows(
            static_cast<int>(top), static_cast<int>(base),
            [&](float y, float& l, float& r) {
                // `t` runs from 0 at the tip to 1 at the base, and `half` is the reach to each
                // side there, so the full base is twice as wide. With top 10, base 30 and half 8,
                // row 20 spans cx - 4 to cx + 4. The lower limit of 1 avoids dividing by zero for
                // a flat peak.
                const float t = (y - top) / std::max(1.0f, base - top);
                l = cx - half * t;
                r = cx + half * t;
            },
            c);
    }
    engine::Image Take() const {
        engine::Image img;
        img.width = w_;
        img.height = h_;
        img.rgba.resize(static_cast<size_t>(w_) * h_ * 4);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Color& c = px_[static_cast<size_t>(y) * w_ + x];
                // Row 0 of the painter is the top, but the image stores the bottom row first, so
                // row y goes to h_ - 1 - y.
                uint8_t* o = img.rgba.data() + (static_cast<size_t>(h_ - 1 - y) * w_ + x) * 4;
                // Colours can lie above 1 here, since Dim may brighten and Blend limits only the
                // alpha; without the clamp the conversion to a byte would go out of range. Adding
                // 0.5 rounds to the nearest value: 0.5 becomes 128.
                o[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
                o[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
                o[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
                o[3] = static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f);
            }
        return img;
    }

private:
    int w_, h_;
    std::vector<Color> px_;
};

Color Mix(Color a, Color b, float t) {
    return engine::Lerp(a, b, t);
}
// A factor above 1 brightens. Alpha is left alone, so the result covers as much as before.
Color Dim(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// Lays buildings side by side from the left until the width is used up, each 5 to 10 % of the
// picture wide and 25 to 70 % of the horizon's height tall. `seed` is a copy, so the numbers drawn
// here do not move the caller's own sequence on.
void Skyline(Painter& p, float horizon, Color body, Color window, uint32_t seed, bool manyLit) {
    const float w = static_cast<float>(p.W());
    float x = 0;
    while (x < w) {
        const float bw = RandRange(seed, w * 0.05f, w * 0.1f);
        const float bh = RandRange(seed, horizon * 0.25f, horizon * 0.7f);
        p.Rect(x, horizon - bh, x + bw - 1, horizon, body);
        // Windows are 2 x 2 pixels on a grid of 4 by 5, kept a few pixels clear of the roof and
        // the ground.
        for (float wy = horizon - bh + 3; wy < horizon - 3; wy += 5)
            for (float wx = x + 2; wx < x + bw - 3; wx += 4)
                if (Rand01(seed) < (manyLit ? 0.45f : 0.6f)) p.Rect(wx, wy, wx + 2, wy + 2, window);
        x += bw;
    }
}

// Draws the road as seen by someone standing on it: every strip is a span around the centre column
// that widens in a straight line from the horizon to the bottom row. Shoulder, road surface, lines
// and barriers go on in that order, each over the one before.
void Road(Painter& p, const WorldStyle& s, float horizon) {
    const float w = static_cast<float>(p.W()), h = static_cast<float>(p.H());
    const float cx = w * 0.5f;
    auto half = [&](float y, float top, float bottom) {
        // 0 at the horizon and 1 at the bottom row; the limit of 1 guards a picture with no rows
        // below the horizon.
        const float t = (y - horizon) / std::max(1.0f, h - horizon);
        return top + (bottom - top) * t;
    };
    const int hy = static_cast<int>(horizon);
    p.Rows(
        hy, p.H(),
        [&](float y, float& l, float& r) {
            // Wider than the road at every row, so a strip of shoulder shows on both sides. At the
            // bottom it reaches past the picture's edges, where Rows cuts it off.
            const float hw = half(y, w * 0.035f, w * 0.62f);
            l = cx - hw;
            r = cx + hw;
        },
        s.shoulder);
    p.Rows(
        hy, p.H(),
        [&](float y, float& l, float& r) {
            // The lane lines below repeat these two widths to stay on the road; change them
            // together. In a picture 200 wide, the road reaches 6 pixels to each side at the
            // horizon and 104 at the bottom.
            const float hw = half(y, w * 0.03f, w * 0.52f);
            l = cx - hw;
            r = cx + hw;
        },
        s.road);
    // Lane lines: dashed between the lanes, shorter dashes further away; barriers along both edges.
    for (int lane = -2; lane <= 2; ++lane) {
        // The inner lines sit at -0.4, 0 and 0.4 of the road's half width. The two outer ones
        // ignore this value and run at 0.96, just inside the road's edge.
        const float f = static_cast<float>(lane) / 2.5f;
        const bool edge = lane == -2 || lane == 2;
        p.Rows(
            hy, p.H(),
            [&](float y, float& l, float& r) {
                const float t = (y - horizon) / std::max(1.0f, h - horizon);
                const float hw = half(y, w * 0.03f, w * 0.52f);
                const float at = cx + (edge ? (lane < 0 ? -0.96f : 0.96f) : f) * hw;
                const float lw = std::max(0.4f, 2.2f * t);
                // 3 / t grows ever faster towards the horizon, as distance does in perspective,
                // and half of each whole step is line. From the bottom up, t = 1 to 0.86 is a
                // dash, then a gap to 0.75, then a shorter dash to 0.67. The limit of 0.02 keeps
                // the division finite at the horizon.
                const bool dash = edge || std::fmod(3.0f / std::max(t, 0.02f), 1.0f) < 0.5f;
                l = at - lw * 0.5f;
                r = dash ? at + lw * 0.5f : l;
            },
            edge ? Mix(s.laneMark, s.road, 0.2f) : s.laneMark);
    }
    for (int side : {-1, 1})
        p.Rows(
            hy, p.H(),
            [&](float y, float& l, float& r) {
                const float t = (y - horizon) / std::max(1.0f, h - horizon);
                // Between the road's edge and the shoulder's outer edge. At 0.6 of the width, the
                // barriers leave the picture sideways about 82 % of the way down.
                const float at = cx + static_cast<float>(side) * half(y, w * 0.036f, w * 0.6f);
                l = at - std::max(0.5f, 2.5f * t);
                r = at + std::max(0.5f, 2.5f * t);
            },
            s.barrier);
}

void Palm(Painter& p, float x, float base, float height, Color trunk, Color leaves) {
    for (int i = 0; i < static_cast<int>(height); ++i) {
        // The trunk is stacked row by row and leans further the higher it gets: with height 50 it
        // is off by 1.5 pixels halfway up and by 6 at the top.
        const float bend = 0.12f * static_cast<float>(i) * static_cast<float>(i) / height;
        p.Rect(x + bend, base - static_cast<float>(i), x + bend + 2, base - static_cast<float>(i) + 1, trunk);
    }
    // The crown starts where that curve ends, in the middle of the two-pixel trunk, so a change to
    // the bend factor must be made here too.
    const float tx = x + 0.12f * height + 1, ty = base - height;
    // Six fronds, 60 degrees apart and flattened to half height. The t * t term makes them droop,
    // by 2 pixels at t = 10, and steps of 0.7 keep the small discs overlapping into one stroke.
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) / 6 * 6.283f;
        for (float t = 0; t < height * 0.45f; t += 0.7f)
            p.Disc(tx + std::cos(a) * t, ty + std::sin(a) * t * 0.5f + t * t * 0.02f, 1.2f, leaves);
    }
}

}  // namespace

// Works from back to front: sky, scenery of the world, ground with its grain, roadside cacti,
// road. Sizes are mostly shares of the picture, but windows, pines and cacti use fixed pixels and
// so look smaller in a larger icon.
engine::Image PaintWorldIcon(int styleIndex, int width, int height) {
    const WorldStyle& s = StyleForWorld(styleIndex);
    Painter p(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // A whole row number, so sky and ground meet without a gap: height 128 gives 71.68, cut to 71.
    const float horizon = std::floor(h * 0.56f);
    for (int y = 0; y < static_cast<int>(horizon); ++y)
        p.Rect(0, static_cast<float>(y), w, static_cast<float>(y + 1),
               Mix(s.skyTop, s.skyHorizon, y / horizon));
    // Each index starts the random sequence at its own value, so the worlds do not share one
    // pattern.
    uint32_t seed = 0x5eed0000u + static_cast<uint32_t>(styleIndex);
    // The placeholder keeps its own number and lands in the default case; other indices are forced
    // into the playable range, so -1 paints scenery 0 and 9 paints scenery 4.
    const int style = styleIndex == kComingSoonStyle ? kComingSoonStyle : std::clamp(styleIndex, 0, 4);
    switch (style) {
        case 0:  // the city: towers of glass and concrete
            Skyline(p, horizon, Mix(s.road, s.skyHorizon, 0.45f), Mix(s.skyHorizon, Color::White(), 0.5f),
                    seed, false);
            break;
        case 1:  // the desert: the sun and flat-topped red rock
            p.Disc(w * 0.78f, horizon * 0.3f, h * 0.07f, Color::Hex(0xfff2c0));
            p.Rows(
                static_cast<int>(horizon * 0.55f), static_cast<int>(horizon),
                [&](float y, float& l, float& r) {
                    // The top is flat and full width, and each row further down reaches 0.4 pixels
                    // more to both sides, which gives sloping flanks.
                    l = w * 0.04f - (y - horizon * 0.55f) * 0.4f;
                    r = w * 0.3f + (y - horizon * 0.55f) * 0.4f;
                },
                Color::Hex(0xb4643c));
            p.Rows(
                static_cast<int>(horizon * 0.7f), static_cast<int>(horizon),
                [&](float y, float& l, float& r) {
                    l = w * 0.62f - (y - horizon * 0.7f) * 0.5f;
                    r = w * 0.9f + (y - horizon * 0.7f) * 0.5f;
                },
                Color::Hex(0xa0553a));
            break;
        case 2:  // the coast: the sea to the horizon on the left, palms on the right
            p.Rect(0, horizon - 2, w * 0.5f, horizon + h * 0.12f, Color::Hex(0x2f78a8));
            for (int i = 0; i < 6; ++i)
                p.Rect(RandRange(seed, 0, w * 0.45f), horizon + RandRange(seed, 0, h * 0.1f),
                       RandRange(seed, 0, w * 0.45f) + 8, horizon + RandRange(seed, 0, h * 0.1f) + 1,
                       Color{1, 1, 1, 0.5f});
            Palm(p, w * 0.8f, horizon + 2, h * 0.34f, Color::Hex(0x6b4a2a), Color::Hex(0x2f7a3a));
            Palm(p, w * 0.92f, horizon + 4, h * 0.26f, Color::Hex(0x6b4a2a), Color::Hex(0x2a6a34));
            break;
        case 3: {  // the mountains: snowy peaks in the mist, pines at their feet
            const Color rock = Mix(Color::Hex(0x5b6878), s.fogColor, 0.35f);
            for (auto [cx, top, half] : {std::tuple{w * 0.25f, horizon * 0.2f, w * 0.3f},
                                         std::tuple{w * 0.7f, horizon * 0.1f, w * 0.36f}}) {
                p.Peak(cx, top, horizon, half, rock);
                // The snow cap takes a quarter of the height and a quarter of the width, so its
                // edges follow the mountain's slope exactly. With the horizon at 80 and the tip at
                // 16 it ends at row 32.
                p.Peak(cx, top, top + (horizon - top) * 0.25f, half * 0.25f, Color::Hex(0xf4f6f8));
            }
            // The mist veils the lower 30 % of the peaks. It comes after them and before the
            // pines, which therefore stay dark and clear in front.
            p.Rect(0, horizon * 0.7f, w, horizon, Color{s.fogColor.r, s.fogColor.g, s.fogColor.b, 0.45f});
            for (float x = 2; x < w; x += RandRange(seed, 5, 9))
                p.Peak(x, horizon - RandRange(seed, h * 0.08f, h * 0.16f), horizon + 1, 3.5f,
                       Color::Hex(0x24452c));
            break;
        }
        case 4:  // the night: stars, the moon and lit windows
            for (int i = 0; i < 40; ++i)
                p.Disc(RandRange(seed, 0, w), RandRange(seed, 0, horizon * 0.6f), 0.6f,
                       Color{1, 1, 0.9f, 0.8f});
            p.Disc(w * 0.82f, horizon * 0.25f, h * 0.06f, Color::Hex(0xf0ecd8));
            Skyline(p, horizon, Color::Hex(0x0c0f1c), Color::Hex(0xffd35a), seed, true);
            break;
        default:  // not out yet: a dusk over an empty plain
            break;
    }
    // The ground, with a little grain, then the road on it.
    p.Rows(
        static_cast<int>(horizon), height,
        [&](float, float& l, float& r) {
            l = 0;
            r = w;
        },
        s.ground);
    // One speck for every 30 pixels of the whole picture, all placed below the horizon: 300 x 200
    // gives 2000.
    for (int i = 0; i < width * height / 30; ++i) {
        const float x = RandRange(seed, 0, w), y = RandRange(seed, horizon, h);
        p.Blend(static_cast<int>(x), static_cast<int>(y), Dim(s.ground, Rand01(seed) < 0.5f ? 0.85f : 1.12f));
    }
    if (style == 1)
        for (float x : {w * 0.08f, w * 0.9f}) {  // cacti by the road
            p.Rect(x, horizon + 4, x + 3, horizon + 18, Color::Hex(0x3f7a3a));
            // The arm: a short bar out to the left, then a piece going up from its end.
            p.Rect(x - 3, horizon + 8, x, horizon + 10, Color::Hex(0x3f7a3a));
            p.Rect(x - 3, horizon + 5, x - 1, horizon + 10, Color::Hex(0x3f7a3a));
        }
    Road(p, s, horizon);
    return p.Take();
}

// Shapes are placed as fractions of `size`, so the icon scales with it. A value outside the enum
// matches no case and gives an empty, transparent picture.
engine::Image PaintPrizeIcon(PrizeIcon icon, int size) {
    Painter p(size, size);
    const float n = static_cast<float>(size);
    switch (icon) {
        case PrizeIcon::Fuel:  // a red jerrycan
            p.Rect(n * 0.22f, n * 0.22f, n * 0.78f, n * 0.9f, Color::Hex(0xd83a2a));
            p.Rect(n * 0.3f, n * 0.1f, n * 0.55f, n * 0.22f, Color::Hex(0xb02a1e));
            p.Rect(n * 0.6f, n * 0.08f, n * 0.7f, n * 0.22f, Color::Hex(0x888888));
            // Two strokes of overlapping discs, mirrored about the middle column, form the cross
            // on the can. At size 100 they start at x = 30 and 70 in row 32 and meet at (50, 54).
            for (int i = 0; i < static_cast<int>(n * 0.5f); ++i) {
                const float t = static_cast<float>(i);
                p.Disc(n * 0.3f + t, n * 0.32f + t * 1.1f, n * 0.035f, Color::Hex(0x9a2418));
                p.Disc(n * 0.7f - t, n * 0.32f + t * 1.1f, n * 0.035f, Color::Hex(0x9a2418));
            }
            break;
        case PrizeIcon::Coin:
            p.Disc(n * 0.5f, n * 0.5f, n * 0.42f, Color::Hex(0xc88a10));
            p.Disc(n * 0.5f, n * 0.5f, n * 0.34f, Color::Hex(0xf6c530));
            p.Rect(n * 0.44f, n * 0.3f, n * 0.56f, n * 0.7f, Color::Hex(0xc88a10));
            break;
        case PrizeIcon::World:  // a globe
            p.Disc(n * 0.5f, n * 0.5f, n * 0.42f, Color::Hex(0x2f78c8));
            p.Disc(n * 0.38f, n * 0.38f, n * 0.14f, Color::Hex(0x48a848));
            p.Disc(n * 0.62f, n * 0.64f, n * 0.12f, Color::Hex(0x48a848));
            p.Disc(n * 0.66f, n * 0.3f, n * 0.07f, Color::Hex(0x48a848));
            break;
        case PrizeIcon::Car:  // a car from the side
            p.Rect(n * 0.08f, n * 0.45f, n * 0.92f, n * 0.7f, Color::Hex(0x2a8ee0));
            p.Rows(
                static_cast<int>(n * 0.25f), static_cast<int>(n * 0.46f),
                [&](float y, float& l, float& r) {
                    // The cabin widens from the roof down, from 0.32..0.66 to 0.22..0.76 of the
                    // size. It ends slightly below the body's top edge so that no gap shows
                    // between them.
                    const float t = (y - n * 0.25f) / (n * 0.21f);
                    l = n * (0.32f - 0.1f * t);
                    r = n * (0.66f + 0.1f * t);
                },
                Color::Hex(0x2a8ee0));
            p.Rect(n * 0.32f, n * 0.3f, n * 0.48f, n * 0.44f, Color::Hex(0xbfe4ff));
            p.Rect(n * 0.52f, n * 0.3f, n * 0.68f, n * 0.44f, Color::Hex(0xbfe4ff));
            // Wheels come last, so they cover the lower edge of the body.
            for (float x : {n * 0.27f, n * 0.73f}) {
                p.Disc(x, n * 0.72f, n * 0.12f, Color::Hex(0x1a1a1a));
                p.Disc(x, n * 0.72f, n * 0.05f, Color::Hex(0xaaaaaa));
            }
            break;
    }
    return p.Take();
}

engine::Image PaintCoinStack(int coins, int size) {
    Painter p(size, size);
    const float n = static_cast<float>(size);
    // Zero or a negative count still shows one coin, and more than seven show seven.
    coins = std::clamp(coins, 1, 7);
    // Up to four in the back row and three in front, each row centred.
    const int back = std::min(coins, 4), front = coins - back;
    // The back row is drawn first, so the front coins overlap it.
    for (int i = 0; i < coins; ++i) {
        const bool inFront = i >= back;
        const int col = inFront ? i - back : i;
        const int inRow = inFront ? front : back;
        // The column is shifted by half the row's length to centre it. Five coins put four in the
        // back at 0.2, 0.4, 0.6 and 0.8 of the size and one in front at 0.5.
        const float x = n * (0.5f + 0.2f * (static_cast<float>(col) - static_cast<float>(inRow - 1) * 0.5f));
        // A single row sits in the middle; with two, the back one moves up and the front one down.
        const float y = n * (front > 0 ? (inFront ? 0.62f : 0.42f) : 0.5f);
        p.Disc(x, y, n * 0.15f, Color::Hex(0xc88a10));
        p.Disc(x, y, n * 0.11f, Color::Hex(0xf6c530));
    }
    return p.Take();
}

// Takes the image by value and moves its pixels on, so a caller passing a temporary, such as the
// result of a paint function, avoids copying the buffer.
std::shared_ptr<engine::ui::Sprite> MakeSprite(const char* name, engine::Image image) {
    return engine::ui::Sprite::Create(name, image.width, image.height, std::move(image.rgba));
}

}  // namespace content::art
