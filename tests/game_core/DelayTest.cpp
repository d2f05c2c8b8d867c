// The delayed call below the flow controller: the action runs once, after its seconds of game
// time, and never once its routine, its host or the component that asked for it is gone.

#include "game/base/Delay.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

// Supplies the delay tests with a running world and two separate objects, so that the host of a
// routine and the component asking for it can be removed independently. Members initialise in
// declaration order, so the Runtime exists before the objects are created. The tests start a
// delay, advance game time through Run and then count the calls.
struct Rig {
    Runtime rt;
    GameObject* hostObject = GameObject::Create("host");
    Component* host = hostObject->transform();
    GameObject* askerObject = GameObject::Create("asker");
    Component* asker = askerObject->transform();

    // Advances in whole frames, so the time covered can exceed the request by up to about a frame.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.0f) rt.Tick(1 / 60.0f);
    }
};

TEST(Delay, RunsTheActionOnceAfterItsGameSeconds) {
    Rig s;
    int owned = 0, unowned = 0;
    float ranAt = -1;
    const float start = Time::time();
    StartDelay(
        *s.host, 0.5f, [&] { ++owned, ranAt = Time::time() - start; }, s.asker);
    StartDelay(*s.host, 0.5f, [&] { ++unowned; });
    s.Run(0.45f);
    // 0.45 s is 27 frames, still short of 0.5 s even with one extra frame from rounding.
    EXPECT_EQ(owned + unowned, 0);
    // Runs on to about 1.45 s, long enough for a wrongly repeated action to raise the count to 2.
    s.Run(1.0f);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(unowned, 1);
    // The action can only run on a tick, hence a tolerance of one frame plus rounding.
    EXPECT_NEAR(ranAt, 0.5f, 1 / 60.0f + 1e-4f);
}

TEST(Delay, NothingRunsOnceTheRoutineItsHostOrItsOwnerIsGone) {
    const struct {
        const char* name;
        std::function<void(Rig&, CoroutineHandle)> cancel;
    } cases[] = {
        {"routine stopped", [](Rig& s, CoroutineHandle h) { s.host->StopCoroutine(h); }},
        {"host destroyed", [](Rig& s, CoroutineHandle) { Destroy(s.hostObject); }},
        {"host switched off", [](Rig& s, CoroutineHandle) { s.hostObject->SetActive(false); }},
        {"owner destroyed", [](Rig& s, CoroutineHandle) { Destroy(s.askerObject); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig s;
        int ran = 0;
        const CoroutineHandle h = StartDelay(
            *s.host, 0.2f, [&] { ++ran; }, s.asker);
        s.Run(0.1f);
        // Half of the 0.2 s has passed, so the call is still pending when it is cancelled.
        c.cancel(s, h);
        s.Run(0.5f);
        EXPECT_EQ(ran, 0);
    }
}

}  // namespace
