/*
 * Builds UI images from raw pixels, image files or computed shapes and keeps them in a registry by
 * name. Load and the shape makers prepare RGBA rows, bottom row first, and hand them to Create,
 * which checks the size, sets up the texture and registers the sprite. Later pixel changes keep
 * the texture's id and raise its version. Ownership is shared, so a sprite lives on after leaving
 * the registry while someone still holds it.
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/ui/UiMeshBuilder.h"

namespace engine::ui {

namespace {
// The transparent comparator lets Find look up a string_view without building a string.
std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> r;
    return r;
}

// Coverage of a pixel by a shape given its signed distance (negative inside), anti-aliased over a pixel.
uint8_t Coverage(float dist) {
    // The edge is spread over one pixel: distance -0.5 or less gives 255, 0 gives 128, and 0.5 or
    // more gives 0. The added 0.5 makes the cast round to nearest.
    return static_cast<uint8_t>(std::clamp(0.5f - dist, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::vector<uint8_t> WhiteWithAlpha(int w, int h, auto&& alphaAt) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            px[i] = px[i + 1] = px[i + 2] = 255;
            // The shape is sampled at pixel centres, so the first pixel is (0.5, 0.5) and shapes
            // come out symmetric.
            px[i + 3] = alphaAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    return px;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Create(std::string_view name, int width, int height,
                                       std::vector<uint8_t> rgba, Border border) {
    // The sizes are widened before multiplying, so a large image can't overflow int and slip past
    // the check.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Errorf("Sprite \"", name, "\": ", width, "x", height, " needs ",
                    static_cast<long long>(width) * height * 4, " bytes of RGBA, got ", rgba.size());
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name_ = std::string(name);
    s->texture_.id = NewUiTextureId();
    s->texture_.version = 1;
    s->texture_.format = UiTexture::Format::RGBA8;
    s->texture_.width = width;
    s->texture_.height = height;
    s->texture_.pixels = std::move(rgba);
    s->border_ = border;
    // Replaces only the registry entry: holders of an earlier sprite with this name keep the old
    // one, while Find returns the new one.
    Registry()[s->name_] = s;
    return s;
}

// Changes the sprite in place, so everyone holding it sees the new image. On a size mismatch the
// old pixels and version stay. The border is not adjusted to a new size.
void Sprite::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Errorf("Sprite \"", name_, "\": pixel data does not match ", width, "x", height);
        return;
    }
    texture_.width = width;
    texture_.height = height;
    texture_.pixels = std::move(rgba);
    ++texture_.version;
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view name, const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, so the buffer is w * h * 4
    // bytes; n only receives the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        Log::Errorf("Sprite \"", name, "\": cannot load \"", path, "\": ", why ? why : "unknown error");
        return nullptr;
    }
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)  // files are stored top row first
        std::copy_n(data + static_cast<size_t>(h - 1 - y) * row, row,
                    px.begin() + static_cast<std::ptrdiff_t>(y * row));
    stbi_image_free(data);
    return Create(name, w, h, std::move(px));
}

std::shared_ptr<Sprite> Sprite::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    return it == r.end() ? nullptr : it->second;
}

void Sprite::ClearRegistry() {
    Registry().clear();
}

std::shared_ptr<Sprite> Sprite::RoundedRect(std::string_view name, int width, int height, float radius) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Limited to half the shorter side, so the straight parts hw - r and hh - r never turn
    // negative.
    float r = std::clamp(radius, 0.0f, 0.5f * static_cast<float>(std::min(width, height)));
    float hw = 0.5f * static_cast<float>(width), hh = 0.5f * static_cast<float>(height);
    auto px = WhiteWithAlpha(width, height, [&](float x, float y) {
        // Signed distance to a rounded box, folded into one quadrant around the centre. For 10x10
        // with radius 3, the corner pixel has qx = qy = 2.5, so its distance is 3.54 - 3 = 0.54
        // and it is clear; the middle of an edge gets -0.5 and is solid.
        float qx = std::fabs(x - hw) - (hw - r), qy = std::fabs(y - hh) - (hh - r);
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        float inside = std::min(std::max(qx, qy), 0.0f);
        return Coverage(outside + inside - r);
    });
    // The slice border holds the whole corner plus one pixel, so the curve is never stretched:
    // radius 3 gives 4.
    float b = std::ceil(r) + 1;
    return Create(name, width, height, std::move(px), Border{b, b, b, b});
}

std::shared_ptr<Sprite> Sprite::Circle(std::string_view name, int diameter) {
    diameter = std::max(diameter, 1);
    float c = 0.5f * static_cast<float>(diameter);
    auto px = WhiteWithAlpha(diameter, diameter,
                             [&](float x, float y) { return Coverage(std::hypot(x - c, y - c) - c); });
    return Create(name, diameter, diameter, std::move(px));
}

std::shared_ptr<Sprite> Sprite::Ring(std::string_view name, int diameter, float thickness) {
    diameter = std::max(diameter, 1);
    float c = 0.5f * static_cast<float>(diameter);
    // The band is centred on this radius so that its outer edge touches the image edge: diameter
    // 20 and thickness 4 give radius 8 and a band from 6 to 10.
    float mid = c - 0.5f * thickness;
    auto px = WhiteWithAlpha(diameter, diameter, [&](float x, float y) {
        return Coverage(std::fabs(std::hypot(x - c, y - c) - mid) - 0.5f * thickness);
    });
    return Create(name, diameter, diameter, std::move(px));
}

}  // namespace engine::ui
