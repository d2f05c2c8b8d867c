/*
 * Draws a canvas draw list with one shader program and one pair of buffers that are refilled on
 * each call. Init builds the GL objects and must succeed before Draw does anything. Draw uploads
 * the whole list, then walks its commands, and Bind creates or refreshes each command's texture
 * when it is first needed. The GL texture id and uploaded version live on the CanvasTexture
 * itself, so they carry over from frame to frame.
 */
#include "engine/ui/gl/CanvasGlRenderer.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/ui/CanvasTexture.h"

namespace engine::ui {

namespace {

// Positions are pixels from the bottom left, mapped to clip space: x 600 on a screen 800 wide
// gives 600 / 800 * 2 - 1 = 0.5. The #version line is missing because Init puts it in front, where
// GLSL requires it.
const char* kVertexBody = R"(
uniform vec2 uScreen;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// uMode 0: RGBA texture times the colour; 1: coverage texture (alpha from the red channel).
const char* kFragmentBody = R"(
precision mediump float;
uniform sampler2D uTexture;
uniform int uMode;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

// Returns 0 after logging a failure. GL does not use 0 as a shader name, so Init can test for it.
GLuint Compile(GLenum kind, const std::string& src) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("canvas shader does not compile: {}", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

struct CanvasGlRenderer::Impl {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
    GLint uScreen = -1, uTexture = -1, uMode = -1;
    bool ready = false;

    GLuint Bind(const CanvasTexture* t) {
        // A command without a texture samples one white pixel, so the shader's multiplication
        // leaves the vertex colour unchanged.
        if (!t) {
            glBindTexture(GL_TEXTURE_2D, white);
            return white;
        }
        auto& g = t->gpu;
        bool alpha = t->format() == CanvasTextureFormat::Alpha8;
        if (!g.id) {
            GLuint id = 0;
            glGenTextures(1, &id);
            g.id = id;
            g.uploadedVersion = 0;
            glBindTexture(GL_TEXTURE_2D, id);
            // No mipmaps are uploaded, and GL's default minifying filter expects them; without
            // this setting the texture would be incomplete and would not sample properly.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, g.id);
        if (g.uploadedVersion != t->version()) {
            // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel
            // picture 5 wide would be read as if its rows were 8 bytes apart.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0,
                         alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->pixels().data());
            g.uploadedVersion = t->version();
        }
        return g.id;
    }
};

CanvasGlRenderer::CanvasGlRenderer() : impl_(std::make_unique<Impl>()) {}

// Needs the GL context to be current still if Init succeeded. Textures made by Bind are not
// deleted here; the releaseGpu hook deletes those.
CanvasGlRenderer::~CanvasGlRenderer() {
    Impl& m = *impl_;
    if (!m.ready) return;
    glDeleteProgram(m.program);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
    glDeleteTextures(1, &m.white);
}

bool CanvasGlRenderer::Init() {
    Impl& m = *impl_;
    if (m.ready) return true;
    std::string header = epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, header + kVertexBody);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + kFragmentBody);
    if (!vs || !fs) return false;
    m.program = glCreateProgram();
    glAttachShader(m.program, vs);
    glAttachShader(m.program, fs);
    glLinkProgram(m.program);
    // A shader attached to a program is only marked for deletion, so the linked program keeps
    // working and the shaders go when it does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(m.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("canvas shader does not link");
        return false;
    }
    m.uScreen = glGetUniformLocation(m.program, "uScreen");
    m.uTexture = glGetUniformLocation(m.program, "uTexture");
    m.uMode = glGetUniformLocation(m.program, "uMode");
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    // The vertex array records the index buffer binding and the attribute layout set up below, so
    // Draw can restore them by binding it alone.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    // Normalised: colour bytes 0 to 255 reach the shader as 0 to 1, so 51 becomes 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The hook is static, so it captures nothing and works from the state it is given. Zeroing the
    // id makes a repeated release harmless and lets Bind create a new texture later.
    CanvasTexture::releaseGpu = [](CanvasTexture::GpuState& g) {
        GLuint id = g.id;
        if (id) glDeleteTextures(1, &id);
        g.id = 0;
    };
    m.ready = true;
    return true;
}

// Changes the viewport, blending, depth, culling and scissor state without restoring it, so
// whatever draws next must set what it needs.
void CanvasGlRenderer::Draw(const UiDrawList& list, int width, int height) {
    Impl& m = *impl_;
    if (!m.ready || list.indices.empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that the framebuffer's coverage stays right: 0.5 over an
    // opaque 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.program);
    glUniform2f(m.uScreen, float(width), float(height));
    glUniform1i(m.uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(UiVertex)),
                 list.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices.size() * sizeof(uint32_t)),
                 list.indices.data(), GL_STREAM_DRAW);
    // With the depth test off, list order decides what lies on top: later commands cover earlier
    // ones.
    for (const UiDrawCommand& c : list.commands) {
        m.Bind(c.texture);
        glUniform1i(m.uMode, c.texture && c.texture->format() == CanvasTextureFormat::Alpha8);
        // The last argument is a byte offset into the bound index buffer, not a pointer to memory:
        // firstIndex 6 becomes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine::ui
