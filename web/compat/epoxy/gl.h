// The engine's GL header in the browser: WebGL2 is OpenGL ES 3.0, declared by emscripten's
// GLES3 headers and linked by its WebGL library, so no loader is needed. Code that reaches past
// ES 3.0 (desktop-only calls) fails to compile here, which is the point: the engine keeps to it.
#pragma once
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
