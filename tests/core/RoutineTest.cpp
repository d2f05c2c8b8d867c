// Routines: waits in game time, frames, fixed steps and conditions; stopping; owner lifetime.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/FieldCodec.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Drives coroutines by hand through Runtime::Tick and judges them by what they leave behind: the
// strings Host's routines push into its log, the counters the callbacks raise, and the scene's
// count of running routines. A test first builds a Runtime, then makes a Host on a fresh object,
// starts routines on it and ticks fixed 0.02 s frames. StartCoroutine runs a routine up to its
// first wait at once, so entries made before that wait appear without a tick. Two parameterized
// suites repeat one scenario with different ways of stopping, and tick well past the wait so that
// a survivor would show.
class Host : public Component {
    RAGSWING_COMPONENT(Host, Component)
public:
    std::vector<std::string> log;
    bool flag = false;

    // The float is taken by value, so it lives in the coroutine's own frame and stays valid across
    // the wait. A log of one entry means still waiting or stopped; two entries mean it resumed.
    Coroutine Seconds(float s) {
        log.push_back("begin");
        co_await WaitForSeconds{s};
        log.push_back("after " + std::to_string(Time::frameCount()));
    }
    Coroutine Frames() {
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("frame " + std::to_string(Time::frameCount()));
    }
    Coroutine Until() {
        // The lambda captures this and reads flag at the time of each check, so a test can change
        // flag between ticks and the next check sees it.
        co_await WaitUntil{[this] { return flag; }};
        log.push_back("flag");
    }
    Coroutine Inner() {
        co_await WaitForSeconds{0.1f};
        log.push_back("inner");
    }
    Coroutine Outer() {
        // Awaiting a Coroutine makes it nested: "outer" may be logged only after Inner has run to
        // its end, 0.1 s later.
        co_await Inner();
        log.push_back("outer");
    }
    Coroutine Instant() {
        log.push_back("instant");
        co_return;
    }
    Coroutine Fixed() {
        co_await WaitForFixedUpdate{};
        // Tells a resume inside the fixed step from one in the normal part of the frame, which the
        // order of the log alone would not prove.
        log.push_back(Time::inFixedTimeStep() ? "in fixed step" : "outside");
    }
    Coroutine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        log.push_back("end of frame " + std::to_string(Time::frameCount()));
    }
};
RAGSWING_REGISTER_COMPONENT(Host)

Host* MakeHost() {
    return GameObject::Create("host")->AddComponent<Host>();
}
// Frame length in real seconds. At normal time scale a 0.1 s wait takes five of these.
const float kFrame = 0.02f;

TEST(Routines, WaitForSecondsUsesGameTime) {
    Runtime rt;
    Host* h = MakeHost();
    Time::SetTimeScale(0.5f);  // 0.1 game seconds take 0.2 real seconds = 10 frames
    h->StartCoroutine(h->Seconds(0.1f));
    EXPECT_EQ(h->log, std::vector<std::string>{"begin"});  // runs to its first wait at once
    // Nine frames at half speed give 0.09 game seconds, short of the 0.1 asked for, so only
    // "begin" is there. The tenth frame completes the wait.
    for (int i = 0; i < 9; ++i) rt.Tick(kFrame);
    EXPECT_EQ(h->log.size(), 1u);
    rt.Tick(kFrame);
    EXPECT_EQ(h->log.back(), "after 10");
}

TEST(Routines, EachWaitKindResumesAtItsPlaceInTheFrame) {
    Runtime rt;
    Host* h = MakeHost();
    h->StartCoroutine(h->Frames());
    h->StartCoroutine(h->Fixed());
    h->StartCoroutine(h->EndOfFrame());
    rt.Tick(kFrame);
    rt.Tick(kFrame);
    // The routines start in the order Frames, Fixed, EndOfFrame but log in another, so the kind of
    // wait decides the place in a frame, not the starting order. Frames waits again after "frame
    // 1" and must not resume twice in one tick, hence "frame 2" comes after the end of frame 1.
    EXPECT_EQ(h->log,
              (std::vector<std::string>{"in fixed step", "frame 1", "end of frame 1", "frame 2"}));
}

TEST(Routines, WaitUntilChecksOncePerFrame) {
    Runtime rt;
    Host* h = MakeHost();
    h->StartCoroutine(h->Until());
    rt.Tick(kFrame);
    EXPECT_TRUE(h->log.empty());
    h->flag = true;
    rt.Tick(kFrame);
    EXPECT_EQ(h->log, std::vector<std::string>{"flag"});
}

TEST(Routines, NestedRoutineResumesItsCallerWhenItEnds) {
    Runtime rt;
    Host* h = MakeHost();
    h->StartCoroutine(h->Outer());
    // Inner's 0.1 s takes five frames; the sixth leaves room for a resume that falls one frame
    // later.
    for (int i = 0; i < 6; ++i) rt.Tick(kFrame);
    EXPECT_EQ(h->log, (std::vector<std::string>{"inner", "outer"}));
    // Both records must be gone, the nested routine's as well as its caller's.
    EXPECT_EQ(rt.scene().runningRoutineCount(), 0u);
}

// One way to stop a routine, and whether the routine is expected to survive it.
struct StopCase {
    const char* name;
    std::function<void(Host*)> stop;
    bool keepsRunning;
};

class RoutineStops : public ::testing::TestWithParam<StopCase> {};

TEST_P(RoutineStops, StoppedRoutinesNeverResume) {
    Runtime rt;
    Host* h = MakeHost();
    CoroutineHandle handle = h->StartCoroutine(h->Seconds(0.05f));
    ASSERT_TRUE(handle);
    // The raw pointer may dangle once stop has run, so the host is read only through this
    // reference, which tests false after the host is destroyed.
    Ref<Host> alive(h);
    GetParam().stop(h);
    // The 0.05 s wait ends on the third frame (0.06 s), so ten frames are ample for a routine that
    // was not stopped.
    for (int i = 0; i < 10; ++i) rt.Tick(kFrame);
    if (alive)
        EXPECT_EQ(alive->log.size() == 2, GetParam().keepsRunning) << GetParam().name;
    else
        EXPECT_FALSE(GetParam().keepsRunning);
    // Holds for the surviving case too, since that routine has finished by now.
    EXPECT_EQ(rt.scene().runningRoutineCount(), 0u);
}

// The last argument turns each case's name into the test's suffix. GoogleTest needs these to be
// unique and made of letters, digits or underscores, so a new case must not use spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutineStops,
    ::testing::Values(
        StopCase{"StopAll", [](Host* h) { h->StopAllCoroutines(); }, false},
        StopCase{"ObjectSwitchedOff", [](Host* h) { h->gameObject()->SetActive(false); }, false},
        StopCase{"OwnerDestroyed", [](Host* h) { Destroy(h); }, false},
        StopCase{"ObjectDestroyed", [](Host* h) { DestroyImmediate(h->gameObject()); }, false},
        // The big engines keep a disabled component's routines running.
        StopCase{"ComponentDisabled", [](Host* h) { h->SetEnabled(false); }, true}),
    [](const auto& p) { return std::string(p.param.name); });

struct NestedStopCase {
    const char* name;
    // Takes the outer routine's handle as well, because StopCoroutine needs it; the other ways
    // ignore it.
    std::function<void(Host*, CoroutineHandle outer)> stop;
};

class NestedRoutineStops : public ::testing::TestWithParam<NestedStopCase> {};

// Many routines that already ended leave free records behind; stopping a routine that awaits a
// nested one must not free records the scheduler is still working on.
TEST_P(NestedRoutineStops, StoppingTheOuterRoutineEndsBoth) {
    Runtime rt;
    Host* h = MakeHost();
    // The handle names the outer routine alone. Inner is already waiting on its behalf when this
    // returns, and the test holds no handle to it.
    CoroutineHandle outer = h->StartCoroutine(h->Outer());
    ASSERT_TRUE(outer);
    // Instant has no wait, so each of these 63 ends inside StartCoroutine. They log "instant",
    // which is why the checks below count particular entries instead of expecting an empty log.
    for (int i = 0; i < 63; ++i) h->StartCoroutine(h->Instant());
    GetParam().stop(h, outer);
    // Ten frames are 0.2 s, twice Inner's wait.
    for (int i = 0; i < 10; ++i) rt.Tick(kFrame);
    EXPECT_EQ(std::count(h->log.begin(), h->log.end(), "inner"), 0);
    EXPECT_EQ(std::count(h->log.begin(), h->log.end(), "outer"), 0);
    EXPECT_EQ(rt.scene().runningRoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NestedRoutineStops,
    ::testing::Values(
        NestedStopCase{"StopCoroutine", [](Host* h, CoroutineHandle o) { h->StopCoroutine(o); }},
        NestedStopCase{"StopAll", [](Host* h, CoroutineHandle) { h->StopAllCoroutines(); }},
        NestedStopCase{"ObjectSwitchedOff",
                       [](Host* h, CoroutineHandle) { h->gameObject()->SetActive(false); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Routines, DelayRunsOnceAndCanBeStopped) {
    Runtime rt;
    Host* h = MakeHost();
    int fired = 0, stopped = 0;
    h->Delay(0.1f, [&] { ++fired; });
    // Same owner, same length and same starting frame as the first delay, so stopping this one
    // must go by its handle and leave the other alone.
    CoroutineHandle s = h->Delay(0.1f, [&] { ++stopped; });
    h->StopCoroutine(s);
    // 0.4 s is four times the delay, long enough for a repeating timer to push fired above 1.
    for (int i = 0; i < 20; ++i) rt.Tick(kFrame);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(stopped, 0);
}

TEST(Routines, DelayDoesNotFireAfterItsOwnerIsDestroyed) {
    Runtime rt;
    Host* h = MakeHost();
    int fired = 0;
    h->Delay(0.1f, [&] { ++fired; });
    // One frame uses up 0.02 s of the 0.1 s, so the delay is under way but still pending when its
    // owner goes.
    rt.Tick(kFrame);
    Destroy(h->gameObject());
    for (int i = 0; i < 20; ++i) rt.Tick(kFrame);
    EXPECT_EQ(fired, 0);
}

TEST(Routines, AConditionMayStopItsOwnRoutine) {
    Runtime rt;
    Host* h = MakeHost();
    int checks = 0;
    // Host and counter come in as parameters, not captures: parameters are kept in the coroutine's
    // frame, while captures would stay in the lambda object. The counter is still a reference, to
    // a local that outlives the ticks.
    auto routine = [](Host* self, int& n) -> Coroutine {
        // The condition owns a string that it reads after switching its owner off.
        WaitUntil wait{[self, &n, note = std::string(64, 'x')] {
            ++n;
            self->gameObject()->SetActive(false);  // stops this very routine
            // Reads the captured string after the routine has been stopped, so the condition's
            // captures must live until the call returns. The result is true, yet a met condition
            // must not resume a stopped routine.
            return note.size() == 64;
        }};
        co_await wait;
        self->log.push_back("resumed");
    };
    h->StartCoroutine(routine(h, checks));
    for (int i = 0; i < 3; ++i) rt.Tick(kFrame);
    // The first check stops the routine, so starting it and three frames together make exactly one
    // call.
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(h->log.empty()) << "a stopped routine never resumes";
    EXPECT_EQ(rt.scene().runningRoutineCount(), 0u);
}

TEST(Routines, StartingOnAnInactiveObjectIsRefused) {
    Runtime rt;
    Host* h = MakeHost();
    h->gameObject()->SetActive(false);
    // Refusal shows as a handle that tests false; nothing is thrown.
    EXPECT_FALSE(h->StartCoroutine(h->Seconds(0.1f)));
}

}  // namespace
