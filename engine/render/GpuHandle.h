#pragma once
// GpuHandle: how a mesh or texture asset names its copy on the GPU without knowing the graphics
// API. The render backend (RenderSystem.cpp) keeps the GL objects in a table of slots; the handle
// holds a slot number and that slot's generation, so a handle whose slot was freed and reused
// reads as empty instead of reaching another asset's buffers.

#include <cstdint>

namespace engine {

struct GpuHandle {
    uint32_t slot = 0;        ///< 1-based slot in the backend's table; 0: no GPU copy
    uint32_t generation = 0;  ///< the slot's generation when this handle was given out
};

}  // namespace engine
