/*
 * Supplies the GLSL text of the renderer's programs as string pieces that are joined before
 * compiling, with a vertex and a fragment stage each for meshes, sky, particles and UI. A stage's
 * outputs reach the next stage by matching names and types, so both sides have to change together.
 * The fog piece must come before the mesh fragment, sky fragment and particle vertex sources,
 * which use its uniforms or call its function. Meshes fix their fog curve at compile time through
 * FOG while sky and particles read uFogMode at run time; the two agree when FOG equals uFogMode +
 * 1.
 */
#pragma once
// The renderer's shaders. Written in the part of GLSL that OpenGL ES 3.0 shares with desktop 3.3 core:
// the sources start after the version line, so that a port swaps kGlslHeader for
// "#version 300 es\nprecision highp float;\nprecision highp int;\n" and nothing else.
namespace engine::gl {

// GLSL wants the version directive ahead of everything but blanks and comments, so this piece goes
// first. Its closing newline lets a #define or another piece follow on a line of its own.
inline constexpr const char* kGlslHeader = "#version 330 core\n";

inline constexpr const char* kFogFunction = R"(
uniform int uFogMode;     // -1 off, 0 linear, 1 exponential, 2 exponential squared
uniform vec3 uFogParams;  // density, start, end
uniform vec3 uFogColor;
float FogFactor(float d) {
    if (uFogMode < 0) return 1.0;
    if (uFogMode == 0) return clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
    float k = uFogParams.x * d;
    if (uFogMode == 1) return clamp(exp(-k), 0.0, 1.0);
    return clamp(exp(-k * k), 0.0, 1.0);
}
)";

// The instance matrix arrives as four column vectors in locations 4 to 7 with the tint in 8, so
// the vertex layout set up for drawing must use the same numbers. World position is taken from
// w.xyz without a divide, which relies on an affine matrix. The normal may leave here with any
// length, since the fragment stage normalizes it. vLocal stays in mesh space so that a blob shadow
// keeps its shape under scaling: its alpha reaches zero 0.5 from the mesh's centre, where
// length(vLocal * 2.0) is 1.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iTint;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(m) * aNormal;
    vUv = aUv;
    vColor = aColor * iTint;
    vLocal = aPos.xz;
    gl_Position = uViewProj * w;
}
)";

// One program per shading, pattern and fog: SHADING, PATTERN and FOG are defined before this source,
// so that a pixel runs only its own material's code (a software GL runs every side of a branch).
// SHADING: 0 lit, 1 unlit, 2 blob shadow. PATTERN: 0 none, 1 checker, 2 stripes, 3 windows, 4 noise,
// 5 picture over the mesh's uv, 6 picture over world x and z.
// FOG: 0 none, 1 linear, 2 exponential, 3 exponential squared.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uTexColor;
uniform vec2 uTexScale;
#if PATTERN >= 5
uniform sampler2D uImage;
uniform vec2 uImageOffset;  // in texture cells, kept within one cell
#endif
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
layout(location = 0) out vec4 fragColor;

// Arithmetic hash (no sin: far cheaper on a software rasteriser, and stable far from the origin).
float Hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float ValueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), f.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

float MeshFog(float d) {
#if FOG == 1
    return clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.001), 0.0, 1.0);
#elif FOG == 2
    return clamp(exp(-uFogParams.x * d), 0.0, 1.0);
#elif FOG == 3
    float k = uFogParams.x * d;
    return clamp(exp(-k * k), 0.0, 1.0);
#else
    return 1.0;
#endif
}

void main() {
    vec4 base = uColor * vColor;
#if FOG > 0
    float fog = MeshFog(length(vWorld - uCamPos));
#else
    float fog = 1.0;
#endif
#if SHADING == 2
    float d = length(vLocal * 2.0);
    float a = clamp(1.0 - d, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
    fragColor = vec4(base.rgb, base.a * a * fog);
#else
    vec3 emission = uEmission;
#if SHADING == 0 || PATTERN == 3
    vec3 n = normalize(vNormal);
#endif
#if PATTERN > 0
    vec2 uv = vUv / uTexScale;
    vec3 second = uTexColor.rgb * vColor.rgb;
#endif
#if PATTERN == 1
    float c = mod(floor(uv.x) + floor(uv.y), 2.0);
    base.rgb = mix(base.rgb, second, c);
#elif PATTERN == 2
    base.rgb = mix(base.rgb, second, step(0.5, fract(uv.x)));
#elif PATTERN == 3
    vec2 cell = floor(uv);
    vec2 f = fract(uv);
    // walls only: roofs and floors stay plain
    float win = step(0.18, f.x) * step(f.x, 0.82) * step(0.22, f.y) * step(f.y, 0.78) * step(abs(n.y), 0.5);
    // which panes are lit repeats every 3360 m (kWorldPatternRepeat): a move of the scene by a whole
    // number of repeats changes none
    float lit = step(0.55, Hash(cell + mod(floor(vWorld.xz * 0.05), 168.0) * 7.0));
    // glass: darker than the wall, some panes glowing (warm at night, sky-tinted by day)
    base.rgb = mix(base.rgb, base.rgb * vec3(0.34, 0.38, 0.46), win);
    emission += uTexColor.rgb * (win * lit);
#elif PATTERN == 4
    // world-space noise: no seams where equal pieces meet
    vec2 wuv = vWorld.xz / uTexScale;
    float v = ValueNoise(wuv) * 0.65 + ValueNoise(wuv * 3.7) * 0.35;
    base.rgb = mix(base.rgb, second, v);
#elif PATTERN == 5
    base.rgb *= texture(uImage, uv + uImageOffset).rgb * 2.0;
#elif PATTERN == 6
    base.rgb *= texture(uImage, vWorld.xz / uTexScale + uImageOffset).rgb * 2.0;
#endif
#if SHADING == 1
    vec3 color = base.rgb + emission;
#else
    float ndl = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    vec3 color = base.rgb * (ambient + uSunColor * ndl) + emission;
#endif
    fragColor = vec4(mix(uFogColor, color, fog), base.a);
#endif
}
)";

// Needs no vertex buffer: a draw of three vertices makes one triangle larger than the screen.
// Vertex IDs 0, 1 and 2 give p = (-1,-1), (3,-1) and (-1,3), which covers the whole -1 to 1
// square. Since z equals w, the depth is 1 with the default depth range, so the depth test must
// accept equal values for the sky to show over a depth buffer cleared to 1.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // uInvViewProj leaves the camera at the origin, and a point halfway into the depth range keeps
    // w well away from zero: directions stay exact enough for the panorama's texels
    vec4 w = uInvViewProj * vec4(p, 0.0, 1.0);
    vFar = w.xyz / w.w;
    // On the far plane: drawn after the opaque scene, it shades only the pixels nothing covers.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Layers are applied in order: gradient, sun, fog, then panorama, so fog never tints the picture.
// With uSharpness 2 a height of 0.25 gives 0.25^(1/2) = 0.5, halfway to uTop; below the horizon
// the ground colour is complete at h = -1/6. A zero uSunHint turns the sun off and also keeps
// normalize away from a zero vector. Fog hides everything at or below the horizon and is gone from
// h = 0.45 up. The panorama's u runs from -0.5 to 0.5 around the horizon, so the texture has to
// repeat horizontally; with range (1, -0.2), h = 0.4 samples v = 0.6 / 1.2 = 0.5.
inline constexpr const char* kSkyFragment = R"(
in vec3 vFar;  // relative to the camera
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uSharpness;
uniform vec3 uSunHint;
uniform vec3 uSunColor;
uniform sampler2D uSkyImage;
uniform int uSkyImageOn;
uniform vec2 uSkyImageRange;  // sine of elevation at the picture's top and bottom rows
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar);
    float h = dir.y;
    vec3 col;
    if (h >= 0.0) col = mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 1.0 / max(uSharpness, 0.01)));
    else col = mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    if (dot(uSunHint, uSunHint) > 0.0) {
        // s^12 for the glow and about s^600 for the disc, by squaring (two pow() per pixel cost more)
        float s = max(dot(dir, -normalize(uSunHint)), 0.0);
        float s4 = s * s;
        s4 *= s4;
        float s8 = s4 * s4;
        float s12 = s8 * s4;
        float s64 = s8 * s8;
        s64 *= s64;
        s64 *= s64;
        float s512 = s64 * s64;
        s512 *= s512;
        s512 *= s512;
        col += uSunColor * (s512 * s64 * s12 * s12 * 1.5 + s12 * 0.25);
    }
    if (uFogMode >= 0) col = mix(uFogColor, col, smoothstep(0.0, 0.45, h));
    if (uSkyImageOn == 1) {
        // the panorama's own colours already carry the haze of the distance
        float v = (uSkyImageRange.x - h) / (uSkyImageRange.x - uSkyImageRange.y);
        if (v >= 0.0 && v <= 1.0) {
            vec4 p = texture(uSkyImage, vec2(atan(dir.x, dir.z) * 0.15915494, v));
            col = mix(col, p.rgb, p.a);
        }
    }
    fragColor = vec4(col, 1.0);
}
)";

// Builds a camera-facing square from one position, size and colour per particle. Vertex IDs 0 to 3
// give the corners (-0.5,-0.5), (0.5,-0.5), (-0.5,0.5) and (0.5,0.5), which is triangle strip
// order, and the attributes must advance per instance, not per vertex. iPosSize.w is the full edge
// length, because the corners lie half a unit from the centre. Fog is worked out at the corners
// and interpolated, which spares the fragment stage an exp per pixel.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec4 iPosSize;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCamPos;
out vec2 vCorner;
out vec4 vColor;
out float vFog;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
    vec3 w = iPosSize.xyz + (uCamRight * c.x + uCamUp * c.y) * iPosSize.w;
    vCorner = c * 2.0;
    vColor = iColor;
    vFog = FogFactor(length(w - uCamPos));
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Draws a soft round dot: the smoothstep curve gives full alpha at the centre, 0.5 halfway out and
// 0 from the square's edge to its corners. Fog lowers alpha instead of mixing in uFogColor, so a
// distant particle fades into what is already drawn behind it. The colour is not multiplied by
// alpha here, so the blend function has to do that.
inline constexpr const char* kParticleFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vFog;
layout(location = 0) out vec4 fragColor;
void main() {
    float d = length(vCorner);
    float a = clamp(1.0 - d, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
    fragColor = vec4(vColor.rgb, vColor.a * a * vFog);
}
)";

// Maps positions to clip space with y upward: on a 1280 by 720 uScreen, (640, 360) lands at (0, 0)
// and (0, 0) at the bottom left corner. uScreen must use the same units as aPos and be non-zero.
inline constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// With uAlphaTexture at 1 the red channel serves as coverage and the colour comes from the vertex
// alone, so a single-channel texture can be drawn in any colour. Otherwise the texel's four
// channels multiply the vertex colour.
inline constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uAlphaTexture;
layout(location = 0) out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uAlphaTexture == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColor = vColor * t;
}
)";

}  // namespace engine::gl
