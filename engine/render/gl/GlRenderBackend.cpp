// The OpenGL backend: instanced meshes, the sky, particle billboards and the UI, in the subset of
// OpenGL that ES 3.0 shares with desktop 3.3 core (vertex array objects, instanced arrays, no fixed
// function, no geometry shaders, 32-bit indices, R8 textures).
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/UiDrawData.h"
#include "engine/render/gl/GlShaders.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa's shader compiler keeps a few blocks for the life of the process (see SdlPlatform.cpp).
#define LANESHIFT_DRIVER_ALLOCATIONS __lsan::ScopedDisabler lsanDriverScope
#else
#define LANESHIFT_DRIVER_ALLOCATIONS
#endif

namespace engine {

namespace {

// Returns 0 after logging the driver's message when the source does not compile, so callers only
// have to test the name. `what` serves that message alone.
GLuint Compile(GLenum type, const std::string& src, const char* what) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The buffer starts zeroed and the driver is given one byte less than its size, so the
        // text is terminated even when it is cut short.
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        Log::Errorf("Renderer: the ", what, " shader does not compile: ", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Compiles both stages before testing either, so one start logs the errors of both. Returns 0 on
// failure, like Compile; otherwise the caller owns the program.
GLuint Link(const std::string& vs, const std::string& fs, const char* what) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, what);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, what);
    if (!v || !f) return 0;
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it: GL frees it together with the program, so nobody
    // has to keep the two shader names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        Log::Errorf("Renderer: the ", what, " shaders do not link: ", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Assembles one shader source. The defines stand before the fog function and the body, because a
// preprocessor symbol only affects the text that follows it.
std::string Src(const char* body, bool fog = false, const std::string& defines = {}) {
    std::string s = gl::kGlslHeader;
    s += defines;
    if (fog) s += gl::kFogFunction;
    s += body;
    return s;
}

// One variant of the mesh program (see kMeshFragment), linked the first time a material needs it.
struct MeshProgram {
    GLuint id = 0;
    // Set before the first build, so a variant that fails is not compiled and logged again on
    // every draw; its id just stays 0.
    bool tried = false;
    uint64_t frame = 0;  // the frame whose camera and lighting it was last given
    // A location is -1 when the linked variant does not use that uniform. GL ignores writes to -1,
    // so most of these are set without a test.
    GLint viewProj, color, emission, texColor, texScale, image, imageOffset, sunDir, sunColor, ambient,
        camPos;
    GLint fogMode, fogParams, fogColor;
};

// The sizes of the program table. Shading is 0 lit, 1 unlit, 2 shadow; fog is 0 for none,
// otherwise 1 plus the fog mode. That allows 3 * 7 * 4 = 84 variants, of which only those a
// material asks for are built.
constexpr int kShadings = 3, kPatterns = 7, kFogs = 4;
constexpr int kImagePattern = static_cast<int>(Material::ProceduralTexture::Image);

// True only for a picture with a real size; a null or empty one must not reach ImageTexture, which
// dereferences it and uploads its pixels.
bool HasPicture(const Material& m) {
    return m.image && m.image->width > 0 && m.image->height > 0;
}

// GL's copy of one mesh. `version` is the Mesh::Version() last uploaded and `indexCount` belongs
// to that same upload, so the two must change together.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint32_t version = 0;
    GLsizei indexCount = 0;
};

// GL's copy of one UI texture, keyed by its id. `alpha` remembers whether the texels went up as a
// single channel, which the UI shader has to be told for each command.
struct GpuTexture {
    GLuint tex = 0;
    uint32_t version = 0;
    bool alpha = false;
};

// Owns all GL objects of the renderer and draws a RenderFrame with them. The GL context must be
// current for every call, including the destructor. Init has to succeed before DrawFrame. Each
// drawing pass starts from the state DrawFrame sets (depth test on, culling on, blending off) and
// must put back what it changes, because the next pass relies on it.
class GlRenderBackend final : public RenderBackend {
public:
    bool Init();
    ~GlRenderBackend() override;
    const char* Name() const override { return "opengl"; }
    void DrawFrame(const RenderFrame& frame) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    void ReleaseMesh(uint64_t meshId) override;
    int Multisamples() const override { return samples_; }
    // Must be set before Init, which replaces a negative value with a default chosen from the
    // driver's name. Zero turns anti-aliasing off.
    int wantedSamples = 4;

private:
    GpuMesh& Upload(const Mesh& mesh);
    // The program of a material's shading and pattern with this frame's camera and lighting set, or
    // null when it does not build.
    MeshProgram* UseMeshProgram(const Material& m, const RenderFrame& f);
    // The multisampled target the scene is drawn into, resolved into the window at the end of the
    // frame; made again when the picture changes size.
    void PrepareTarget(int width, int height);
    bool MakeTarget(int samples, int width, int height);
    void FreeTarget();
    void SetFog(GLint mode, GLint params, GLint color, const RenderFrame& f);
    void DrawSky(const RenderFrame& f);
    void DrawBatches(const RenderFrame& f, const std::vector<DrawBatch>& batches, bool transparent);
    void DrawParticles(const RenderFrame& f);
    void DrawUi(const UiDrawData& ui, int w, int h);
    GLuint UiTextureFor(const UiTexture* t, bool& alpha);
    // The GL texture of a material's picture, uploaded the first time it is seen (repeating; with
    // mipmaps unless it is a sky panorama).
    GLuint ImageTexture(const std::shared_ptr<const Image>& image, bool mipmaps);

    MeshProgram mesh_[kShadings][kPatterns][kFogs];
    // Counts drawn frames. It picks the fence slot and tells each mesh program whether its camera
    // and lighting are out of date.
    uint64_t frameNumber_ = 0;
    GLuint sky_ = 0, particle_ = 0, ui_ = 0;
    GLint skyInvViewProj_ = -1, skyTop_, skyHorizon_, skyGround_, skySharp_, skySunHint_, skySunColor_,
          skyFogMode_, skyFogParams_, skyFogColor_, skyImage_, skyImageOn_, skyImageRange_;
    GLint pViewProj_, pCamRight_, pCamUp_, pCamPos_, pFogMode_, pFogParams_, pFogColor_;
    GLint uiScreen_, uiTex_, uiAlpha_;
    GLuint emptyVao_ = 0;
    GLuint instanceVbo_ = 0;
    // Capacities here and below are in bytes, not in elements. They only grow.
    size_t instanceCapacity_ = 0;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    size_t particleCapacity_ = 0;
    GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    size_t uiVboCapacity_ = 0, uiIboCapacity_ = 0;
    // What the UI buffers hold: the draw data's version (0: not known, uploaded every frame).
    const UiDrawData* uiUploadedFrom_ = nullptr;
    uint64_t uiUploadedVersion_ = 0;
    GLuint whiteTex_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint32_t, GpuTexture> textures_;
    // Keyed by the picture and holding it, so that an address is never reused for another picture.
    std::unordered_map<const Image*, std::pair<std::shared_ptr<const Image>, GLuint>> images_;
    // The size of the last frame drawn, which ReadPixels reads back; 0 until there has been one.
    int lastWidth_ = 0, lastHeight_ = 0;
    GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    // `samples_` is what was really obtained, 0 meaning that the scene is drawn straight into the
    // window. The target size is that of the last attempt, even one that ended without
    // multisampling.
    int samples_ = 0, targetWidth_ = 0, targetHeight_ = 0;
    bool targetReported_ = false;
    bool autoSamples_ = false;  // the samples were picked for this renderer, not asked for
    // At most two frames in flight: without a display to pace them (the offscreen driver), a software
    // GL would otherwise queue frames without bound and the game would run ahead of its picture. The
    // fence of the frame before last is normally done by now, so the check costs no wait.
    GLsync frameFences_[2] = {nullptr, nullptr};
};

// Builds the fixed programs, looks up their uniforms and sets up the buffers whose layout never
// changes. Returns false when a needed program does not build or GL reports an error; the caller
// then drops the object, and the destructor deletes what was made so far.
bool GlRenderBackend::Init() {
    LANESHIFT_DRIVER_ALLOCATIONS;
    sky_ = Link(Src(gl::kSkyVertex), Src(gl::kSkyFragment, true), "sky");
    particle_ = Link(Src(gl::kParticleVertex, true), Src(gl::kParticleFragment), "particle");
    ui_ = Link(Src(gl::kUiVertex), Src(gl::kUiFragment), "UI");
    if (!sky_ || !particle_ || !ui_) return false;
    // The plain lit program is the one every scene needs: a driver that cannot build it cannot draw.
    Material plain;
    // An empty frame is enough here: `frameNumber_` and the program's `frame` are both 0, so
    // UseMeshProgram links the program and skips the camera and lighting. DrawFrame raises the
    // number to 1 before its first draw, and they are set then.
    RenderFrame none;
    if (!UseMeshProgram(plain, none)) return false;
    glUseProgram(0);
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    skyInvViewProj_ = u(sky_, "uInvViewProj");
    skyTop_ = u(sky_, "uTop");
    skyHorizon_ = u(sky_, "uHorizon");
    skyGround_ = u(sky_, "uGround");
    skySharp_ = u(sky_, "uSharpness");
    skySunHint_ = u(sky_, "uSunHint");
    skySunColor_ = u(sky_, "uSunColor");
    skyFogMode_ = u(sky_, "uFogMode");
    skyFogParams_ = u(sky_, "uFogParams");
    skyFogColor_ = u(sky_, "uFogColor");
    skyImage_ = u(sky_, "uSkyImage");
    skyImageOn_ = u(sky_, "uSkyImageOn");
    skyImageRange_ = u(sky_, "uSkyImageRange");
    pViewProj_ = u(particle_, "uViewProj");
    pCamRight_ = u(particle_, "uCamRight");
    pCamUp_ = u(particle_, "uCamUp");
    pCamPos_ = u(particle_, "uCamPos");
    pFogMode_ = u(particle_, "uFogMode");
    pFogParams_ = u(particle_, "uFogParams");
    pFogColor_ = u(particle_, "uFogColor");
    uiScreen_ = u(ui_, "uScreen");
    uiTex_ = u(ui_, "uTex");
    uiAlpha_ = u(ui_, "uAlphaTexture");

    // The sky triangle has no vertex data, but a core profile refuses to draw without a vertex
    // array bound, so an empty one stands in.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Both attributes advance once per instance, so all four corners of a billboard see the same
    // particle. DrawParticles points them again at the start of each batch.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(1, 1);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    uiUploadedFrom_ = nullptr;
    uiUploadedVersion_ = 0;
    uiVboCapacity_ = uiIboCapacity_ = 0;
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // The index buffer binding is stored in the vertex array that is bound, so this has to come
    // after binding `uiVao_`.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<const void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    // One opaque white texel lets plain-coloured UI commands use the same shader as textured ones:
    // multiplying by white leaves the vertex colour as it is.
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A single check covers all the setup above, since GL keeps an error until it is asked for.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Log::Errorf("Renderer: OpenGL error ", err, " while starting");
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    Log::Infof("Renderer: OpenGL ", version ? version : "?", " on ", renderer ? renderer : "?");
    // The choice has to wait until here because it depends on GL_RENDERER. `autoSamples_` later
    // words the log line, so that it can say the renderer picked the value itself.
    if (wantedSamples < 0) {
        wantedSamples = DefaultMultisamples(renderer ? renderer : "");
        autoSamples_ = true;
    }
    return true;
}

// Needs the context the objects were made in. After a failed Init many names are still 0, which
// GL's delete calls for buffers, textures and vertex arrays ignore; programs and fences are tested
// first.
GlRenderBackend::~GlRenderBackend() {
    for (GLsync& fence : frameFences_)
        if (fence) glDeleteSync(fence);
    FreeTarget();
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
    for (auto& [ptr, t] : images_) glDeleteTextures(1, &t.second);
    GLuint bufs[] = {instanceVbo_, particleVbo_, uiVbo_, uiIbo_};
    glDeleteBuffers(4, bufs);
    GLuint vaos[] = {emptyVao_, particleVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &whiteTex_);
    for (auto& shading : mesh_)
        for (auto& pattern : shading)
            for (MeshProgram& p : pattern)
                if (p.id) glDeleteProgram(p.id);
    for (GLuint p : {sky_, particle_, ui_})
        if (p) glDeleteProgram(p);
}

// An id that was never drawn is ignored. If a released mesh is drawn again, Upload finds no entry
// and builds a new one.
void GlRenderBackend::ReleaseMesh(uint64_t id) {
    auto it = meshes_.find(id);
    if (it == meshes_.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
}

// Returns the mesh's GL copy, filling it when it is new or its version has changed. The reference
// stays good while other meshes are added, because unordered_map does not move its elements; only
// ReleaseMesh ends it. Leaves no vertex array bound, so the caller must bind the one it wants.
GpuMesh& GlRenderBackend::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.Id()];
    // The test of `vao` is needed beside the version: a new entry has version 0, which could equal
    // that of a mesh never uploaded.
    if (g.vao && g.version == mesh.Version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the mesh's
    // own vertex buffer must still be bound here.
    auto attr = [](GLuint loc, GLint n, size_t off) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(off));
    };
    attr(0, 3, offsetof(MeshVertex, position));
    attr(1, 3, offsetof(MeshVertex, normal));
    attr(2, 2, offsetof(MeshVertex, uv));
    attr(3, 4, offsetof(MeshVertex, color));
    // Slots 4 to 7 take the instance's four vectors and slot 8 its tint, each advancing once per
    // instance. Only the stepping is fixed here; DrawBatches sets the pointers, since they depend
    // on the batch.
    for (GLuint l = 4; l <= 8; ++l) {
        glEnableVertexAttribArray(l);
        glVertexAttribDivisor(l, 1);
    }
    glBindVertexArray(0);
    g.version = mesh.Version();
    g.indexCount = static_cast<GLsizei>(mesh.Indices().size());
    return g;
}

// Writes to the program in use, so glUseProgram must come first. A mode of -1 tells the shader
// there is no fog.
void GlRenderBackend::SetFog(GLint mode, GLint params, GLint color, const RenderFrame& f) {
    glUniform1i(mode, f.fog ? static_cast<int>(f.fogMode) : -1);
    glUniform3f(params, f.fogDensity, f.fogStart, f.fogEnd);
    glUniform3f(color, f.fogColor.r, f.fogColor.g, f.fogColor.b);
}

void GlRenderBackend::DrawSky(const RenderFrame& f) {
    const Material& s = *f.sky;
    glUseProgram(sky_);
    // Multiplying by the camera's translation cancels the one inside the view matrix. The inverse
    // then maps screen points to directions from the camera, and the sky stays put as the camera
    // moves, without the rounding that large positions would bring.
    Mat4 inv = (f.viewProjection * Mat4::Translate(f.cameraPosition)).Inverse();
    glUniformMatrix4fv(skyInvViewProj_, 1, GL_FALSE, inv.m);
    glUniform3f(skyTop_, s.skyTop.r, s.skyTop.g, s.skyTop.b);
    glUniform3f(skyHorizon_, s.skyHorizon.r, s.skyHorizon.g, s.skyHorizon.b);
    glUniform3f(skyGround_, s.skyGround.r, s.skyGround.g, s.skyGround.b);
    glUniform1f(skySharp_, s.horizonSharpness);
    glUniform3f(skySunHint_, s.sunDirectionHint.x, s.sunDirectionHint.y, s.sunDirectionHint.z);
    glUniform3f(skySunColor_, f.sunColor.r, f.sunColor.g, f.sunColor.b);
    SetFog(skyFogMode_, skyFogParams_, skyFogColor_, f);
    bool picture = s.image && s.image->width > 0 && s.image->height > 0;
    glUniform1i(skyImageOn_, picture ? 1 : 0);
    if (picture) {
        // Pictures go on unit 1. Unit 0 is selected again straight away because the rest of the
        // code binds its textures there. ImageTexture may bind while uploading, which also lands
        // on unit 1.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, ImageTexture(s.image, false));
        glActiveTexture(GL_TEXTURE0);
        glUniform1i(skyImage_, 1);
        glUniform2f(skyImageRange_, s.skyImageTop, s.skyImageBottom);
    }
    // After the opaque scene, on the far plane: the depth test leaves only the uncovered pixels.
    glDepthFunc(GL_LEQUAL);
    // The sky must not write depth, and it needs less-or-equal because the cleared depth is
    // already the far plane: a strict less would reject it everywhere. Both settings are put back
    // for the passes that follow.
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Picks the variant for the material, builds it on first use and makes it current. Returns null
// when the variant does not build, and then the program in use is not changed. Material values
// such as colour are left to the caller.
MeshProgram* GlRenderBackend::UseMeshProgram(const Material& m, const RenderFrame& f) {
    int shading = m.shader == Material::Shader::Unlit ? 1 : (m.shader == Material::Shader::Shadow ? 2 : 0);
    int pattern = std::clamp(static_cast<int>(m.texture), 0, kPatterns - 1);
    if (shading == 2) pattern = 0;                                // the blob shadow has no pattern
    if (pattern >= kImagePattern && !HasPicture(m)) pattern = 0;  // a picture never made: plain colour
    // Fog mode 0 gives 1 and mode 2 gives 3; anything higher is clamped to 3, which keeps the
    // index inside the table. A material that opts out, or a frame without fog, gives 0.
    int fog = m.fogged && f.fog ? 1 + std::clamp(static_cast<int>(f.fogMode), 0, kFogs - 2) : 0;
    MeshProgram& p = mesh_[shading][pattern][fog];
    if (!p.tried) {
        LANESHIFT_DRIVER_ALLOCATIONS;
        p.tried = true;
        // The three indices become preprocessor symbols, so the shader settles its branches when
        // it is compiled rather than per pixel.
        std::string defines = "#define SHADING " + std::to_string(shading) + "\n#define PATTERN " +
                              std::to_string(pattern) + "\n#define FOG " + std::to_string(fog) + "\n";
        p.id = Link(Src(gl::kMeshVertex), Src(gl::kMeshFragment, true, defines), "mesh");
        auto u = [&](const char* n) { return glGetUniformLocation(p.id, n); };
        p.viewProj = u("uViewProj");
        p.color = u("uColor");
        p.emission = u("uEmission");
        p.texColor = u("uTexColor");
        p.texScale = u("uTexScale");
        p.image = u("uImage");
        p.imageOffset = u("uImageOffset");
        p.sunDir = u("uSunDir");
        p.sunColor = u("uSunColor");
        p.ambient = u("uAmbient");
        p.camPos = u("uCamPos");
        p.fogMode = u("uFogMode");
        p.fogParams = u("uFogParams");
        p.fogColor = u("uFogColor");
    }
    if (!p.id) return nullptr;
    glUseProgram(p.id);
    // Uniform values stay with their program, so camera, sun and fog are sent once per frame and
    // variant however many materials share it. This relies on DrawFrame raising `frameNumber_`
    // before any batch is drawn.
    if (p.frame != frameNumber_) {
        p.frame = frameNumber_;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, f.viewProjection.m);
        glUniform3f(p.sunDir, f.sunDirection.x, f.sunDirection.y, f.sunDirection.z);
        glUniform3f(p.sunColor, f.sunColor.r, f.sunColor.g, f.sunColor.b);
        glUniform3f(p.ambient, f.ambient.r, f.ambient.g, f.ambient.b);
        glUniform3f(p.camPos, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
        SetFog(p.fogMode, p.fogParams, p.fogColor, f);
    }
    return &p;
}

// Draws one list in the order given. The instances of the whole frame must already be in
// `instanceVbo_`, as DrawFrame arranges; a batch only names a range of them.
void GlRenderBackend::DrawBatches(const RenderFrame& f, const std::vector<DrawBatch>& batches,
                                  bool transparent) {
    if (batches.empty()) return;
    if (transparent) {
        glEnable(GL_BLEND);
        // Transparent surfaces are tested against the opaque depth but do not write their own, so
        // one never hides another drawn after it. The negative offset pulls them slightly towards
        // the camera, so that one lying flat on an opaque surface does not flicker against it.
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
    }
    const Material* lastMat = nullptr;
    MeshProgram* p = nullptr;
    for (const DrawBatch& b : batches) {
        GpuMesh& g = Upload(*b.mesh);
        const Material& m = *b.material;
        // Neighbouring batches with the same material skip all of this, so lists sorted by
        // material cost fewer state changes. The comparison is by address.
        if (&m != lastMat) {
            lastMat = &m;
            p = UseMeshProgram(m, f);
            // `lastMat` is already set, so later batches of the same material come with `p` still
            // null and are skipped by the second test below.
            if (!p) continue;
            glUniform4f(p->color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform3f(p->emission, m.emission.r, m.emission.g, m.emission.b);
            glUniform4f(p->texColor, m.textureColor.r, m.textureColor.g, m.textureColor.b, m.textureColor.a);
            // Zero and negative scales are raised to 0.001, so the shader never gets a scale of
            // zero.
            glUniform2f(p->texScale, std::max(1e-3f, m.textureScale.x), std::max(1e-3f, m.textureScale.y));
            if (p->image >= 0 && HasPicture(m)) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, ImageTexture(m.image, true));
                glActiveTexture(GL_TEXTURE0);
                glUniform1i(p->image, 1);
                if (p->imageOffset >= 0) {
                    // the fraction is taken in double: game time grows without bound
                    auto cells = [&](float perSecond) {
                        // Only the part after the whole repeats matters, since the picture
                        // repeats. At 0.25 per second and time 10, c is 2.5 and the result 0.5; at
                        // -0.25, c is -2.5, its floor -3, and the result 0.5 again, so it never
                        // goes negative.
                        double c = f.time * static_cast<double>(perSecond);
                        return static_cast<float>(c - std::floor(c));
                    };
                    glUniform2f(p->imageOffset, cells(m.imageScroll.x), cells(m.imageScroll.y));
                }
            }
            if (transparent) {
                if (m.blend == Material::BlendMode::Additive)
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                else
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        if (!p) continue;
        glBindVertexArray(g.vao);
        // Upload may have bound another buffer, and the pointers below record whichever one is
        // bound, so the instance buffer is bound again for each batch.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // ES 3.0 has no draw call that takes a first instance, so the pointers are moved to the
        // batch's range instead. Each vector is 16 bytes: for c = 2 the offset is `base` + 32.
        size_t base = static_cast<size_t>(b.firstInstance) * sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                  reinterpret_cast<const void*>(base + c * 4 * sizeof(float)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + offsetof(InstanceData, tint)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.instanceCount));
    }
    if (transparent) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
}

// Uploads all particles at once, then draws each batch as instanced four-corner strips, in list
// order. Depth is tested but not written, so particles go behind solid things without cutting into
// each other.
void GlRenderBackend::DrawParticles(const RenderFrame& f) {
    if (f.particles.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    size_t bytes = f.particles.size() * sizeof(ParticleInstance);
    // Allocating twice the need avoids a new buffer on each small rise: 1000 bytes allocate 2000,
    // and a later 1500 still fits.
    if (bytes > particleCapacity_) {
        particleCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleCapacity_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.particles.data());
    glUseProgram(particle_);
    glUniformMatrix4fv(pViewProj_, 1, GL_FALSE, f.viewProjection.m);
    glUniform3f(pCamRight_, f.cameraRight.x, f.cameraRight.y, f.cameraRight.z);
    glUniform3f(pCamUp_, f.cameraUp.x, f.cameraUp.y, f.cameraUp.z);
    glUniform3f(pCamPos_, f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
    SetFog(pFogMode_, pFogParams_, pFogColor_, f);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // Billboards are drawn whichever way their corners wind, so culling is off here and on again
    // at the end.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao_);
    for (const ParticleBatch& b : f.particleBatches) {
        if (b.blend == Material::BlendMode::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        size_t base = static_cast<size_t>(b.first) * sizeof(ParticleInstance);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(base));
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<const void*>(base + offsetof(ParticleInstance, color)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(b.count));
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Expects a picture that HasPicture would accept. The cache goes by address alone, so pixels
// changed after the first use are not uploaded again. Entries stay until the destructor. On a miss
// the new texture is left bound to the active unit.
GLuint GlRenderBackend::ImageTexture(const std::shared_ptr<const Image>& image, bool mipmaps) {
    auto it = images_.find(image.get());
    if (it != images_.end()) return it->second.second;
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    // A sky panorama repeats around the horizon but not from top to bottom: clamping keeps
    // filtering from mixing its first and last rows.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // nearest mip level, filtered within it: much cheaper than trilinear on a software GL
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    images_.emplace(image.get(), std::make_pair(image, tex));
    return tex;
}

// Falls back to the white texture for no texture, id 0, an empty size or too few pixels. `alpha`
// is set in every case, false with the fallback.
GLuint GlRenderBackend::UiTextureFor(const UiTexture* t, bool& alpha) {
    alpha = false;
    if (!t || t->id == 0 || t->width <= 0 || t->height <= 0) return whiteTex_;
    GpuTexture& g = textures_[t->id];
    bool isAlpha = t->format == UiTexture::Format::Alpha8;
    // GL reads as many bytes as the size implies, whatever the vector holds, so a shorter one must
    // not be uploaded. A 256 by 64 texture needs 16384 bytes as Alpha8 and 65536 as RGBA8.
    size_t need = static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * (isAlpha ? 1u : 4u);
    if (t->pixels.size() < need) return whiteTex_;
    if (!g.tex || g.version != t->version) {
        if (!g.tex) glGenTextures(1, &g.tex);
        glBindTexture(GL_TEXTURE_2D, g.tex);
        // By default GL expects rows to start on multiples of four bytes; a glyph row 5 texels
        // wide would then be read as 8 bytes and the picture would slant.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (isAlpha)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE,
                         t->pixels.data());
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         t->pixels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        g.version = t->version;
        g.alpha = isAlpha;
    }
    alpha = g.alpha;
    return g.tex;
}

// Draws the commands in order over the finished scene, without depth test or culling. The buffers
// are uploaded only when the contents may differ from what they hold.
void GlRenderBackend::DrawUi(const UiDrawData& ui, int w, int h) {
    if (ui.commands.empty() || ui.indices.empty()) return;
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    // The UI keeps its draw data while nothing on screen changes: so do the buffers.
    if (ui.version == 0 || ui.version != uiUploadedVersion_ || &ui != uiUploadedFrom_) {
        // The address is compared as well as the version, since two different draw data objects
        // may carry the same number. Version 0 always uploads.
        size_t vb = ui.vertices.size() * sizeof(UiVertex), ib = ui.indices.size() * sizeof(uint32_t);
        if (vb > uiVboCapacity_) {
            uiVboCapacity_ = vb * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVboCapacity_), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), ui.vertices.data());
        if (ib > uiIboCapacity_) {
            uiIboCapacity_ = ib * 2;
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIboCapacity_), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), ui.indices.data());
        uiUploadedFrom_ = &ui;
        uiUploadedVersion_ = ui.version;
    }
    glUseProgram(ui_);
    glUniform2f(uiScreen_, static_cast<float>(w), static_cast<float>(h));
    glUniform1i(uiTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // Alpha gets its own factors. A half-transparent vertex over an opaque pixel gives 0.5 + 1 *
    // 0.5 = 1, so the picture stays opaque; with the colour factors it would drop to 0.75.
    glEnable(GL_BLEND);
    // Straight (not premultiplied) alpha.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const UiDrawCommand& c : ui.commands) {
        // A range that runs past the index list would make GL read outside the buffer, so such a
        // command is dropped and the others are still drawn.
        if (c.indexCount == 0 || c.firstIndex + c.indexCount > ui.indices.size()) continue;
        bool alpha = false;
        glBindTexture(GL_TEXTURE_2D, UiTextureFor(c.texture, alpha));
        glUniform1i(uiAlpha_, alpha ? 1 : 0);
        // Both branches set the scissor state, because the previous command may have left it on. A
        // rect with a width but no height hides its command completely.
        if (c.clip.width > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y),
                      static_cast<GLsizei>(std::max(0.0f, c.clip.width)),
                      static_cast<GLsizei>(std::max(0.0f, c.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        // The last argument is a byte offset into the bound index buffer: firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}

// Draws one whole frame: waits for an old one if need be, clears, uploads the instances, runs the
// passes and resolves the result into the window's buffer. It does not show the picture. Without a
// camera only the clear colour and the UI appear.
void GlRenderBackend::DrawFrame(const RenderFrame& f) {
    LANESHIFT_DRIVER_ALLOCATIONS;
    // The slot is chosen before `frameNumber_` goes up and kept by reference, so the fence made at
    // the end lands in the slot emptied here. Frame 2 uses slot 0, last filled by frame 0.
    GLsync& fence = frameFences_[frameNumber_ % 2];
    if (fence) {
        // The first call only asks; the wait with a flush happens when the frame is really
        // unfinished. After a quarter of a second drawing goes on regardless, so a stalled driver
        // slows the game but cannot stop it for good.
        if (glClientWaitSync(fence, 0, 0) == GL_TIMEOUT_EXPIRED)
            glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 250'000'000);  // at most 0.25 s
        glDeleteSync(fence);
        fence = nullptr;
    }
    lastWidth_ = f.width;
    lastHeight_ = f.height;
    PrepareTarget(f.width, f.height);
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : 0);
    glViewport(0, 0, f.width, f.height);
    // glClear obeys both the scissor rectangle and the depth mask, so the scissor is off and depth
    // writing is on before it.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    ++frameNumber_;
    if (f.hasCamera) {
        if (!f.instances.empty()) {
            // All batch lists of the frame index this one array, so it is filled once, ahead of
            // the first DrawBatches.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
            size_t bytes = f.instances.size() * sizeof(InstanceData);
            if (bytes > instanceCapacity_) {
                instanceCapacity_ = bytes * 2;
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                             GL_STREAM_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.instances.data());
        }
        DrawBatches(f, f.warmOpaque, false);
        DrawBatches(f, f.warmTransparent, true);
        // Opaque surfaces come first so that their depth hides what lies behind them; the sky then
        // fills only the gaps, and transparent things and particles blend over both.
        DrawBatches(f, f.opaque, false);
        if (f.sky) DrawSky(f);
        DrawBatches(f, f.transparent, true);
        DrawParticles(f);
    }
    if (f.ui) DrawUi(*f.ui, f.width, f.height);
    glBindVertexArray(0);
    if (samples_ > 0) {
        // Resolve the samples into the window's picture.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
        // Only colour is resolved, as nothing reads depth afterwards. Source and target rectangles
        // are the same because a multisampled blit may not scale.
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Placed after the resolve, so that it signals only when all of this frame's commands are
    // done.
    fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Reads back the last frame drawn, from the window's buffer rather than the multisampled one,
// which glReadPixels cannot read. Returns false before the first frame or on a GL error; the sizes
// are written even then, but `rgba` is left alone.
bool GlRenderBackend::ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
    width = lastWidth_;
    height = lastHeight_;
    if (width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL rows run bottom to top; images top to bottom.
    rgba.resize(raw.size());
    size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // With height 4, output row 0 comes from GL row 3 and output row 3 from GL row 0.
        const uint8_t* src = raw.data() + static_cast<size_t>(height - 1 - y) * row;
        uint8_t* dst = rgba.data() + static_cast<size_t>(y) * row;
        for (size_t i = 0; i < row; i += 4) {
            dst[i] = src[i];
            dst[i + 1] = src[i + 1];
            dst[i + 2] = src[i + 2];
            // Alpha is made opaque, since what blending left there would show as holes in a saved
            // picture.
            dst[i + 3] = 255;
        }
    }
    return true;
}

}  // namespace

// Names are reset to 0, so calling this twice, or with nothing made, does no harm. MakeTarget and
// the destructor both rely on that.
void GlRenderBackend::FreeTarget() {
    if (msaaFbo_) glDeleteFramebuffers(1, &msaaFbo_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
}

// Replaces any earlier target. Asking for 0 samples only frees and succeeds, because the scene
// then goes straight into the window. On failure nothing half-made is left behind.
bool GlRenderBackend::MakeTarget(int samples, int width, int height) {
    FreeTarget();
    if (samples <= 0) return true;
    // Clears errors left by earlier calls, so the check at the end speaks only of this target;
    // running out of memory shows up there.
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    bool ok =
        glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) FreeTarget();
    return ok;
}

// Called every frame, but does its work only when the size changes. The size is recorded before
// the attempt, so a failed one is not repeated each frame.
void GlRenderBackend::PrepareTarget(int width, int height) {
    if (width == targetWidth_ && height == targetHeight_) return;
    targetWidth_ = width;
    targetHeight_ = height;
    int wanted = wantedSamples;
    if (wanted > 0) {
        GLint most = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        wanted = std::min(wanted, static_cast<int>(most));
    }
    // ChooseMultisamples may return -1 for total failure; it is raised to 0, because DrawFrame
    // treats any value above 0 as a usable target.
    samples_ = std::max(0, ChooseMultisamples(wanted, [&](int n) { return MakeTarget(n, width, height); }));
    if (!targetReported_) {
        targetReported_ = true;
        if (samples_ > 0)
            Log::Infof("Renderer: ", samples_, "x anti-aliasing");
        else
            Log::Infof("Renderer: no anti-aliasing", wantedSamples > 0 ? " (the GL context offers none)"
                                                     : autoSamples_
                                                         ? " (a software renderer: --msaa 4 asks for it)"
                                                         : "");
    }
}

// Software renderers get 0, as each extra sample costs them processor time; all others, an empty
// name included, get 4. The name is lowered first because the search is case-sensitive.
int DefaultMultisamples(std::string_view renderer) {
    std::string name(renderer);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software"})
        if (name.find(soft) != std::string::npos) return 0;
    return 4;
}

// Rounds down to 8, 4, 2 or 0, so 16 gives 8, 6 gives 4, and 1 or less gives 0. Falls back to
// `tryCreate(0)` when the count is refused, and returns -1 only if that fails as well. `tryCreate`
// must leave its target ready, as the last one accepted is the one used.
int ChooseMultisamples(int wanted, const std::function<bool(int samples)>& tryCreate) {
    int first = wanted >= 8 ? 8 : wanted >= 4 ? 4 : wanted >= 2 ? 2 : 0;
    if (first > 0 && tryCreate(first)) return first;
    return tryCreate(0) ? 0 : -1;
}

// Needs a current GL context. A negative `multisamples` lets Init choose. Returns null when Init
// fails, so the caller can pick another backend.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(int multisamples) {
    auto b = std::make_unique<GlRenderBackend>();
    b->wantedSamples = multisamples;
    if (!b->Init()) return nullptr;
    return b;
}

}  // namespace engine
