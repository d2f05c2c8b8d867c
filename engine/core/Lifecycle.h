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

/// Bits of the hooks a component type overrides. Only components with a frame hook get a place
/// in the scene's per-frame lists, and the physics world calls a contact hook only on components
/// that have it, so a hook a type does not override costs nothing per frame or per contact.
enum HookBits : uint32_t {
    kHookFixedUpdate = 1u << 0,
    kHookUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookTriggerEnter = 1u << 3,
    kHookTriggerStay = 1u << 4,
    kHookTriggerExit = 1u << 5,
    kHookCollisionEnter = 1u << 6,
    kHookCollisionStay = 1u << 7,
    kHookCollisionExit = 1u << 8,
};

/// The frame hooks are the first bits, in RunHook's order.
inline constexpr int kFrameHookCount = 3;
inline constexpr uint32_t kTriggerHooks = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit;
inline constexpr uint32_t kCollisionHooks =
    kHookCollisionEnter | kHookCollisionStay | kHookCollisionExit;

}  // namespace engine
