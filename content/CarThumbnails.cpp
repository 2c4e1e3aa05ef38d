/*
 * Renders a model to an RGBA picture in plain memory, without a graphics device. Triangles are
 * gathered from the opaque renderers, projected and given one flat colour each, then scaled
 * together to fit the frame. They are filled into a sample grid twice the picture's size in each
 * direction, with a depth value per sample, and the grid is averaged down to pixels. The car
 * thumbnails wrap this: a temporary model is built, drawn and destroyed, and the resulting sprite
 * is found again by its name.
 */
#include "content/CarThumbnails.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "content/CarPrefabs.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace content {

using engine::Color;
using engine::Vec3;

namespace {

struct Projected {
    float x, y, z;  // picture units (before fitting) and the depth
};

// Parts of a car that are light or shadow, not bodywork.
bool Skipped(const engine::GameObject* go, const engine::GameObject* root) {
    // Walks up from the object to the root, which is itself not tested, so anything nested below a
    // "Shadow" or "Headlights" node is left out too.
    for (const engine::GameObject* g = go; g && g != root;
         g = g->transform()->Parent() ? g->transform()->Parent()->gameObject() : nullptr)
        if (g->Name() == "Shadow" || g->Name() == "Headlights") return true;
    return false;
}

}  // namespace

// The view looks at the world's origin, not at the root's position, so the model should stand at
// or near the origin.
std::vector<uint8_t> RenderModelPicture(engine::GameObject& root, int width, int height) {
    const int ss = 2;  // samples per side
    const int w = width * ss, h = height * ss;
    // Zeroed bytes are a fully transparent picture, which is what the early returns hand back.
    std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4, 0);
    if (width <= 0 || height <= 0) return out;

    // The view: from the front left, a little above, as the garage shows the car.
    const Vec3 back = Vec3(-1.0f, 0.55f, 1.0f).Normalized();
    const Vec3 forward = back * -1.0f;
    const Vec3 right = engine::Cross(Vec3::Up(), forward).Normalized();
    const Vec3 up = engine::Cross(forward, right);
    const Vec3 light = Vec3(-0.4f, 0.9f, 0.5f).Normalized();
    const float eyeDistance = 14.0f;
    const Vec3 eye = back * eyeDistance;

    struct Tri {
        Projected p[3];
        Color c;
    };
    std::vector<Tri> tris;
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        const engine::Mesh* mesh = r->GetMesh().get();
        const engine::Material* mat = r->GetMaterial().get();
        // See-through materials are dropped because the fill below has no blending: a sample holds
        // one colour only.
        if (!mesh || !mat || mat->Transparent() || Skipped(r->gameObject(), &root)) continue;
        const engine::Mat4& m = r->transform()->LocalToWorldMatrix();
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices();
        const Color base = mat->color * r->Tint();
        // Three indices make a triangle; one or two left over at the end are ignored.
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
            Tri t;
            Vec3 normal{};
            Color sum{0, 0, 0, 0};
            for (int j = 0; j < 3; ++j) {
                const engine::MeshVertex& vx = v[idx[k + static_cast<size_t>(j)]];
                const Vec3 p = m.MultiplyPoint(vx.position) - eye;
                // Depth is held at 0.1 or more, so that a point level with the eye or behind it
                // cannot cause a division by zero or flip its sign.
                const float z = std::max(0.1f, engine::Dot(p, forward));
                t.p[j] = {engine::Dot(p, right) / z, engine::Dot(p, up) / z, z};
                // The corner normals are summed without dividing, since normalizing the sum later
                // gives the same direction as their mean.
                normal = normal + m.MultiplyVector(vx.normal);
                sum = sum + vx.color;
            }
            // Brightness runs from 0.45 for faces turned away to 1.0 for faces straight at the
            // light; at 60 degrees it is 0.45 + 0.55 * 0.5 = 0.725.
            const float lit = 0.45f + 0.55f * std::max(0.0f, engine::Dot(normal.Normalized(), light));
            // Emission is added after the lighting, so glowing parts keep their glow on the dark
            // side. Alpha is then forced to 1, because the averaging below reads it as coverage.
            Color c = base * (sum * (1.0f / 3.0f)) * lit + mat->emission;
            c.a = 1;
            t.c = c;
            tris.push_back(t);
        }
    }
    if (tris.empty()) return out;

    // Fit: the projected bounds fill the picture less a margin, keeping the proportions.
    float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
    for (const Tri& t : tris)
        for (const Projected& p : t.p) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    const float margin = 0.08f;
    // The smaller of the two scales is used so that both directions fit. For a 160 x 96 picture
    // the grid is 320 x 192, of which 268.8 x 161.28 samples are usable. The 1e-4 floor guards
    // against a model with no extent.
    const float scale = std::min(static_cast<float>(w) * (1 - 2 * margin) / std::max(1e-4f, maxX - minX),
                                 static_cast<float>(h) * (1 - 2 * margin) / std::max(1e-4f, maxY - minY));
    const float cx = 0.5f * (minX + maxX), cy = 0.5f * (minY + maxY);

    std::vector<float> depth(static_cast<size_t>(w) * h, std::numeric_limits<float>::max());
    std::vector<Color> color(static_cast<size_t>(w) * h, Color::Clear());
    for (const Tri& t : tris) {
        float px[3], py[3];
        for (int j = 0; j < 3; ++j) {
            px[j] = (t.p[j].x - cx) * scale + 0.5f * static_cast<float>(w);
            py[j] = (t.p[j].y - cy) * scale + 0.5f * static_cast<float>(h);
        }
        // Twice the signed area of the triangle. Slivers near zero are skipped, because the
        // weights below divide by it.
        const float area = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
        if (std::abs(area) < 1e-6f) continue;
        // The box around the triangle is clipped to the grid, which keeps the index `at` within
        // both buffers.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({px[0], px[1], px[2]}))));
        const int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max({px[0], px[1], px[2]}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({py[0], py[1], py[2]}))));
        const int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max({py[0], py[1], py[2]}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float sx = static_cast<float>(x) + 0.5f, sy = static_cast<float>(y) + 0.5f;
                // Each weight is the area opposite a corner divided by the whole. Dividing by the
                // signed area makes the weights positive inside for either winding, so faces are
                // drawn from both sides.
                const float w0 = ((px[1] - sx) * (py[2] - sy) - (px[2] - sx) * (py[1] - sy)) / area;
                const float w1 = ((px[2] - sx) * (py[0] - sy) - (px[0] - sx) * (py[2] - sy)) / area;
                const float w2 = 1 - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * t.p[0].z + w1 * t.p[1].z + w2 * t.p[2].z;
                const size_t at = static_cast<size_t>(y) * w + x;
                // The nearer surface wins; at equal depth the triangle drawn first stays.
                if (z >= depth[at]) continue;
                depth[at] = z;
                color[at] = t.c;
            }
    }
    // Down to the picture: the average of each pixel's samples.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Color acc{0, 0, 0, 0};
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const Color& c = color[static_cast<size_t>(y * ss + sy) * w + (x * ss + sx)];
                    // Colours are weighted by coverage so that empty samples do not darken the
                    // edges. With three of four samples filled, the colour is the mean of those
                    // three and alpha is 0.75, stored as 191.
                    acc = acc + Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a};
                }
            const float n = static_cast<float>(ss * ss);
            uint8_t* px = out.data() + (static_cast<size_t>(y) * width + x) * 4;
            const float a = acc.a / n;
            const auto byte = [](float f) {
                // Adding 0.5 rounds to the nearest byte, so 0.5 becomes 128.
                return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            px[0] = byte(a > 0 ? acc.r / acc.a : 0);
            px[1] = byte(a > 0 ? acc.g / acc.a : 0);
            px[2] = byte(a > 0 ? acc.b / acc.a : 0);
            px[3] = byte(a);
        }
    return out;
}

// The sprite is looked up by name before any work is done, so a repeated request skips building
// and drawing the model.
std::shared_ptr<engine::ui::Sprite> CarThumbnail(int carIndex) {
    const std::string name = std::string(PlayerCarPrefabName(carIndex)) + "_Thumb";
    if (auto existing = engine::ui::Sprite::Find(name)) return existing;
    constexpr int kWidth = 160, kHeight = 96;
    engine::GameObject* model = engine::GameObject::Create("ThumbnailModel");
    BuildPlayerCarVisual(*model, carIndex);
    std::vector<uint8_t> rgba = RenderModelPicture(*model, kWidth, kHeight);
    // The model is only needed for the drawing, so it is removed at once and does not stay in the
    // scene.
    engine::Object::DestroyImmediate(model);
    return engine::ui::Sprite::Create(name, kWidth, kHeight, std::move(rgba));
}

}  // namespace content
