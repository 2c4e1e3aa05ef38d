#include "content/art/Surfaces.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace content::art {

using engine::Color;
using engine::Image;

namespace {

constexpr float kPi = 3.14159265f;

// Value noise on a lattice that wraps every `period` cells, so pictures tile without a seam.
float Lattice(int x, int y, int period, uint32_t seed) {
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    return static_cast<float>(
               HashMix(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed) >>
               8) *
           (1.0f / 16777216.0f);
}
// The same without the wrap (cheaper: the sky's noise is looked up a great many times).
float Corner(int x, int y, uint32_t seed) {
    return static_cast<float>(
               HashMix(static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed) >>
               8) *
           (1.0f / 16777216.0f);
}
template <typename CornerFn>
float Interpolated(float x, float y, CornerFn corner) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = corner(xi, yi), b = corner(xi + 1, yi);
    float c = corner(xi, yi + 1), d = corner(xi + 1, yi + 1);
    float top = a + (b - a) * fx;
    return top + ((c + (d - c) * fx) - top) * fy;
}
float TiledNoise(float x, float y, int period, uint32_t seed) {
    return Interpolated(x, y, [&](int cx, int cy) { return Lattice(cx, cy, period, seed); });
}
// Octaves of tiled noise over a picture of `size` texels: u, v in [0, 1).
float Fbm(float u, float v, int baseCells, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    int cells = baseCells;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * TiledNoise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells,
                                seed + o * 977u);
        norm += amp;
        amp *= 0.5f;
        cells *= 2;
    }
    return sum / norm;
}
// Plain (untiled) noise for the sky, whose coordinates come from directions. `footprint` is how far
// one texel reaches in noise units: an octave finer than about two texels would only alias (near the
// horizon a row of the panorama spans a long stretch of the cloud layer), so it fades to its mean.
float PlaneNoise(float x, float y, int octaves, uint32_t seed, float footprint = 0) {
    float sum = 0, amp = 0.5f, norm = 0, freq = 1;
    for (int o = 0; o < octaves; ++o) {
        uint32_t octaveSeed = seed + static_cast<uint32_t>(o) * 977u;
        float keep = std::clamp(2.0f - 3.0f * footprint * freq, 0.0f, 1.0f);
        float n =
            keep > 0 ? Interpolated(x, y, [&](int cx, int cy) { return Corner(cx, cy, octaveSeed); }) : 0.5f;
        sum += amp * (0.5f + (n - 0.5f) * keep);
        norm += amp;
        amp *= 0.5f;
        freq *= 2.03f;
        x *= 2.03f;
        y *= 2.03f;
    }
    return sum / norm;
}

float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

struct Canvas {
    std::shared_ptr<Image> img = std::make_shared<Image>();
    Canvas(int w, int h) {
        img->width = w;
        img->height = h;
        img->rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    }
    void Set(int x, int y, float r, float g, float b, float a = 1) {
        uint8_t* p = img->rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(img->width) + x) * 4;
        p[0] = Byte(r);
        p[1] = Byte(g);
        p[2] = Byte(b);
        p[3] = Byte(a);
    }
    // A modulation value: 0.5 keeps the surface's own colour.
    void Grey(int x, int y, float m) { Set(x, y, m, m, m); }
};

}  // namespace

int StyleIndexOf(const WorldStyle& style) {
    for (int i = 0; i < 6; ++i)
        if (&StyleForWorld(i) == &style) return i;
    return 0;
}

ImagePtr AsphaltImage(int styleIndex, float roadWidth, int lanes, float shoulder) {
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int, int>, ImagePtr> cache;
    std::lock_guard lock(mutex);
    auto key = std::make_tuple(styleIndex, static_cast<int>(std::lround(roadWidth * 100)), lanes,
                               static_cast<int>(std::lround(shoulder * 100)));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    const int W = 256, H = 64;
    Canvas c(W, H);
    const float total = roadWidth + 2 * shoulder, hw = roadWidth * 0.5f;
    const float lane = roadWidth / static_cast<float>(std::max(1, lanes));
    const uint32_t seed = 1234u + static_cast<uint32_t>(styleIndex) * 31u;
    for (int y = 0; y < H; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / H;
        float z = v * kAsphaltPeriod;
        for (int x = 0; x < W; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / W;
            // the renderer's u = x / total wraps: the right half of the picture is the left of the road
            float mx = u * total;
            if (mx > total * 0.5f) mx -= total;
            float grain = Lattice(x, y, 1 << 20, seed) - 0.5f;
            float blotch = Fbm(u, v, 8, 3, seed + 7) - 0.5f;
            float m;
            if (std::fabs(mx) <= hw) {
                m = 0.5f + grain * 0.07f + blotch * 0.08f;
                // worn, darker wheel tracks in the middle of every lane
                float inLane = std::fmod(mx + hw, lane) - lane * 0.5f;
                float track = std::min(std::fabs(inLane - 0.85f), std::fabs(inLane + 0.85f));
                m -= 0.045f * (1 - Smooth(0.1f, 0.4f, track));
                // a dirty verge along both edges
                m -= 0.07f * (1 - Smooth(0.15f, 0.9f, hw - std::fabs(mx)));
            } else {
                // pavement slabs: lighter grain, a joint every 1.25 m and along the middle
                m = 0.5f + grain * 0.05f + blotch * 0.05f;
                float along = std::fmod(z, 1.25f);
                float across = std::fabs(std::fabs(mx) - hw - shoulder * 0.5f);
                if (along < 0.05f || across < 0.03f) m -= 0.09f;
            }
            c.Grey(x, y, m);
        }
    }
    return cache.emplace(key, c.img).first->second;
}

float GroundImagePeriod(int styleIndex) {
    return styleIndex == 0 || styleIndex == 4 ? 12.0f : 16.0f;
}

ImagePtr GroundImage(int styleIndex) {
    static std::mutex mutex;
    static std::map<int, ImagePtr> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(styleIndex); it != cache.end()) return it->second;
    const int N = 128;
    Canvas c(N, N);
    const uint32_t seed = 555u + static_cast<uint32_t>(styleIndex) * 101u;
    const float metres = GroundImagePeriod(styleIndex);
    for (int y = 0; y < N; ++y) {
        float v = (static_cast<float>(y) + 0.5f) / N;
        for (int x = 0; x < N; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / N;
            float grain = Lattice(x, y, 1 << 20, seed) - 0.5f;
            float patches = Fbm(u, v, 4, 4, seed + 3) - 0.5f;
            float m = 0.47f;
            switch (styleIndex) {
                case 0:
                case 4: {  // paved city plots: 1.5 m slabs, some a shade off, fine grit
                    float sx = u * metres / 1.5f, sy = v * metres / 1.5f;
                    float slab = Lattice(static_cast<int>(sx), static_cast<int>(sy), 8, seed + 9) - 0.5f;
                    float jx = sx - std::floor(sx), jy = sy - std::floor(sy);
                    bool joint = jx < 0.05f || jy < 0.05f;
                    m += slab * 0.05f + grain * 0.05f + patches * 0.1f - (joint ? 0.08f : 0);
                    break;
                }
                case 1: {  // wind ripples in the sand
                    float ripple = std::sin((v * 9 + patches * 1.5f) * 2 * kPi);
                    m += ripple * 0.035f + grain * 0.04f + patches * 0.12f;
                    break;
                }
                case 2:  // beach sand with darker damp patches
                    m += grain * 0.06f + patches * 0.12f;
                    break;
                case 3: {  // meadow: clumps of darker and sunlit grass, tufts
                    float clumps = Fbm(u, v, 8, 3, seed + 11) - 0.5f;
                    m += patches * 0.16f + clumps * 0.1f + grain * 0.09f;
                    break;
                }
                default:
                    m += patches * 0.12f + grain * 0.04f;
                    break;
            }
            c.Grey(x, y, m);
        }
    }
    return cache.emplace(styleIndex, c.img).first->second;
}

ImagePtr WaterImage() {
    static const ImagePtr image = [] {
        const int N = 128;
        Canvas c(N, N);
        for (int y = 0; y < N; ++y) {
            float v = (static_cast<float>(y) + 0.5f) / N;
            for (int x = 0; x < N; ++x) {
                float u = (static_cast<float>(x) + 0.5f) / N;
                float warp = Fbm(u, v, 4, 3, 99u) - 0.5f;
                // three wave trains that tile (whole numbers of crests across the picture)
                float w = std::sin((u * 3 + v * 5 + warp) * 2 * kPi) * 0.45f +
                          std::sin((u * -4 + v * 7 + warp * 1.5f) * 2 * kPi) * 0.35f +
                          std::sin((u * 9 + v * 2) * 2 * kPi) * 0.2f;
                float crest = Smooth(0.55f, 0.95f, w);
                float m = 0.47f + (Fbm(u, v, 8, 2, 7u) - 0.5f) * 0.1f + crest * 0.28f;
                // crests whiten a little more than they brighten
                c.Set(x, y, m + crest * 0.05f, m + crest * 0.02f, m);
            }
        }
        return ImagePtr(c.img);
    }();
    return image;
}

ImagePtr SkyImage(int styleIndex, const WorldStyle& s) {
    static std::mutex mutex;
    static std::map<int, ImagePtr> cache;
    std::lock_guard lock(mutex);
    if (auto it = cache.find(styleIndex); it != cache.end()) return it->second;
    // The misty world's ridges get twice the rows and columns: on a tall screen one texel of the plain
    // panorama grows to four pixels or more, and a ridge's slope would show its texel steps.
    const int W = styleIndex == 3 ? 2048 : 1024, H = styleIndex == 3 ? 256 : 128;
    Canvas c(W, H);
    const float row = 0.65f / H;
    // rows run from elevation sine 0.6 (top) to -0.05 (bottom), as the sky material says
    const float top = 0.6f, bottom = -0.05f;
    const uint32_t seed = 4242u + static_cast<uint32_t>(styleIndex) * 17u;
    float cover = 0.58f;                 // how much of the noise stays clear sky
    if (styleIndex == 1) cover = 0.66f;  // a few clouds over the desert
    if (styleIndex == 3) cover = 0.5f;
    Color cloud = s.night ? Color(0.2f, 0.22f, 0.34f) : Color(1, 1, 1);
    Color underside = s.night ? Color(0.1f, 0.11f, 0.2f) : (s.skyHorizon + Color(1, 1, 1)) * 0.45f;
    Color haze = s.fog ? s.fogColor : s.skyHorizon;
    // the misty world's two mountain ranges: the height of each around the horizon
    std::vector<float> farRange, nearRange;
    if (styleIndex == 3) {
        for (int x = 0; x < W; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / W;
            float peaks = Smooth(0.32f, 0.72f, Fbm(u, 0.3f, 6, 3, seed + 1));
            farRange.push_back(0.03f + 0.2f * peaks +
                               0.035f * (Fbm(u, 0.5f, 48, 3, seed + 5) - 0.5f) * (0.4f + peaks));
            nearRange.push_back(0.012f + 0.075f * Smooth(0.3f, 0.8f, Fbm(u, 0.7f, 11, 4, seed + 2)));
        }
    }
    // The ridges' heights a quarter and three quarters of the way across each column (linear between
    // the columns' own): a steep slope climbs several rows within one column, and covering the texel
    // by these two samples as well as its centre keeps that slope from showing as stair steps.
    auto between = [&](const std::vector<float>& range, int x, float t) {
        int a = t < 0 ? (x + W - 1) % W : x, b = t < 0 ? x : (x + 1) % W;
        float f = t < 0 ? 1 + t : t;
        return range[a] + (range[b] - range[a]) * f;
    };
    for (int y = 0; y < H; ++y) {
        float h = top - (static_cast<float>(y) + 0.5f) / H * (top - bottom);
        for (int x = 0; x < W; ++x) {
            float az = (static_cast<float>(x) + 0.5f) / W * 2 * kPi;
            // a clear texel carries the haze's colour, not black: the renderer filters between
            // neighbours, and black would darken the rim of every cloud and ridge
            float r = haze.r, g = haze.g, b = haze.b, a = 0;
            float fade = Smooth(0.01f, 0.12f, h) * (1 - Smooth(top - 0.12f, top, h));
            float density = 0;
            float px = 0, pz = 0, footprint = 0;
            if (fade > 0) {
                // clouds on a flat layer overhead: far ones crowd towards the horizon
                float dist = 1.0f / (h + 0.04f);
                px = std::sin(az) * dist * 1.6f, pz = std::cos(az) * dist * 1.6f;
                // one row spans d(dist)/dh * row of the layer; one column dist * 2 pi / W
                footprint = std::max(dist * dist * row, dist * 2 * kPi / W) * 1.6f;
                // the edge of a cloud is at least a couple of texels soft: near the horizon the layer
                // is squeezed into few rows, and a sharper edge would climb them in stair steps
                const float soft = std::max(0.22f, 2.5f * footprint);
                density = Smooth(cover, cover + soft, PlaneNoise(px * 0.55f, pz, 4, seed, footprint));
            }
            if (density > 0) {
                float shade = Smooth(cover, cover + 0.35f,
                                     PlaneNoise(px * 0.55f + 0.3f, pz + 0.3f, 2, seed, footprint));
                // thin wisps are lit through: only the body of a cloud shows a dark underside (a
                // sliver one row high would otherwise read as a dark dash)
                shade = std::max(shade, 1 - density);
                Color col = cloud * shade + underside * (1 - shade);
                // towards the horizon clouds melt into the haze
                float hz = 1 - Smooth(0.0f, 0.2f, h);
                col = col * (1 - hz) + haze * hz;
                r = col.r, g = col.g, b = col.b;
                a = density * fade * (s.night ? 0.55f : 0.9f);
            }
            if (s.night) {
                // stars, sparser near the horizon
                uint32_t st = HashMix(static_cast<uint32_t>(x) * 2654435761u ^
                                      static_cast<uint32_t>(y) * 40503u ^ seed);
                if ((st & 1023u) < 6u && h > 0.08f) {
                    float bright = 0.55f + 0.45f * static_cast<float>((st >> 10) & 255u) / 255.0f;
                    float k = bright * Smooth(0.08f, 0.25f, h) * (1 - a);
                    if (a <= 0) r = g = b = 0;  // the star's own light, as it has always shone
                    r = r * (1 - k) + 0.95f * k, g = g * (1 - k) + 0.95f * k, b = b * (1 - k) + 1.0f * k;
                    a = std::max(a, k);
                }
            }
            if (styleIndex == 3) {
                // two mountain ranges: a far, hazy one with snow on its peaks and a nearer, darker one;
                // edges are covered by the fraction of the row inside them, so they filter smoothly
                float far = farRange[x], nearH = nearRange[x];
                auto rowCover = [&](float edge) { return std::clamp((edge - h) / row + 0.5f, 0.0f, 1.0f); };
                auto cover = [&](const std::vector<float>& range, float edge) {
                    return (rowCover(between(range, x, -0.25f)) + 2 * rowCover(edge) +
                            rowCover(between(range, x, 0.25f))) *
                           0.25f;
                };
                Color farRock = Color::Hex(0x7c8f96) * 0.55f + s.fogColor * 0.45f;
                Color nearRock = Color::Hex(0x3f5a46) * 0.6f + s.fogColor * 0.4f;
                Color snow = Color(0.92f, 0.94f, 0.95f) * 0.75f + s.fogColor * 0.25f;
                // snow where the far range stands high, fading in with the height of the peak
                float snowy = Smooth(0.1f, 0.16f, far) * Smooth(far - 0.03f, far - 0.015f, h);
                Color farCol = farRock * (1 - snowy) + snow * snowy;
                float farMist = 1 - Smooth(0.0f, far, h);
                farCol = farCol * (1 - farMist * 0.6f) + s.fogColor * (farMist * 0.6f);
                float nearMist = 1 - Smooth(0.0f, nearH, h);  // the valleys are full of mist
                Color nearCol = nearRock * (1 - nearMist) + s.fogColor * nearMist;
                float cf = cover(farRange, far), cn = cover(nearRange, nearH);
                // premultiplied: the clouds pass in front of the far range, the near range stands in
                // front of both
                Color pm = Color(r, g, b) * a + farCol * (cf * (1 - a));
                float alpha = a + cf * (1 - a);
                pm = nearCol * cn + pm * (1 - cn);
                alpha = cn + alpha * (1 - cn);
                Color mixed = alpha > 0 ? pm * (1.0f / alpha) : haze;
                r = mixed.r, g = mixed.g, b = mixed.b, a = alpha;
            }
            c.Set(x, y, r, g, b, a);
        }
    }
    return cache.emplace(styleIndex, c.img).first->second;
}

}  // namespace content::art
