#pragma once
// The one place that states when the engine calls what.
//
// Frame order (Runtime::Tick), once per rendered frame:
//   1. input is read (systems' OnFrameBegin)
//   2. pending Start calls: every enabled component on an active object that has not started yet
//      gets Start, once, before its first FixedUpdate or Update
//   3. zero or more fixed steps of Time::fixedDeltaTime (0.02 s) with an accumulator, capped by
//      RuntimeSettings::maximumDeltaTime; each step: FixedUpdate hooks -> physics world step ->
//      transforms written back -> trigger and collision hooks -> routines waiting for the fixed
//      step
//   4. Update hooks
//   5. routines resumed: next frame, game seconds elapsed, wait-until conditions met
//   6. LateUpdate hooks
//   7. deferred destruction: every object or component given to Destroy this frame is destroyed
//      (OnDisable, OnDestroy, then freed), so nothing destroyed in a frame is drawn in it
//   8. render (systems' OnRender)
//   9. routines waiting for the end of the frame
//
// Component rules:
//   - Awake runs once, when the component first exists on an object that is active in the
//     hierarchy (at creation, or later when the object is switched on). OnEnable follows when the
//     component is enabled. For a cloned or loaded tree, every object is built and its references
//     remapped before the first Awake runs; then objects are woken depth first, parent before
//     children, components in order, Awake then OnEnable for each component.
//   - A component added during a frame gets Start at the next step 2 (the next frame).
//   - Disabled components and components on inactive objects get no FixedUpdate/Update/LateUpdate.
//   - Switching an object off calls OnDisable on the enabled components of its subtree and stops
//     their routines; switching it on calls OnEnable again (and Awake the first time).
//   - Setting a component's enabled flag calls OnEnable / OnDisable but keeps its routines running.
//   - Destroy is deferred to step 7; DestroyImmediate acts at once. OnDestroy is called exactly
//   once,
//     and only for components that were woken (Awake ran). Children go with their parent.
//   - Trigger and collision hooks reach a component even while it is disabled.
//   - Application hooks (pause, focus, quit) reach every component on an active object.

#include <cstdint>

namespace engine {

/// Bits of the per-frame hooks a component type overrides; only those get a place in the
/// scene's per-frame lists, so a component that has no Update costs nothing per frame.
enum HookBits : uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
};

inline constexpr int kFrameHookCount = 3;

}  // namespace engine
