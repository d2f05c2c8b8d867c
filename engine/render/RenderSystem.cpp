// The OpenGL backend of the renderer.
//
// Index
//   1. GL helpers: shader programs, mesh and texture uploads, the streaming buffer
//   2. Frame set-up: shaders, the shadow map
//   3. Gathering: visible renderers per camera, frustum culling
//   4. Passes: shadow, sky, opaque, dynamic, transparent, debug lines
//   5. Overlay: Draw2D batches and overlay passes
//   6. Screenshots

#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Draw2D.h"
#include "engine/render/DynamicRenderer.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
#include "engine/render/Shaders.inc"

// ==== 1. GL helpers =============================================================================

bool g_contextAlive = false;
/// Counts contexts this process made: GPU copies made under an older one are stale.
uint32_t g_contextGeneration = 0;

// Returns 0 when the source does not compile, after logging up to 2047 characters of the driver's
// message; Link takes 0 as failure. The type only matters to glCreateShader and to the wording of
// the log.
GLuint Compile(GLenum type, const std::string& src, const char* name) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    // A null length array tells GL that the string ends at its zero byte, which c_str() supplies.
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("Renderer: shader {} ({}) does not compile: {}", name,
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// A linked GL program together with the uniform locations looked up in it so far. The cache
// belongs to this id: linking another program into the same object would need an empty map.
struct Program {
    GLuint id = 0;
    std::map<std::string, GLint, std::less<>> locs;
    // The transparent comparator lets a string_view search the map without building a std::string,
    // so repeated lookups in a frame allocate nothing. A name the program does not use yields -1,
    // which is cached like the others; GL ignores glUniform calls on location -1, so callers may
    // set uniforms that a variant lacks.
    GLint Loc(std::string_view n) {
        auto it = locs.find(n);
        if (it != locs.end()) return it->second;
        GLint l = glGetUniformLocation(id, std::string(n).c_str());
        locs.emplace(std::string(n), l);
        return l;
    }
};

// Builds one variant of a shader pair. The same defines go into both stages, so the vertex and
// fragment code agree on which features are compiled in. On success p.id names the program; a
// false result makes Init leave the renderer switched off.
bool Link(Program& p, const std::string& header, const char* defines, const char* vs,
          const char* fs, const char* name) {
    // The header has to come first because GLSL allows nothing but blanks and comments before
    // #version; the defines follow so that they are set before the shader body tests them.
    GLuint v = Compile(GL_VERTEX_SHADER, header + defines + vs, name);
    GLuint f = Compile(GL_FRAGMENT_SHADER, header + defines + fs, name);
    if (!v || !f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // The shaders are still attached, so GL merely marks them here and frees them when the program
    // is deleted. Release therefore has to delete just the programs.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        Log::Error("Renderer: shader {} does not link: {}", name, log);
        return false;
    }
    return true;
}

// ---- GPU copies of meshes and textures ----
// Assets hold a GpuHandle; the GL objects live here, in slots with a generation (a freed slot's
// generation moves on, so a stale handle finds nothing). Each slot remembers which context made
// its objects: objects of a context that is gone are forgotten, never deleted.

struct MeshSlot {
    uint32_t generation = 1;
    uint32_t context = 0;  ///< which GL context made the buffers
    GLuint vao = 0, vbo = 0, ibo = 0;
    // The start value stands for nothing uploaded yet: it differs from an ordinary version number,
    // so the first UploadMesh does the full work.
    uint32_t uploadedVersion = ~0u;  ///< Mesh::version() of the data on the GPU
    uint32_t uploadedShape = ~0u;    ///< Mesh::shapeVersion() of the triangles on the GPU
    size_t vertexCount = 0;
    // Counted in indices, not bytes: the draw calls multiply the first index by 4. The position in
    // this list is the sub-mesh number, so an empty sub-mesh still gets an entry with count 0.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;  ///< per sub-mesh: first index, count
};

struct TextureSlot {
    uint32_t generation = 1;
    uint32_t context = 0;  ///< which GL context made the texture
    GLuint id = 0;
    uint32_t uploadedVersion = ~0u;
    // Compared with the texture's size to decide between rewriting the storage and allocating it
    // anew; a reset slot has 0 here and so allocates for any real size.
    int width = 0, height = 0;  ///< pixels of the storage on the GPU (0: none yet)
    TextureFormat format = TextureFormat::RGBA8;
};

// Maps handles to slots. Handles count slots from 1, so slot 0 means no slot, and index h.slot - 1
// is the place in the vector. Released indices wait in freeSlots and are handed out again before
// the vector grows.
template <class Slot>
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;

    // Gives null for an empty handle, for one beyond the table and for one whose slot was released
    // since. For example, a handle {3, 1} finds slots[2] until Release moves that slot to
    // generation 2. The pointer holds until the next Acquire that grows the vector.
    Slot* Find(const GpuHandle& h) {
        if (h.slot == 0 || h.slot > slots.size()) return nullptr;
        Slot& s = slots[h.slot - 1];
        return s.generation == h.generation ? &s : nullptr;
    }
    /// The slot of `h`, or a fresh one that `h` then names. References to other slots may move.
    Slot& Acquire(GpuHandle& h) {
        if (Slot* s = Find(h)) return *s;
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slots.emplace_back();
            // Taken after the append, so the size is already the 1-based number of the new slot:
            // the first one ever made gets 1.
            index = uint32_t(slots.size());
        }
        // The handle copies the slot's present generation. For a reused slot that is the one
        // Release moved on to, so older handles to the same index keep failing in Find.
        h = {index, slots[index - 1].generation};
        return slots[index - 1];
    }
    /// Acquire, for use in the current context: a slot whose objects a context that is gone made
    /// (they went with it) starts afresh.
    Slot& AcquireCurrent(GpuHandle& h) {
        Slot& s = Acquire(h);
        if (s.context != g_contextGeneration) {
            // The generation is carried across the reset because h was just matched against it; a
            // plain Slot{} would put it back to 1 and could orphan the handle. Everything else
            // returns to its start value, so the next upload creates new GL objects.
            const uint32_t generation = s.generation;
            s = Slot{};
            s.generation = generation;
            s.context = g_contextGeneration;
        }
        return s;
    }
    // Frees just the bookkeeping. GL objects have to be deleted before this call, as ReleaseMesh
    // and ReleaseTexture do, because the reset drops their names. A stale or empty handle changes
    // nothing in the table, and h ends up empty either way.
    void Release(GpuHandle& h) {
        if (Slot* s = Find(h)) {
            const uint32_t next = s->generation + 1;
            *s = Slot{};
            s->generation = next;
            // Needs h.slot, so it has to run before the handle is cleared below.
            freeSlots.push_back(h.slot);
        }
        h = {};
    }
};

// Never destroyed: assets in static storage release their copies during the program's exit.
SlotTable<MeshSlot>& Meshes() {
    // Allocated on first use and deliberately left without a delete, so no static destructor can
    // run before an asset that still needs the table.
    static auto* table = new SlotTable<MeshSlot>();
    return *table;
}
SlotTable<TextureSlot>& Textures() {
    static auto* table = new SlotTable<TextureSlot>();
    return *table;
}

/// Whether GL objects made under context generation `context` may be deleted now.
bool Deletable(uint32_t context) {
    return g_contextAlive && context == g_contextGeneration;
}

// Deletes the mesh's GL objects if their context is still the current one, then frees the slot in
// every case. With the context gone the names are simply dropped; passing them to glDelete under a
// newer context could hit unrelated objects that got the same numbers.
void ReleaseMesh(GpuHandle& h) {
    if (MeshSlot* g = Meshes().Find(h); g && Deletable(g->context)) {
        if (g->vao) glDeleteVertexArrays(1, &g->vao);
        if (g->vbo) glDeleteBuffers(1, &g->vbo);
        if (g->ibo) glDeleteBuffers(1, &g->ibo);
    }
    Meshes().Release(h);
}

// Works as ReleaseMesh does: the GL texture goes only while its own context lives, the slot goes
// regardless, and the handle is cleared, so a second call does nothing.
void ReleaseTexture(GpuHandle& h) {
    if (TextureSlot* g = Textures().Find(h); g && Deletable(g->context) && g->id)
        glDeleteTextures(1, &g->id);
    Textures().Release(h);
}

/// The vertex layout shared by meshes and dynamic geometry: position, normal, uv, colour.
void SetMeshLayout() {
    // Needs the target vertex array and the array buffer bound beforehand, since
    // glVertexAttribPointer records both in the vertex array. The attribute numbers 0 to 3 have to
    // match the inputs of the mesh shaders.
    const GLsizei stride = sizeof(DynamicVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          (void*)offsetof(DynamicVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(DynamicVertex, normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(DynamicVertex, uv));
    glEnableVertexAttribArray(3);
    // GL_TRUE asks for normalised values: a colour byte of 255 reaches the shader as 1.0 and 128
    // as about 0.502.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          (void*)offsetof(DynamicVertex, color));
}

/// Interleaving space shared by every mesh upload (kept, so uploads after the first allocate
/// nothing).
struct UploadScratch {
    std::vector<DynamicVertex> vertices;
    std::vector<uint32_t> indices;
};
// One buffer serves all uploads, so its contents last only until the next UploadMesh and must not
// be kept or used from two threads at once.
UploadScratch& Scratch() {
    static auto* scratch = new UploadScratch();
    return *scratch;
}

/// Brings the mesh's GPU copy up to date and returns it. A mesh whose vertices moved with the same
/// triangles (a skinned pose) refreshes its vertex buffer in place and keeps its index buffer.
const MeshSlot& UploadMesh(const Mesh& m) {
    MeshSlot& g = Meshes().AcquireCurrent(m.gpuHandle());
    // The common case in a frame: nothing changed, so no GL call is made. The vertex array is not
    // bound on this path, which is why callers bind gpu.vao themselves.
    if (g.uploadedVersion == m.version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        SetMeshLayout();
        // The index buffer binding is part of the vertex array's state, so it has to be made while
        // g.vao is bound. From then on binding the vertex array brings its index buffer along.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    }
    std::vector<DynamicVertex>& v = Scratch().vertices;
    v.resize(m.vertices.size());
    // A mesh may have fewer normals, uvs or colours than vertices. Each missing value gets a
    // default: normal up, uv zero, white. The GPU layout thus stays the same for every mesh.
    for (size_t i = 0; i < v.size(); ++i) {
        v[i].position = m.vertices[i];
        v[i].normal = i < m.normals.size() ? m.normals[i] : Vector3::up;
        v[i].uv = i < m.uv.size() ? m.uv[i] : Vector2();
        v[i].color = i < m.colors.size() ? m.colors[i] : Color32(255, 255, 255, 255);
    }
    // Also selects the right index buffer: the GL_ELEMENT_ARRAY_BUFFER upload further down writes
    // into whichever buffer the bound vertex array holds.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // The vertex count is checked as well because glBufferSubData cannot enlarge a buffer, and
    // because the indices on the GPU were filtered against the old count.
    const bool sameShape = g.uploadedShape == m.shapeVersion() && g.vertexCount == v.size();
    if (sameShape) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, v.size() * sizeof(DynamicVertex), v.data());
    } else {
        glBufferData(GL_ARRAY_BUFFER, v.size() * sizeof(DynamicVertex), v.data(), GL_STATIC_DRAW);
        std::vector<uint32_t>& idx = Scratch().indices;
        idx.clear();
        g.ranges.clear();
        for (const auto& sub : m.submeshes) {
            uint32_t first = uint32_t(idx.size());
            for (uint32_t i : sub)
                if (i < v.size()) idx.push_back(i);
            // Trims the sub-mesh to whole triangles by integer division. With first = 6 and 14
            // indices gathered, (14 - 6) / 3 * 3 is 6, so the list shrinks to 12 and the range
            // becomes {6, 6}.
            idx.resize(first + (idx.size() - first) / 3 * 3);
            g.ranges.emplace_back(first, uint32_t(idx.size()) - first);
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
        g.uploadedShape = m.shapeVersion();
        g.vertexCount = v.size();
    }
    // Recorded last, once buffers and ranges match the mesh, so that the early return above can
    // rely on it.
    g.uploadedVersion = m.version();
    return g;
}

/// Binds the texture's GPU copy to the active unit, uploading it first when its pixels changed
/// (into the existing storage when the size and format are the same, as video frames are).
void UploadTexture(const Texture2D& t) {
    TextureSlot& g = Textures().AcquireCurrent(t.gpuHandle());
    if (g.uploadedVersion == t.version()) {
        glBindTexture(GL_TEXTURE_2D, g.id);
        return;
    }
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are packed without padding. A one-byte texture 5 pixels wide has 5-byte rows, while
    // GL's default alignment of 4 would step 8 bytes per row and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    GLint wrap = t.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // The minifying filter has to be one without mipmaps, because only level 0 is uploaded; GL's
    // default filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    // Any format other than RGBA8 is uploaded as a single red channel. The shaders are told
    // through uAlphaTex when that channel holds alpha.
    const bool rgba = t.format() == TextureFormat::RGBA8;
    const GLenum layout = rgba ? GL_RGBA : GL_RED;
    if (g.width == t.width() && g.height == t.height() && g.format == t.format()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width(), t.height(), layout, GL_UNSIGNED_BYTE,
                        t.pixels().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, rgba ? GL_RGBA8 : GL_R8, t.width(), t.height(), 0, layout,
                     GL_UNSIGNED_BYTE, t.pixels().data());
        g.width = t.width();
        g.height = t.height();
        g.format = t.format();
    }
    g.uploadedVersion = t.version();
}

/// One growing vertex/index buffer pair for geometry rebuilt every frame. The GPU storage only
/// grows (by half again when it must), so a frame like the last rewrites it in place and the
/// driver allocates nothing.
struct StreamBuffer {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vertexCapacity = 0, indexCapacity = 0;  ///< bytes of GPU storage
    // Records the vertex layout in the vertex array once: Vertex2D for the overlay, otherwise the
    // mesh layout. It allocates no storage, which is left to the first Upload. Needs a current
    // context.
    void Init(bool ui) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        if (ui) {
            const GLsizei stride = sizeof(Vertex2D);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                                  (void*)offsetof(Vertex2D, position));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(Vertex2D, uv));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                  (void*)offsetof(Vertex2D, color));
        } else {
            SetMeshLayout();
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    }
    // Replaces the contents with this draw's geometry and leaves vao bound, so DrawLines and
    // DrawOverlay can draw straight afterwards. Sizes are in bytes. Whatever an earlier pass put
    // in the same buffer is overwritten, so each pass has to draw before the next one uploads.
    void Upload(const void* v, size_t vbytes, const void* i, size_t ibytes) {
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        Fill(GL_ARRAY_BUFFER, vertexCapacity, v, vbytes);
        Fill(GL_ELEMENT_ARRAY_BUFFER, indexCapacity, i, ibytes);
    }
    // Writes to the buffer bound at target. For the index buffer that is the one of the bound
    // vertex array, so Upload has to bind vao first.
    static void Fill(GLenum target, size_t& capacity, const void* data, size_t bytes) {
        if (bytes > capacity) {
            // Takes the larger of the need and one and a half times the old size. From 1000 bytes,
            // a need of 1100 gives 1500, while a need of 4000 gives 4000. From an empty buffer the
            // first size is exactly the need.
            capacity = std::max(bytes, capacity + capacity / 2);
            glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
        }
        // Skipped for zero bytes, as on an empty upload there may be no storage yet.
        if (bytes) glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    }
    void Release() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        // Zeroed names and capacities make a second Release harmless and force a later Upload to
        // allocate again.
        vao = vbo = ibo = 0;
        vertexCapacity = indexCapacity = 0;
    }
};

// Normals need the inverse transpose to stay perpendicular under uneven scale: with x scaled by 2,
// a normal's x has to shrink by half. A model matrix that cannot be inverted, such as one with a
// zero scale, falls back to identity. The lengths are not restored here.
Matrix4x4 NormalMatrix(const Matrix4x4& model) {
    Matrix4x4 inv;
    if (!model.TryInverse(inv)) return Matrix4x4::identity;
    return inv.transpose();
}

/// Frustum planes (a, b, c, d with a*x + b*y + c*z + d >= 0 inside) of a view-projection.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& m) {
        Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
        // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Since x is
        // row 0 times the point and w is row 3 times it, w + x >= 0 becomes the plane r3 + r0, and
        // w - x >= 0 becomes r3 - r0. Near and far come from row 2, for a clip depth of -1 to 1.
        Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) planes[i] = p[i];
    }
    // Tests the box against each plane by its farthest reach r along the plane's normal. With the
    // plane (1, 0, 0, 5) and extents.x = 1, a centre at x = -7 gives -2 < -1 and is rejected,
    // while -5.5 gives -0.5 and stays. The planes need no normalising because both sides scale
    // alike. A box near a corner may pass although it lies outside, which costs a draw but loses
    // nothing.
    bool Visible(const Bounds& b) const {
        for (const Vector4& p : planes) {
            float r = std::abs(p.x) * b.extents.x + std::abs(p.y) * b.extents.y +
                      std::abs(p.z) * b.extents.z;
            if (p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w < -r) return false;
        }
        return true;
    }
};

void SetColor(Program& p, const char* name, const Color& c) {
    glUniform4f(p.Loc(name), c.r, c.g, c.b, c.a);
}

}  // namespace

// ==== 2. Frame set-up ===========================================================================

struct RenderSystem::Impl {
    RenderSettingsDef def;
    bool initialised = false, ok = false, gles = false;
    uint32_t generation = 0;  ///< the context this system's GL objects live in
    // Guards every use of this system's GL objects. It turns false when the context is destroyed
    // or released, and also when another RenderSystem has since initialised and moved the
    // generation on.
    bool ContextOk() const { return g_contextAlive && generation == g_contextGeneration; }
    // Mesh programs by shader and whether a texture is sampled (untextured variants skip the
    // texture fetch, which software rasterisers pay for per pixel).
    // Lit ones also by whether they receive the shadow map (no shadow maths otherwise).
    Program lit, unlit, particle, litTex, unlitTex, particleTex, litShadow, litTexShadow, sky,
        depth, lines, ui;
    StreamBuffer dyn, ui2d;
    // Both stay 0 when there is no shadow map; ShadowPass tests shadowFbo to decide whether it can
    // run.
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    struct OverlayPass {
        int id, order;
        std::function<void()> draw;
    };
    std::vector<OverlayPass> overlays;
    int nextOverlayId = 1;
    // Points at the owner's stats_, which RenderFrame resets in place, so the pointer stays good
    // for the life of the RenderSystem.
    RenderStats* stats = nullptr;

    struct Item {
        Renderer* renderer;
        Material* material;
        const Mesh* mesh;  // null for dynamic renderers
        int submesh;
        Matrix4x4 model;
        float distance;  // from the camera, for transparent sorting
        uint32_t seq;    // gathering order: ties keep it, so the draw order never flickers
    };
    // Rebuilt by Gather for every camera. The items hold bare pointers to renderers, materials and
    // meshes, so they are good only while that camera is being drawn.
    std::vector<Item> opaque, transparent, casters;
    std::vector<DynamicRenderer*> dynamics;
    /// A dynamic renderer in drawing order: by its material's queue offset, then back to front.
    struct DynamicEntry {
        int offset;
        float dist;
        uint32_t seq;
        DynamicRenderer* d;
        Material* m;
    };
    /// Neighbouring dynamic renderers drawn as one: a range of this frame's dynamic geometry.
    struct DynamicBatch {
        Material* material;
        DynamicRenderer* first;  // its property block and shadow switch bind the material
        Texture2D* texture;      // a label's glyph atlas in place of the material's texture
        uint32_t firstIndex, indexCount;
    };
    std::vector<DynamicEntry> dynamicOrder;
    std::vector<DynamicBatch> dynamicBatches;
    DynamicGeometry geometry;
    std::vector<DynamicVertex> lineVertices;
    std::vector<uint32_t> lineIndices;
    // Kept between frames (as every list here) so that a frame like the last allocates nothing.
    std::vector<Camera*> cameras;

    // Per-camera state shared by the passes.
    Matrix4x4 viewProj, shadowMatrix;
    // RenderFrame has to set this and viewProj before it calls Gather, which sorts by distance
    // from here, and before the passes, which hand both to the shaders.
    Vector3 camPos;
    bool shadowsOn = false;

    void Init();
    void BuildShadowMap(int size);
    void Gather(const Camera& cam, const Frustum& frustum);
    void ShadowPass(const Camera& cam, Light* light);
    void SkyPass(const Camera& cam);
    void BindMaterial(Program*& current, const Material& m, const Renderer* r, Light* light,
                      Texture2D* textureOverride = nullptr);
    // Only lit materials have shadowed variants, so the flag is ignored for the others. Any shader
    // kind besides Lit and Unlit draws with the particle programs; sky materials do not get this
    // far as items because Gather drops them.
    Program& ProgramFor(const Material& m, bool textured, bool shadowed) {
        switch (m.shader) {
            case ShaderKind::Lit:
                if (shadowed) return textured ? litTexShadow : litShadow;
                return textured ? litTex : lit;
            case ShaderKind::Unlit:
                return textured ? unlitTex : unlit;
            default:
                return textured ? particleTex : particle;
        }
    }
    bool IsLit(const Program* p) const {
        return p == &lit || p == &litTex || p == &litShadow || p == &litTexShadow;
    }
    void DrawItems(std::vector<Item>& items, Light* light, bool transparentPass);
    void DrawDynamics(const Camera& cam, Light* light);
    void DrawLines();
    void DrawOverlay();
    /// Clears `mask` inside the game's view only: the bars beside a portrait view stay black.
    static void ClearView(GLbitfield mask);
    /// Sets the viewport to the game's view (pixels of the drawable, origin bottom left).
    static void ViewViewport() {
        glViewport(Screen::viewX(), Screen::viewY(), Screen::width(), Screen::height());
    }
    void Release();
};

void RenderSystem::Impl::Init() {
    // Set before anything can fail, so a failed set-up is logged once and not tried again every
    // frame. ok stays false in that case, and RenderFrame returns early.
    initialised = true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        Log::Error("Renderer: no current OpenGL context; nothing will be drawn");
        return;
    }
    // An ES context reports a version string that begins with "OpenGL ES". It needs another
    // #version line and default precisions, since ES fragment shaders have none for float.
    gles = std::strstr(version, "OpenGL ES") != nullptr;
    std::string header = gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                              : "#version 330 core\n";
    // The chain of && stops at the first program that fails, and a single failure turns drawing
    // off altogether.
    ok = Link(lit, header, "#define SHADING_LIT\n", kMeshVertex, kMeshFragment, "Lit") &&
         Link(unlit, header, "#define SHADING_UNLIT\n", kMeshVertex, kMeshFragment, "Unlit") &&
         Link(particle, header, "#define SHADING_PARTICLE\n", kMeshVertex, kMeshFragment,
              "Particle") &&
         Link(litShadow, header, "#define SHADING_LIT\n#define SHADOWED\n", kMeshVertex,
              kMeshFragment, "Lit shadowed") &&
         Link(litTexShadow, header, "#define SHADING_LIT\n#define TEXTURED\n#define SHADOWED\n",
              kMeshVertex, kMeshFragment, "Lit textured shadowed") &&
         Link(litTex, header, "#define SHADING_LIT\n#define TEXTURED\n", kMeshVertex, kMeshFragment,
              "Lit textured") &&
         Link(unlitTex, header, "#define SHADING_UNLIT\n#define TEXTURED\n", kMeshVertex,
              kMeshFragment, "Unlit textured") &&
         Link(particleTex, header, "#define SHADING_PARTICLE\n#define TEXTURED\n", kMeshVertex,
              kMeshFragment, "Particle textured") &&
         Link(sky, header, "", kSkyVertex, kSkyFragment, "Sky") &&
         Link(depth, header, "", kDepthVertex, kDepthFragment, "Depth") &&
         Link(lines, header, "", kLineVertex, kLineFragment, "Lines") &&
         Link(ui, header, "", kUiVertex, kUiFragment, "UI");
    if (!ok) return;
    g_contextAlive = true;
    // A new generation makes every mesh and texture slot of an earlier context look stale, so
    // AcquireCurrent resets them on their next use and they are uploaded again. It has to precede
    // the first upload.
    generation = ++g_contextGeneration;
    // These hooks let the asset classes free their GPU copies without knowing about the slot
    // tables. They stay set after the context is gone, when the functions just free the slots.
    Mesh::releaseGpu = ReleaseMesh;
    Texture2D::releaseGpu = ReleaseTexture;
    dyn.Init(false);
    ui2d.Init(true);
    // Sampler uniforms keep their value in the program, so assigning the units once is enough:
    // unit 0 for the material's texture, unit 1 for the shadow map. Variants without one of the
    // samplers have location -1 and ignore the call.
    for (Program* p :
         {&lit, &unlit, &particle, &litTex, &unlitTex, &particleTex, &litShadow, &litTexShadow}) {
        glUseProgram(p->id);
        glUniform1i(p->Loc("uTex"), 0);
        glUniform1i(p->Loc("uShadowMap"), 1);
    }
    glUseProgram(ui.id);
    glUniform1i(ui.Loc("uTex"), 0);
    // Comes last among the GL objects because its failure is tolerated: without a shadow map the
    // renderer still draws.
    BuildShadowMap(def.shadowMapSize);
    Log::Info("Renderer: {} ({})", version,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

void RenderSystem::Impl::BuildShadowMap(int size) {
    shadowSize = size;
    // A size of zero or less turns shadows off: shadowFbo stays 0 and ShadowPass returns at once.
    if (size <= 0) return;
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    // Clamping makes a lookup beyond the map read its edge texel instead of wrapping round to
    // shadows from the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a sample returns the result of testing the looked-up depth against the
    // stored one rather than the depth itself: 1 where the reference is less than or equal, thus
    // lit, and 0 where something nearer to the light was drawn.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    // The framebuffer has depth alone, so colour output and reading are switched off; otherwise
    // some drivers would report it as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("Renderer: no shadow map on this context; drawing without shadows");
        glDeleteFramebuffers(1, &shadowFbo);
        glDeleteTextures(1, &shadowTex);
        // Zero names record that there is no map, for ShadowPass and for Release alike.
        shadowFbo = shadowTex = 0;
        shadowSize = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::Impl::Release() {
    // Makes the call repeatable: the first one marks the context as gone, so the destructor after
    // OnShutdown does nothing. It also keeps GL calls away from a context that has already been
    // destroyed.
    if (!ContextOk()) return;
    // Meshes and textures are assets that outlive the context: forget their GPU copies.
    dyn.Release();
    ui2d.Release();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    for (Program* p : {&lit, &unlit, &particle, &litTex, &unlitTex, &particleTex, &litShadow,
                       &litTexShadow, &sky, &depth, &lines, &ui})
        if (p->id) glDeleteProgram(p->id);
    // From here on Deletable is false, so assets released later just give up their slots and make
    // no GL calls.
    g_contextAlive = false;
}

// ==== 3. Gathering ==============================================================================

void RenderSystem::Impl::Gather(const Camera& cam, const Frustum& frustum) {
    opaque.clear();
    transparent.clear();
    casters.clear();
    dynamics.clear();
    uint32_t seq = 0;
    for (Renderer* r : Renderer::All()) {
        GameObject* go = r->gameObject();
        // The culling mask holds one bit per layer: an object on layer 3 is drawn when bit 3 of
        // the mask is set.
        if (go->IsDestroyPending() || !((cam.cullingMask >> go->layer()) & 1u)) continue;
        if (auto* d = dynamic_cast<DynamicRenderer*>(r)) {
            dynamics.push_back(d);
            continue;
        }
        const Mesh* mesh = nullptr;
        const Mesh* source = nullptr;  // where file materials come from
        Matrix4x4 model;
        if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
            mesh = source = mr->mesh();
            model = r->transform()->localToWorldMatrix();
        } else if (auto* sr = dynamic_cast<SkinnedMeshRenderer*>(r)) {
            if (!sr->sharedMesh) continue;
            mesh = &sr->SkinnedMesh();
            // The posed mesh supplies the vertices, but the materials are looked up on the shared
            // mesh it was made from.
            source = sr->sharedMesh.get();
            model = r->transform()->localToWorldMatrix();
        }
        if (!mesh || mesh->submeshes.empty()) continue;
        Bounds b = r->bounds();
        bool visible = frustum.Visible(b);
        float dist = (b.center - camPos).magnitude();
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            Material* m = r->MaterialFor(s);
            // The renderer's own material wins; the mesh's list fills in only where the renderer
            // has none for this sub-mesh. If both are missing, the sub-mesh is not drawn.
            if (!m && source && s < int(source->materials.size())) m = source->materials[s].get();
            if (!m || m->shader == ShaderKind::Sky) continue;
            Item it{r, m, mesh, s, model, dist, seq++};
            // Comes before the visibility test on purpose: an object outside the view can still
            // throw its shadow into it. ShadowPass culls these against the light's own box
            // instead.
            if (r->castShadows && m->queue == RenderQueue::Opaque) casters.push_back(it);
            if (!visible) continue;
            (m->queue == RenderQueue::Transparent ? transparent : opaque).push_back(it);
        }
        // Counts renderers, not sub-meshes, so it stands outside the loop.
        if (!visible) ++stats->culled;
    }
    // std::sort with the gathering order as the last key: a stable sort's order without the
    // temporary buffer std::stable_sort takes from the heap.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        if (a.material->renderQueueOffset != b.material->renderQueueOffset)
            return a.material->renderQueueOffset < b.material->renderQueueOffset;
        if (a.material->shader != b.material->shader)
            return a.material->shader < b.material->shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.seq < b.seq;
    });
    // Blending depends on order, so distance outranks any grouping: larger distances come first
    // and nearer surfaces blend over farther ones. The distance is that of the renderer's bounds
    // centre, so all sub-meshes of one renderer share it and keep their gathering order.
    std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) {
        if (a.material->renderQueueOffset != b.material->renderQueueOffset)
            return a.material->renderQueueOffset < b.material->renderQueueOffset;
        if (a.distance != b.distance) return a.distance > b.distance;
        return a.seq < b.seq;
    });
}

// ==== 4. Passes =================================================================================

void RenderSystem::Impl::ShadowPass(const Camera& cam, Light* light) {
    // Cleared first so that each early return leaves this camera with unshadowed programs, even if
    // the previous camera had shadows.
    shadowsOn = false;
    if (!light || light->shadows == LightShadows::None || !shadowFbo || casters.empty()) return;
    // An orthographic box around the part of the view nearest the camera, aligned with the light
    // and snapped to whole texels so shadows do not shimmer when the camera moves.
    float radius = std::max(1.0f, light->shadowDistance * 0.5f);
    // The box is centred one radius ahead of the camera, so it reaches from the camera to 2 *
    // radius along the view. A shadowDistance of 40 gives radius 20 and a box 40 units wide,
    // centred 20 units ahead.
    Vector3 centre = camPos + cam.transform()->forward() * radius;
    Quaternion rot = light->transform()->rotation();
    // The view has the light's rotation but no position: the light is directional, and a fixed
    // origin keeps the texel grid still in the world while the camera moves.
    Matrix4x4 lightView = Matrix4x4::WorldToCameraFromTRS(Vector3::zero, rot);
    Vector3 c = lightView.MultiplyPoint3x4(centre);
    // World size of one shadow texel. With radius 20 and a 2048 map it is 40 / 2048 = 0.01953125,
    // so a centre at x = 1.234 snaps down to 63 texels, 1.23046875.
    float texel = 2 * radius / shadowSize;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // The box is twice as deep as it is wide, reaching 2 * radius to either side of the centre, so
    // that casters standing between the light and the visible area still land in the map.
    float depthRange = radius * 4;
    Matrix4x4 proj = Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                      -c.z - depthRange * 0.5f, -c.z + depthRange * 0.5f);
    Matrix4x4 lightViewProj = proj * lightView;
    // Maps clip coordinates from -1..1 to the 0..1 of texture lookups. The depth is moved 0.0015
    // towards the light so that a surface does not shadow itself through rounding: a clip depth of
    // 0.2 becomes 0.5985 instead of 0.6.
    Matrix4x4 bias =
        Matrix4x4::Translate({0.5f, 0.5f, 0.5f - 0.0015f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    shadowMatrix = bias * lightViewProj;

    Frustum lightFrustum(lightViewProj);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Pushes the stored depths slightly away from the light, more on steep slopes, as a second
    // guard against surfaces shadowing themselves.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // Both sides write depth here, so single-sided geometry facing away from the light still casts
    // a shadow.
    glDisable(GL_CULL_FACE);
    glUseProgram(depth.id);
    glUniformMatrix4fv(depth.Loc("uViewProj"), 1, GL_FALSE, lightViewProj.m);
    GLint modelLoc = depth.Loc("uModel");
    for (const Item& it : casters) {
        if (!lightFrustum.Visible(it.renderer->bounds())) continue;
        const MeshSlot& gpu = UploadMesh(*it.mesh);
        // The GPU ranges are the final word on which sub-meshes exist; an item beyond them is
        // skipped rather than read out of bounds.
        if (size_t(it.submesh) >= gpu.ranges.size()) continue;
        glBindVertexArray(gpu.vao);
        glUniformMatrix4fv(modelLoc, 1, GL_FALSE, it.model.m);
        auto [first, count] = gpu.ranges[it.submesh];
        // With an index buffer bound, the last argument is a byte offset: first index 300 of
        // 32-bit indices gives 1200.
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)(uintptr_t(first) * 4));
        // Shadow draws count as draw calls, but their triangles are left out of the triangle
        // count.
        ++stats->drawCalls;
        ++stats->shadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Soft shadows: the comparison sampler blends the four nearest texels.
    GLint filter = light->shadows == LightShadows::Hard ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // The viewport was set to the shadow map's size above, so the game's view has to be restored
    // before the camera's own passes.
    ViewViewport();
    // Set last, once map and matrix belong to this camera; BindMaterial picks the shadowed
    // programs from it.
    shadowsOn = true;
}

void RenderSystem::Impl::SkyPass(const Camera& cam) {
    Material* skyMat = RenderSettings::skybox();
    if (cam.clearFlags != CameraClearFlags::Skybox || !skyMat) return;
    // The sky leaves depth alone, so dynamic and transparent geometry drawn later is still tested
    // against the opaque scene.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky.id);
    // Takes clip-space positions back to the world, from which the shader can form a view
    // direction together with the camera position.
    Matrix4x4 inv = viewProj.inverse();
    glUniformMatrix4fv(sky.Loc("uInvViewProj"), 1, GL_FALSE, inv.m);
    glUniform3f(sky.Loc("uCamPos"), camPos.x, camPos.y, camPos.z);
    // The second colour is the fallback handed to GetColor for a sky material that does not set
    // that entry.
    auto col3 = [&](const char* n, int id, Color fb) {
        Color c = skyMat->GetColor(id, fb);
        glUniform3f(sky.Loc(n), c.r, c.g, c.b);
    };
    col3("uSkyColor", Material::kSkyColor, {0.35f, 0.6f, 0.95f});
    col3("uHorizonColor", Material::kHorizonColor, {0.85f, 0.92f, 1});
    col3("uGroundColor", Material::kGroundColor, {0.6f, 0.65f, 0.7f});
    // The lower bound keeps a zero or negative sharpness from reaching the shader; a material
    // without the entry gets 2.
    glUniform1f(sky.Loc("uSharpness"),
                std::max(0.05f, skyMat->GetFloat(Material::kHorizonSharpness, 2)));
    // A core profile refuses to draw without a bound vertex array, so the streaming one is
    // borrowed. Its contents do not matter: the call draws a single triangle of three vertices
    // without indices.
    glBindVertexArray(dyn.vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    glDepthMask(GL_TRUE);
}

// Makes the material ready to draw: program, colours, texture and culling. current carries the
// bound program between calls; starting it at null forces the camera, fog and light uniforms to be
// set, so each pass has to begin with null after the camera changes. r may be null, which means no
// property block and shadows received.
void RenderSystem::Impl::BindMaterial(Program*& current, const Material& m, const Renderer* r,
                                      Light* light, Texture2D* textureOverride) {
    // The override takes precedence over the material's own texture; dynamic batches use it for
    // the texture their geometry was built for.
    Texture2D* tex = textureOverride ? textureOverride : m.GetTexture(Material::kMainTex);
    // Particles without a texture still need uv for their soft round shape: no fetch though.
    const bool shadowed = shadowsOn && (!r || r->receiveShadows);
    Program& p = ProgramFor(m, tex != nullptr, shadowed);
    // These values are the same for all materials of one camera and are stored per program, so
    // they are sent only when the program changes. The colours further down are sent on every
    // call.
    if (current != &p) {
        current = &p;
        glUseProgram(p.id);
        glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, viewProj.m);
        glUniformMatrix4fv(p.Loc("uShadowMatrix"), 1, GL_FALSE, shadowMatrix.m);
        glUniform3f(p.Loc("uCamPos"), camPos.x, camPos.y, camPos.z);
        // 0 means no fog; the modes are shifted up by one to leave room for it, so the first enum
        // value arrives as 1.
        int fogMode = !RenderSettings::fog() ? 0 : 1 + int(RenderSettings::fogMode());
        glUniform1i(p.Loc("uFogMode"), fogMode);
        glUniform3f(p.Loc("uFogParams"), RenderSettings::fogStartDistance(),
                    RenderSettings::fogEndDistance(), RenderSettings::fogDensity());
        const Color fc = RenderSettings::fogColor();
        glUniform3f(p.Loc("uFogColor"), fc.r, fc.g, fc.b);
        if (IsLit(&p)) {
            // The shader wants the direction towards the light, hence the minus. Without a light
            // there is still a valid unit direction, but the light colour is black, so it adds
            // nothing.
            Vector3 toLight =
                light ? -light->transform()->forward() : Vector3(0.3f, 1, -0.4f).normalized();
            Color lc = light ? light->color * light->intensity : Color(0, 0, 0, 1);
            glUniform3f(p.Loc("uLightDir"), toLight.x, toLight.y, toLight.z);
            glUniform3f(p.Loc("uLightColor"), lc.r, lc.g, lc.b);
            const Color a = RenderSettings::ambientLight();
            glUniform3f(p.Loc("uAmbient"), a.r, a.g, a.b);
            glUniform1f(p.Loc("uShadowStrength"), light ? light->shadowStrength : 0);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, shadowTex);
            // Back to unit 0 at once, because UploadTexture binds to the active unit and would
            // otherwise replace the shadow map.
            glActiveTexture(GL_TEXTURE0);
        }
    }
    const MaterialPropertyBlock* block = r ? &r->propertyBlock() : nullptr;
    Color main = m.GetColor(Material::kMainColor, Color::white);
    Color amb;
    bool hasAmb = m.HasColor(Material::kAmbinetColor);
    // A material without its own ambient colour uses its main colour in that role.
    amb = hasAmb ? m.GetColor(Material::kAmbinetColor) : main;
    Color emission = m.GetColor(Material::kEmissionColor, Color(0, 0, 0, 0));
    // The renderer's block overrides the material. A new main colour carries over to the ambient
    // one unless the material set that itself: a red main colour on a plain white material gives
    // red for both. An ambient colour in the block is applied afterwards and so beats either.
    if (block && !block->isEmpty()) {
        Color c;
        if (block->TryGetColor(Material::kMainColor, c)) {
            main = c;
            if (!hasAmb) amb = c;
        }
        if (block->TryGetColor(Material::kAmbinetColor, c)) amb = c;
        if (block->TryGetColor(Material::kEmissionColor, c)) emission = c;
    }
    SetColor(p, "uMainColor", main);
    SetColor(p, "uAmbColor", amb);
    SetColor(p, "uEmission", emission);
    // Tells the shader to draw the round shape itself when there is no texture to give one.
    glUniform1i(p.Loc("uSoftDisc"), tex ? 0 : 1);
    if (tex) {
        UploadTexture(*tex);
        glUniform1i(p.Loc("uAlphaTex"), tex->format() == TextureFormat::Alpha8 ? 1 : 0);
    }
    if (m.cullBack)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

// Draws sorted mesh items, for both the opaque and the transparent queue. The transparent pass
// blends and still tests depth but does not write it, so one transparent surface cannot hide
// another behind it. Blending and depth writes are back to their defaults on return.
void RenderSystem::Impl::DrawItems(std::vector<Item>& items, Light* light, bool transparentPass) {
    if (transparentPass) {
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    }
    Program* current = nullptr;
    const Material* boundMat = nullptr;
    const Renderer* boundRenderer = nullptr;
    for (const Item& it : items) {
        if (it.material != boundMat || it.renderer != boundRenderer) {
            // Property blocks differ per renderer: rebind when either changes.
            if (it.material != boundMat || !it.renderer->propertyBlock().isEmpty() ||
                (boundRenderer && !boundRenderer->propertyBlock().isEmpty()) ||
                (boundRenderer && boundRenderer->receiveShadows != it.renderer->receiveShadows))
                BindMaterial(current, *it.material, it.renderer, light);
            boundMat = it.material;
            boundRenderer = it.renderer;
            if (transparentPass)
                glBlendFunc(GL_SRC_ALPHA, it.material->blend == BlendMode::Additive
                                              ? GL_ONE
                                              : GL_ONE_MINUS_SRC_ALPHA);
        }
        const MeshSlot& gpu = UploadMesh(*it.mesh);
        if (size_t(it.submesh) >= gpu.ranges.size()) continue;
        // Needed even after an upload check, as UploadMesh binds the vertex array only when it
        // uploads.
        glBindVertexArray(gpu.vao);
        glUniformMatrix4fv(current->Loc("uModel"), 1, GL_FALSE, it.model.m);
        // The inverse is worth computing only where normals are lit; the other programs skip it.
        if (IsLit(current)) {
            Matrix4x4 nm = NormalMatrix(it.model);
            glUniformMatrix4fv(current->Loc("uNormalMatrix"), 1, GL_FALSE, nm.m);
        }
        auto [first, count] = gpu.ranges[it.submesh];
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, (void*)(uintptr_t(first) * 4));
        ++stats->drawCalls;
        stats->triangles += int(count / 3);
    }
    if (transparentPass) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void RenderSystem::Impl::DrawDynamics(const Camera& cam, Light* light) {
    // Drawn after the opaque queue, blended: by the material's queue offset (blob shadows first),
    // then back to front. Every renderer builds into one buffer, uploaded once; neighbours with
    // the same material and texture (and no property block) share one draw of their index range.
    dynamicOrder.clear();
    uint32_t seq = 0;
    for (DynamicRenderer* d : dynamics) {
        Material* m = d->sharedMaterial();
        // A renderer without a shared material may offer a fallback; with neither it is left out
        // of the frame.
        if (!m) m = d->FallbackMaterial();
        if (!m) continue;
        dynamicOrder.push_back({m->renderQueueOffset,
                                (d->transform()->position() - camPos).sqrMagnitude(), seq++, d, m});
    }
    std::sort(dynamicOrder.begin(), dynamicOrder.end(),
              [](const DynamicEntry& a, const DynamicEntry& b) {
                  if (a.offset != b.offset) return a.offset < b.offset;
                  if (a.dist != b.dist) return a.dist > b.dist;
                  return a.seq < b.seq;
              });
    geometry.Clear();
    dynamicBatches.clear();
    for (const DynamicEntry& e : dynamicOrder) {
        const size_t i0 = geometry.indices.size();
        // Reset before each build, so a renderer that names no texture does not inherit the one
        // its predecessor left here.
        geometry.texture = nullptr;
        e.d->BuildGeometry(cam, geometry);
        const auto added = uint32_t(geometry.indices.size() - i0);
        if (added == 0) continue;
        DynamicBatch* last = dynamicBatches.empty() ? nullptr : &dynamicBatches.back();
        // Only the batch before is considered, because merging with an earlier one would break the
        // back-to-front order. The ranges join without gaps, since every index goes to the end of
        // one buffer: 12 indices followed by 6 turn the range {0, 12} into {0, 18}.
        if (last && last->material == e.m && last->texture == geometry.texture &&
            e.d->propertyBlock().isEmpty() && last->first->propertyBlock().isEmpty())
            last->indexCount += added;
        else
            dynamicBatches.push_back({e.m, e.d, geometry.texture, uint32_t(i0), added});
    }
    if (dynamicBatches.empty()) return;
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // One upload after all building is done. The indices of every renderer therefore count from
    // the start of the shared vertex list, and each draw just picks its index range.
    dyn.Upload(geometry.vertices.data(), geometry.vertices.size() * sizeof(DynamicVertex),
               geometry.indices.data(), geometry.indices.size() * 4);
    const Matrix4x4 identity;
    for (const DynamicBatch& b : dynamicBatches) {
        // Starting from null makes every batch set up its program in full.
        Program* current = nullptr;
        BindMaterial(current, *b.material, b.first, light, b.texture);
        // Has to follow BindMaterial, which sets culling from the material: dynamic geometry is
        // drawn from both sides whatever the material says.
        glDisable(GL_CULL_FACE);
        glBlendFunc(GL_SRC_ALPHA,
                    b.material->blend == BlendMode::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // The vertices are used as they were built, with no further transform, so both matrices
        // are the identity.
        glUniformMatrix4fv(current->Loc("uModel"), 1, GL_FALSE, identity.m);
        glUniformMatrix4fv(current->Loc("uNormalMatrix"), 1, GL_FALSE, identity.m);
        glBindVertexArray(dyn.vao);
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       (void*)(uintptr_t(b.firstIndex) * 4));
        ++stats->drawCalls;
        stats->triangles += int(b.indexCount / 3);
    }
    // The geometry has been copied to the GPU and can be emptied for the next camera.
    geometry.Clear();
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Draws the debug lines over the current camera's picture. The list is not emptied here but after
// the camera loop in RenderFrame, so every camera shows the same lines.
void RenderSystem::Impl::DrawLines() {
    const auto& items = DebugDraw::lines();
    if (items.empty()) return;
    std::vector<DynamicVertex>& v = lineVertices;
    std::vector<uint32_t>& idx = lineIndices;
    v.clear();
    idx.clear();
    for (const auto& l : items) {
        // Each index is taken before its vertex is appended, so it names that vertex: the first
        // line gives 0 and 1, the next 2 and 3.
        idx.push_back(uint32_t(v.size()));
        v.push_back({l.a, Vector3::up, {}, Color32(l.color)});
        idx.push_back(uint32_t(v.size()));
        v.push_back({l.b, Vector3::up, {}, Color32(l.color)});
    }
    glUseProgram(lines.id);
    glUniformMatrix4fv(lines.Loc("uViewProj"), 1, GL_FALSE, viewProj.m);
    // Lines show through the scene. The depth test is turned on again at the end because the next
    // camera's passes rely on it.
    glDisable(GL_DEPTH_TEST);
    dyn.Upload(v.data(), v.size() * sizeof(DynamicVertex), idx.data(), idx.size() * 4);
    glDrawElements(GL_LINES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
    ++stats->drawCalls;
    glEnable(GL_DEPTH_TEST);
}

// ==== 5. Overlay ================================================================================

void RenderSystem::Impl::DrawOverlay() {
    const auto& batches = Draw2D::batches();
    if (batches.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends in the usual way, but alpha uses a factor of 1 for the source, so that
    // coverage adds up: half covering over an empty 0 leaves 0.5, where the plain factors would
    // give 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.id);
    glUniform2f(ui.Loc("uScreen"), float(Screen::width()), float(Screen::height()));
    const auto& v = Draw2D::vertices();
    const auto& idx = Draw2D::indices();
    ui2d.Upload(v.data(), v.size() * sizeof(Vertex2D), idx.data(), idx.size() * 4);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& b : batches) {
        if (b.indexCount == 0) continue;
        // An untextured batch samples a white texture, so its vertex colours come through
        // unchanged and one program serves both kinds.
        const Texture2D* t = b.texture ? b.texture : Texture2D::White();
        UploadTexture(*t);
        glUniform1i(ui.Loc("uAlphaTex"), t->format() == TextureFormat::Alpha8 ? 1 : 0);
        if (b.clipped) {
            // The scissor counts in pixels of the whole drawable while the clip is relative to the
            // game's view, so the view's corner is added: clip.x = 10.7 with a view starting at
            // 100 gives 110.
            glEnable(GL_SCISSOR_TEST);
            glScissor(GLint(std::floor(b.clip.x)) + Screen::viewX(),
                      GLint(std::floor(b.clip.y)) + Screen::viewY(),
                      GLsizei(std::ceil(b.clip.width)), GLsizei(std::ceil(b.clip.height)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       (void*)(uintptr_t(b.firstIndex) * 4));
        ++stats->drawCalls;
    }
    // A scissor left on would also cut the next glClear, which is why it goes off even if the last
    // batch was clipped.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    Draw2D::Clear();
}

// Leaves the scissor test off. Depth is cleared only while depth writes are on, which the passes
// restore before they return.
void RenderSystem::Impl::ClearView(GLbitfield mask) {
    // A clear ignores the viewport: only the scissor keeps it off the bars.
    glScissor(Screen::viewX(), Screen::viewY(), Screen::width(), Screen::height());
    glEnable(GL_SCISSOR_TEST);
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
}

// ==== RenderSystem ==============================================================================

RenderSystem::RenderSystem(const RenderSettingsDef& def) : impl_(std::make_unique<Impl>()) {
    impl_->def = def;
    impl_->stats = &stats_;
}

RenderSystem::~RenderSystem() {
    impl_->Release();
}

void RenderSystem::OnShutdown() {
    impl_->Release();
}

bool RenderSystem::ready() const {
    return impl_->ok;
}

std::string RenderSystem::glVersion() const {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // GL returns null without a current context, and a std::string must not be built from null.
    return v ? v : "";
}

// Passes run in ascending order value, and equal ones in the order they were added, thanks to the
// stable sort. The id returned is for RemoveOverlayPass; ids start at 1 and are not reused. Do not
// call either function from within a pass's draw, because RenderFrame is walking the list at that
// time.
int RenderSystem::AddOverlayPass(int order, std::function<void()> draw) {
    int id = impl_->nextOverlayId++;
    auto& o = impl_->overlays;
    o.push_back({id, order, std::move(draw)});
    std::stable_sort(o.begin(), o.end(), [](auto& a, auto& b) { return a.order < b.order; });
    return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
    // An id that is not in the list removes nothing.
    std::erase_if(impl_->overlays, [id](auto& o) { return o.id == id; });
}

void RenderSystem::OnRender() {
    RenderFrame();
}

// Draws a whole frame: every camera with its shadow, opaque, sky, dynamic, transparent and line
// passes, then the overlays on top. Has to run with the GL context current; the first call also
// sets the renderer up.
void RenderSystem::RenderFrame() {
    Impl& d = *impl_;
    if (!d.initialised) d.Init();
    stats_ = {};
    if (!d.ok || !d.ContextOk()) {
        // Even an undrawn frame drops its debug lines, which would otherwise pile up for as long
        // as nothing can be drawn.
        DebugDraw::Clear();
        return;
    }
    // Runs with the scissor off, so it covers the whole drawable including the bars. Without an
    // offset there are no bars, and each camera's own clear is enough.
    if (Screen::viewX() > 0 || Screen::viewY() > 0) {
        glClearColor(0, 0, 0, 1);  // the bars
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    Impl::ViewViewport();
    glEnable(GL_DEPTH_TEST);
    // Equality has to pass: the sky lies exactly at the far plane, the value to which depth was
    // cleared, and GL's default GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the engine's front faces wind clockwise (left-handed world)
    glCullFace(GL_BACK);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Camera::GetAllCameras(d.cameras);
    // With no camera nobody clears the view, so it is painted black instead of showing leftovers
    // of an older frame; the overlays are still drawn.
    if (d.cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        Impl::ClearView(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    Light* light = Light::main();
    for (Camera* cam : d.cameras) {
        // The order in this block matters: Gather needs camPos and the frustum, ShadowPass needs
        // the casters from Gather, and it has to end before the clear because it switches
        // framebuffers and back.
        d.camPos = cam->transform()->position();
        d.viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
        Frustum frustum(d.viewProj);
        d.Gather(*cam, frustum);
        d.ShadowPass(*cam, light);
        // A depth-only camera draws over the picture of the cameras before it, with its own depth;
        // one that clears nothing also shares their depth.
        switch (cam->clearFlags) {
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor: {
                // Without a sky material a sky camera clears to the fog colour, so the far
                // scene fades into the background.
                bool fogBackground = cam->clearFlags == CameraClearFlags::Skybox &&
                                     !RenderSettings::skybox() && RenderSettings::fog();
                Color bg = fogBackground ? RenderSettings::fogColor() : cam->backgroundColor;
                glClearColor(bg.r, bg.g, bg.b, 1);
                Impl::ClearView(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            }
            case CameraClearFlags::DepthOnly:
                Impl::ClearView(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        // The sky after the opaque queue: drawn at the far plane with the depth test on, it only
        // fills pixels nothing covers.
        d.DrawItems(d.opaque, light, false);
        d.SkyPass(*cam);
        // Dynamic geometry comes before the transparent items as a group. The two are not sorted
        // against each other, so transparent meshes blend over it even where they lie farther
        // away.
        d.DrawDynamics(*cam, light);
        d.DrawItems(d.transparent, light, true);
        d.DrawLines();
    }
    DebugDraw::Clear();
    glDisable(GL_CULL_FACE);
    // Drops anything left in Draw2D from before, so the first pass draws only what it collects
    // itself.
    Draw2D::Clear();
    for (auto& pass : d.overlays) {
        // Collecting is on only while a pass draws. Each pass is sent to the GPU before the next
        // begins, so a later pass lies wholly on top of an earlier one.
        Draw2D::SetCollecting(true);
        pass.draw();
        Draw2D::SetCollecting(false);
        d.DrawOverlay();
    }
    // Leaves no vertex array bound, so an index buffer bound elsewhere after the frame cannot
    // change one of ours.
    glBindVertexArray(0);
}

// Makes no GL calls, since the objects went with their context. From now on RenderFrame and
// Release return early and assets free only their slots.
void RenderSystem::OnContextDestroyed() {
    g_contextAlive = false;
}

// ==== 6. Screenshots ============================================================================

Image RenderSystem::ReadPixels(int width, int height) {
    Image img;
    if (width <= 0 || height <= 0) return img;
    img.width = width;
    img.height = height;
    // The cast comes first so that the whole product is computed in size_t and a large picture
    // does not overflow int.
    img.pixels.resize(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // The picture is opaque whatever alpha the blending left behind.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

}  // namespace engine
