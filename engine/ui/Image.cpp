#include "engine/ui/Image.h"

#include <cmath>

namespace engine::ui {

Rect Image::AspectRect(const Rect& rect) const {
    if (!preserveAspect_ || !sprite_ || rect.width <= 0 || rect.height <= 0) return rect;
    float want = sprite_->Aspect();
    float have = rect.width / rect.height;
    // Keep the pivot where it is: the pivot's share of the rectangle stays the same.
    float px = -rect.x / rect.width, py = -rect.y / rect.height;
    Rect r = rect;
    if (have > want) {
        r.width = rect.height * want;
        r.x = rect.x + (rect.width - r.width) * px;
    } else {
        r.height = rect.width / want;
        r.y = rect.y + (rect.height - r.height) * py;
    }
    return r;
}

void Image::PopulateMesh(UiMeshBuilder& mb, const Rect& rect) {
    const Color c = color_ * tint_;
    // A clear image (a touch area) draws nothing: a software rasteriser would still blend every pixel.
    if (c.a <= 0) return;
    mb.SetTexture(sprite_ ? &sprite_->Texture() : nullptr);
    if (type_ == Type::Sliced && sprite_) {
        Sliced(mb, rect, c);
        return;
    }
    Rect r = type_ == Type::Sliced ? rect : AspectRect(rect);
    Vec2 mn{r.x, r.y}, mx{r.x + r.width, r.y + r.height};
    Vec2 uv0{0, 0}, uv1{1, 1};
    if (type_ != Type::Filled) {
        mb.Quad(mn, mx, uv0, uv1, c);
        return;
    }
    if (fillAmount_ <= 0) return;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            if (fillOrigin_ == static_cast<int>(OriginHorizontal::Right)) {
                mn.x = mx.x - r.width * fillAmount_;
                uv0.x = 1 - fillAmount_;
            } else {
                mx.x = mn.x + r.width * fillAmount_;
                uv1.x = fillAmount_;
            }
            mb.Quad(mn, mx, uv0, uv1, c);
            return;
        case FillMethod::Vertical:
            if (fillOrigin_ == static_cast<int>(OriginVertical::Top)) {
                mn.y = mx.y - r.height * fillAmount_;
                uv0.y = 1 - fillAmount_;
            } else {
                mx.y = mn.y + r.height * fillAmount_;
                uv1.y = fillAmount_;
            }
            mb.Quad(mn, mx, uv0, uv1, c);
            return;
        case FillMethod::Radial360:
            Radial(mb, r, c);
            return;
    }
}

void Image::Sliced(UiMeshBuilder& mb, const Rect& rect, Color c) {
    const Sprite::Border& b = sprite_->GetBorder();
    const float tw = static_cast<float>(sprite_->Width()), th = static_cast<float>(sprite_->Height());
    float l = b.left, r = b.right, bt = b.bottom, tp = b.top;
    // Borders wider than the rectangle shrink in proportion.
    if (l + r > rect.width && l + r > 0) {
        float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (bt + tp > rect.height && bt + tp > 0) {
        float k = rect.height / (bt + tp);
        bt *= k;
        tp *= k;
    }
    const float xs[4] = {rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + bt, rect.y + rect.height - tp, rect.y + rect.height};
    const float us[4] = {0, b.left / tw, 1 - b.right / tw, 1};
    const float vs[4] = {0, b.bottom / th, 1 - b.top / th, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            mb.Quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
}

namespace {
// A point on the boundary of the square [-1, 1]^2 in direction `deg`.
Vec2 SquarePoint(float deg) {
    float r = deg * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    float m = std::max(std::fabs(cs), std::fabs(sn));
    return {cs / m, sn / m};
}
}  // namespace

void Image::Radial(UiMeshBuilder& mb, const Rect& rect, Color c) {
    // Swept in the square of the normalised rectangle: a quarter of the amount is a quarter of the area.
    static const float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = kStart[std::clamp(fillOrigin_, 0, 3)];
    const float sweep = fillAmount_ * 360.0f;
    const float dir = fillClockwise_ ? -1.0f : 1.0f;
    auto toLocal = [&](Vec2 n) {
        return Vec2{rect.x + (n.x + 1) * 0.5f * rect.width, rect.y + (n.y + 1) * 0.5f * rect.height};
    };
    auto toUv = [](Vec2 n) { return Vec2{(n.x + 1) * 0.5f, (n.y + 1) * 0.5f}; };
    auto vertex = [&](Vec2 n) { return mb.Vertex(toLocal(n), toUv(n), c); };

    const uint32_t centre = vertex({0, 0});
    uint32_t prev = vertex(SquarePoint(start));
    // The corners passed on the way (at 45 + 90k degrees; the origins sit half way between two), then
    // the end point.
    for (float d = 45.0f; d < sweep - 1e-4f; d += 90.0f) {
        uint32_t corner = vertex(SquarePoint(start + dir * d));
        if (fillClockwise_)
            mb.Triangle(centre, prev, corner);
        else
            mb.Triangle(centre, corner, prev);
        prev = corner;
    }
    uint32_t last = vertex(SquarePoint(start + dir * sweep));
    if (fillClockwise_)
        mb.Triangle(centre, prev, last);
    else
        mb.Triangle(centre, last, prev);
}

}  // namespace engine::ui
