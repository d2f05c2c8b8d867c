#pragma once
// The game's delayed call: run an action once after a number of seconds of game time. The flow
// controller offers it as GameManager::Delay (its routine runs on the GameManager, which lives
// through every stage); code below the flow controller calls this directly with a host of its own.
//
//   // on the subsystem's manager, so the wait survives `this` being switched off:
//   StartDelay(*UIManager::instance(), 0.5f, [this] { Close(); }, this);

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

/// Calls `action` once after `time` seconds of game time, on a routine run by `host`. The action
/// does not run when the returned routine is stopped first (`host.StopCoroutine`), when `host` is
/// destroyed or its object switched off (routines end with their owner), or when `owner` is given
/// and destroyed first: passing the asking component as the owner keeps a reloaded stage from
/// running actions of objects that are gone.
engine::CoroutineHandle StartDelay(engine::Component& host, float time,
                                   std::function<void()> action,
                                   const engine::Component* owner = nullptr);
