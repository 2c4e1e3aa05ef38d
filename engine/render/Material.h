#pragma once
// Materials: a shading model, a base colour, an optional procedural texture and emission. Renderers
// that share a mesh and a material (the same object) are drawn together in one instanced draw.
#include <memory>
#include <string>

#include "engine/math/Math.h"
#include "engine/render/Image.h"

namespace engine {

struct Material {
    enum class Shader {
        Lit,     // sun + ambient, fogged
        Unlit,   // colour as is (lamps, glowing signs), fogged
        Shadow,  // soft dark blob fading to the edges (use on a flat quad under a car)
        Sky,     // vertical gradient; installed with RenderSettings::SetSkybox
    };
    enum class ProceduralTexture {
        None,
        Checker,  // squares of `textureScale` metres in base and texture colour
        Stripes,  // stripes across u
        Windows,  // a grid of windows; some lit (texture colour, glowing), some dark
        Noise,    // soft value noise between base and texture colour (ground, sand, grass)
        Image,    // `image` over the mesh's uv, repeating every `textureScale` metres
        ImageXZ,  // `image` over world x and z (seamless where equal pieces meet), every `textureScale`
    };
    enum class BlendMode { Opaque, Alpha, Additive };

    std::string name = "Material";
    Shader shader = Shader::Lit;
    Color color = Color::White();     // multiplied with vertex colours and the renderer's tint
    Color emission = Color::Black();  // added after lighting
    ProceduralTexture texture = ProceduralTexture::None;
    Color textureColor = Color::White();
    Vec2 textureScale{1, 1};  // metres per texture cell
    // A small picture made once at start (RGBA, rows top to bottom), filtered and repeated. On meshes
    // (Image, ImageXZ) its colour modulates twice over: mid grey 128 keeps the base colour, lighter
    // brightens, darker darkens. On the sky it is a panorama laid over the gradient by its alpha:
    // x all around the horizon (x = 0 ahead along +z, growing to the right), y from `skyImageTop`
    // (row 0) down to `skyImageBottom` in sine of elevation.
    std::shared_ptr<const Image> image;
    // Image and ImageXZ only: the picture slides by this many texture cells per second of game time
    // (waves on the sea); a paused game stops it.
    Vec2 imageScroll{0, 0};
    BlendMode blend = BlendMode::Opaque;
    bool fogged = true;
    // Sky gradient (Shader::Sky): zenith, horizon and below-horizon colours; `horizonSharpness` > 1
    // keeps the horizon colour in a thinner band.
    Color skyTop = Color::Hex(0x3a78c8);
    Color skyHorizon = Color::Hex(0xcfe3f2);
    Color skyGround = Color::Hex(0x7a8a70);
    float horizonSharpness = 2.0f;
    Vec3 sunDirectionHint{0, 0, 0};  // where the sun disc shows; zero: no disc
    float skyImageTop = 0.6f, skyImageBottom = -0.05f;

    bool Transparent() const { return blend != BlendMode::Opaque || shader == Shader::Shadow; }
};

using MaterialPtr = std::shared_ptr<Material>;

// Patterns laid over world x and z (an ImageXZ picture whose textureScale divides it, the lit windows)
// repeat every this many metres, so that moving the whole scene by a multiple of it (a floating origin)
// changes nothing on screen.
inline constexpr float kWorldPatternRepeat = 3360;

inline MaterialPtr MakeMaterial(std::string name, Color color,
                                Material::Shader shader = Material::Shader::Lit) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->shader = shader;
    return m;
}

}  // namespace engine
