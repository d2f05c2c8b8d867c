// The pooled effects through EffectManager's interface: spawning at a point or attached to an
// object, the lifetime that sends an effect back to its pool, reuse, effects that die with the
// object they are attached to, the coin burst and the fly coin's timing, and bad templates.
// Templates are built in code here; the shipped ones are checked in EffectPrefabsTest.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/goal/Blood.h"
#include "game/goal/CoinBoom.h"
#include "game/goal/EffectManager.h"
#include "game/goal/Fire.h"
#include "game/goal/FlyCoin.h"
#include "game/goal/Gas.h"
#include "tests/base/LogCapture.h"
#include "tests/math/MathTestUtil.h"

using namespace engine;

namespace {

// Slack for values built up in float arithmetic, such as a time summed from twenty steps of 1/60
// s, where an exact comparison could fail by rounding alone.
constexpr float kTol = 1e-4f;

/// A fresh runtime with a physics world, an EffectManager and one template per effect type,
/// built in the runtime's asset scene as the prefab loader would.
class EffectPoolTest : public testing::Test {
protected:
    // Fewer coins than a burst of SetMax(1) asks for with the multiple of 6, so the tests can see
    // the wish being cut down to the coins that exist.
    static constexpr int kCoins = 4;

    EffectPoolTest() {
        // The physics world comes first, because the coin burst's template adds rigid bodies and
        // colliders further down.
        PhysicsSystem::Install(runtime_);
        manager_ = EffectManager::instance();
        // The place in this list stands for the effect type that is asked for: blood_Yellow is
        // looked up at index 0, fire at 1 and gas at 2. Reordering the entries would make a spawn
        // find a template of another type.
        manager_->effectObject = {
            Template<Blood>("Blood", EffectType::blood_Yellow, 0.5f),
            Template<Fire>("Fire", EffectType::fire, 1.0f),
            Template<Gas>("Gas", EffectType::gas, 0.5f),
            CoinBoomTemplate(),
            FlyCoinTemplate(),
        };
        // Where an attached fire sits on its body part.
        manager_->effectObject[1]->transform()->SetLocalPosition({0, 0.5f, 0});
        manager_->effectObject[1]->transform()->SetLocalEulerAngles({0, 90, 0});
    }

    template <class T>
    GameObject* Template(const char* name, EffectType type, float lifetime) {
        GameObject* go = Scene::Assets().NewObject(name, nullptr);
        T* effect = go->AddComponent<T>();
        // The type set here names the pool the effect goes back to, while the index in
        // effectObject decides which request finds the template. The two agree in the fixture; the
        // bad template test makes them differ on purpose.
        effect->effectType = type;
        effect->effectTime = lifetime;
        return go;
    }
    GameObject* CoinBoomTemplate() {
        GameObject* go = Template<CoinBoom>("CoinBoom", EffectType::coinBoom, 1.0f);
        auto* boom = go->GetComponent<CoinBoom>();
        for (int i = 0; i < kCoins; ++i) {
            GameObject* coin = Scene::Assets().NewObject("Coin", go->transform());
            coin->AddComponent<Rigidbody>();
            coin->AddComponent<SphereCollider>()->SetRadius(0.1f);
            // Coins start hidden, because the tests take an active coin to be one that has been
            // thrown.
            coin->SetActive(false);
            boom->coins.emplace_back(coin);
        }
        return go;
    }
    GameObject* FlyCoinTemplate() {
        // The lifetime of 0.01 s is far shorter than the 0.5 s spread and 0.5 s flight set below.
        // A coin that followed the base lifetime would vanish on its first frame, which the flight
        // test would notice.
        GameObject* go = Template<FlyCoin>("FlyCoin", EffectType::flyCoin, 0.01f);
        go->AddComponent<ui::Image>();
        auto* coin = go->GetComponent<FlyCoin>();
        coin->spreadTime = 0.5f;
        coin->moveTime = 0.5f;
        return go;
    }

    /// Frames of `seconds` each.
    void Frames(int n, float seconds = 1 / 60.0f) {
        for (int i = 0; i < n; ++i) runtime_.Tick(seconds);
    }
    size_t Idle(EffectType type) {
        // Uses find and not operator[], which would add an empty pool just by asking. A type that
        // has had no effect returned yet counts as 0.
        auto it = manager_->effectDictionary.find(type);
        return it == manager_->effectDictionary.end() ? 0 : it->second.size();
    }
    bool IsPooled(const Effect* effect) {
        const GameObject* go = effect->gameObject();
        // The last condition only asks that the pool of this type holds something. Tests that need
        // to know it is this very object spawn again and compare pointers.
        return !go->activeSelf() && go->transform()->parent() == manager_->transform() &&
               Idle(effect->effectType) > 0;
    }

    Runtime runtime_;
    // Not owned by the fixture; it is fetched in the constructor body, when runtime_ already
    // exists.
    EffectManager* manager_ = nullptr;
};

// ---- Pooling ------------------------------------------------------------------------------------

TEST_F(EffectPoolTest, AnEffectRunsItsLifetimeThenWaitsInItsPoolForReuse) {
    Effect* gas = manager_->GenerateEffect(Vector3{1, 2, 3}, EffectType::gas);
    ASSERT_NE(gas, nullptr);
    EXPECT_NE(dynamic_cast<Gas*>(gas), nullptr);
    EXPECT_TRUE(gas->gameObject()->activeSelf());
    EXPECT_EQ(gas->transform()->parent(), manager_->transform()) << "made under the manager";
    EXPECT_TRUE(mathtest::Near({1, 2, 3}, gas->transform()->position()));

    Frames(20);  // 0.33 s of 0.5 s
    EXPECT_TRUE(gas->gameObject()->activeSelf());
    EXPECT_NEAR(gas->time, 20 / 60.0f, kTol);
    EXPECT_EQ(Idle(EffectType::gas), 0u);
    // 20 + 11 = 31 frames make 0.517 s. Thirty would add up to 0.5 s only nominally, and rounding
    // would then decide whether the effect is over.
    Frames(11);  // past 0.5 s
    EXPECT_TRUE(IsPooled(gas));
    EXPECT_EQ(Idle(EffectType::gas), 1u);

    Effect* again = manager_->GenerateEffect(Vector3{-4, 0, 0}, EffectType::gas);
    EXPECT_EQ(again, gas) << "the idle one is reused";
    // The time has to start again from 0, or a reused effect would still hold its spent lifetime
    // and end on its next frame.
    EXPECT_EQ(again->time, 0);
    EXPECT_TRUE(again->gameObject()->activeSelf());
    EXPECT_TRUE(mathtest::Near({-4, 0, 0}, again->transform()->position()));
    EXPECT_EQ(Idle(EffectType::gas), 0u);
}

TEST_F(EffectPoolTest, TwoAtOnceMakeTwoAndTheLongestIdleIsTakenFirst) {
    Effect* first = manager_->GenerateEffect(Vector3::zero, EffectType::blood_Yellow);
    Effect* second = manager_->GenerateEffect(Vector3::zero, EffectType::blood_Yellow);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // One second, twice the lifetime of 0.5 s, so both are back in the pool.
    Frames(60);
    EXPECT_EQ(Idle(EffectType::blood_Yellow), 2u);

    Effect* firstAgain = manager_->GenerateEffect(Vector3::zero, EffectType::blood_Yellow);
    // The gap of ten frames makes the two lifetimes end in different frames, so the order of
    // return, and with it the order in the pool, is clear.
    Frames(10);
    Effect* secondAgain = manager_->GenerateEffect(Vector3::zero, EffectType::blood_Yellow);
    EXPECT_EQ(firstAgain, first);
    EXPECT_EQ(secondAgain, second);
    Frames(60);
    // Spawned first, `first` ended first and has idled longest.
    EXPECT_EQ(manager_->GenerateEffect(Vector3::zero, EffectType::blood_Yellow), first);
    // Two objects exist and one was just taken, which leaves one; a newly made effect would have
    // left both idle.
    EXPECT_EQ(Idle(EffectType::blood_Yellow), 1u) << "pools only grow: nothing was made anew";
}

TEST_F(EffectPoolTest, EachTypeHasItsOwnPool) {
    Effect* blood = manager_->GenerateEffect(Vector3::zero, EffectType::blood_Yellow);
    Frames(60);
    ASSERT_TRUE(IsPooled(blood));
    Effect* gas = manager_->GenerateEffect(Vector3::zero, EffectType::gas);
    // The blood effect is idle at this moment, so a pool shared between types would have handed it
    // out for the gas.
    EXPECT_NE(gas, blood);
    EXPECT_EQ(Idle(EffectType::blood_Yellow), 1u);
}

TEST_F(EffectPoolTest, AnEffectReturnedTwiceIsPooledOnce) {
    Effect* gas = manager_->GenerateEffect(Vector3::zero, EffectType::gas);
    gas->ReturnEffect();  // by hand, while it still runs
    Frames(60);           // and again when its lifetime ends
    // If both returns had queued the object, the pool would hold it twice and the next two spawns
    // would be the same effect, the second moving the first away from its place.
    EXPECT_EQ(Idle(EffectType::gas), 1u);
    Effect* a = manager_->GenerateEffect(Vector3::zero, EffectType::gas);
    Effect* b = manager_->GenerateEffect(Vector3::zero, EffectType::gas);
    EXPECT_NE(a, b) << "one object never serves two spawns";
}

// ---- Attached effects ---------------------------------------------------------------------------

TEST_F(EffectPoolTest, AnAttachedEffectTakesTheTemplatePlacementAndFollowsItsTarget) {
    GameObject* hip = GameObject::Create("Hip");
    hip->transform()->SetPosition({5, 1, 0});
    Effect* fire = manager_->GenerateEffect(hip->transform(), EffectType::fire);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->transform()->parent(), hip->transform());
    EXPECT_TRUE(mathtest::Near({0, 0.5f, 0}, fire->transform()->localPosition()));
    EXPECT_TRUE(mathtest::Near({0, 90, 0}, fire->transform()->localEulerAngles(), 1e-3f));

    Frames(10);
    hip->transform()->SetPosition({7, 3, -2});
    Frames(10);
    // The hip is not rotated, so the template's local offset simply adds up: (7, 3, -2) + (0, 0.5,
    // 0) = (7, 3.5, -2).
    EXPECT_TRUE(mathtest::Near({7, 3.5f, -2}, fire->transform()->position()));

    // 10 + 10 + 45 = 65 frames, or 1.08 s. The position check that follows shows that moving back
    // under the manager keeps the world position and does not reapply the local offset there.
    Frames(45);  // past its 1 s
    EXPECT_TRUE(IsPooled(fire));
    EXPECT_TRUE(mathtest::Near({7, 3.5f, -2}, fire->transform()->position()))
        << "back under the manager, in place";
    EXPECT_EQ(hip->transform()->childCount(), 0);
}

TEST_F(EffectPoolTest, AnAttachedEffectDiesWithItsTargetAndThePoolMakesANewOne) {
    GameObject* hip = GameObject::Create("Hip");
    // Held in a Ref because it can be asked after the object is destroyed and then reads as false;
    // a raw pointer would dangle.
    Ref<Effect> fire = manager_->GenerateEffect(hip->transform(), EffectType::fire);
    Frames(5);
    Destroy(hip);  // the character is re-created on the next bar
    // 80 more frames carry the time well past the 1 s lifetime, so an effect that still tried to
    // return would have shown up in the pool by now.
    Frames(80);
    EXPECT_FALSE(fire) << "destroyed with its target";
    EXPECT_EQ(Idle(EffectType::fire), 0u) << "never came back to the pool";

    // With the pool empty, this spawn has to be made from the template again.
    Effect* next = manager_->GenerateEffect(Vector3::zero, EffectType::fire);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->gameObject()->activeSelf());
}

TEST_F(EffectPoolTest, AttachingToNothingSpawnsNothing) {
    test::LogCapture logs(LogLevel::Warning);
    // The cast selects the overload that attaches to a transform. The call returns null, logs an
    // error naming the type and leaves no half-made effect under the manager.
    EXPECT_EQ(manager_->GenerateEffect(static_cast<Transform*>(nullptr), EffectType::gas), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"EffectManager", "gas"})) << logs.AllText();
    EXPECT_EQ(manager_->transform()->childCount(), 0);
}

// ---- Coin burst ---------------------------------------------------------------------------------

int CoinsOut(const CoinBoom* boom) {
    int n = 0;
    // activeSelf is a bool, so each thrown coin adds 1 and each hidden one 0.
    for (const auto& coin : boom->coins) n += coin->activeSelf();
    return n;
}

TEST_F(EffectPoolTest, ABurstThrowsItsCoinsOneByOneUpAndOutFromItsPlace) {
    auto* boom =
        dynamic_cast<CoinBoom*>(manager_->GenerateEffect(Vector3{0, 10, 0}, EffectType::coinBoom));
    ASSERT_NE(boom, nullptr);
    boom->SetMax(1);  // 6 wanted, 4 coins
    EXPECT_EQ(boom->maxNo, kCoins);
    EXPECT_EQ(CoinsOut(boom), 0);

    // Frames of 0.05 s are longer than the 0.03 s interval: one coin a frame, the first at once.
    for (int frame = 1; frame <= kCoins + 2; ++frame) {
        runtime_.Tick(0.05f);
        // Frames 1 to 4 bring 1 to 4 coins, and the two extra frames show that the count then
        // stays at 4. All six take 0.3 s, so the burst's 1 s lifetime does not end during the
        // check.
        EXPECT_EQ(CoinsOut(boom), std::min(frame, kCoins)) << "frame " << frame;
        if (frame == 1) {
            Transform* coin = boom->coins[0]->transform();
            EXPECT_NEAR(coin->position().y, 10, 0.6f) << "thrown from the burst's place";
            const Vector3 v = boom->coins[0]->GetComponent<Rigidbody>()->velocity();
            // Only the horizontal part is measured, so the check holds whichever way the coin is
            // thrown; the upward speed has its own check.
            const float side = Vector3(v.x, 0, v.z).magnitude();
            EXPECT_TRUE(side >= 1 - kTol && side <= 10 + kTol) << side;
            EXPECT_GT(v.y, 0.5f) << "thrown upwards";
        }
    }
    EXPECT_EQ(boom->currentNo, kCoins);
}

TEST_F(EffectPoolTest, AtSixtyFramesASecondACoinFollowsEveryOtherFrame) {
    auto* boom =
        dynamic_cast<CoinBoom*>(manager_->GenerateEffect(Vector3::zero, EffectType::coinBoom));
    boom->SetMax(1);
    // One frame of 0.0167 s is short of the 0.03 s interval, but two make 0.0333 s, which is why
    // the coins come out on every second frame.
    Frames(5);  // coins at frames 1, 3 and 5
    EXPECT_EQ(boom->currentNo, 3);
}

TEST_F(EffectPoolTest, SetMaxSizesTheBurst) {
    const struct {
        // The wish is max times multiple, held between 0 and the coins there are: -2 * 6 gives 0,
        // 1 * 3 gives 3 and 2 * 6 = 12 gives 4. The last case is 6442450944, more than a 32-bit
        // int holds; wrapped, it would turn negative and throw nothing, yet all 4 coins are
        // expected.
        int max, multiple, coins;
    } cases[] = {{0, 6, 0}, {-2, 6, 0}, {1, 1, 1}, {1, 3, 3}, {2, 6, kCoins}, {1 << 30, 6, kCoins}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "max " << c.max << ", multiple " << c.multiple);
        auto* boom =
            dynamic_cast<CoinBoom*>(manager_->GenerateEffect(Vector3::zero, EffectType::coinBoom));
        // Set before SetMax, which works out maxNo from it during the call. It is set for each
        // case because the loop gets the same burst back from the pool, with the previous multiple
        // possibly still on it.
        boom->multiple = c.multiple;
        boom->SetMax(c.max);
        Frames(30, 0.05f);  // until its 1 s lifetime ends (and the burst goes back to the pool)
        // The count can still be read after the burst went back to its pool; it starts from 0
        // again when the burst is next spawned.
        EXPECT_EQ(boom->currentNo, c.coins);
        EXPECT_TRUE(IsPooled(boom));
    }
}

TEST_F(EffectPoolTest, AReusedBurstStartsWithEveryCoinHidden) {
    auto* boom =
        dynamic_cast<CoinBoom*>(manager_->GenerateEffect(Vector3::zero, EffectType::coinBoom));
    Frames(30, 0.05f);  // no SetMax: maxNo 10 is more than there are coins, and that is fine
    EXPECT_EQ(boom->currentNo, kCoins);
    ASSERT_TRUE(IsPooled(boom));
    EXPECT_EQ(manager_->GenerateEffect(Vector3::zero, EffectType::coinBoom), boom);
    EXPECT_EQ(boom->time, 0);
    // The previous run left all four coins out and the count at 4. Without this reset the reused
    // burst would show old coins at once and have none left to throw.
    EXPECT_EQ(boom->currentNo, 0);
    EXPECT_EQ(CoinsOut(boom), 0);
}

// ---- Fly coin -----------------------------------------------------------------------------------

FlyCoin* SpawnFlyCoin(EffectManager* manager) {
    return dynamic_cast<FlyCoin*>(manager->GenerateEffect(Vector3::zero, EffectType::flyCoin));
}

TEST_F(EffectPoolTest, AFlyCoinPopsOutWaitsAndFliesToTheCounterThenReturns) {
    FlyCoin* coin = SpawnFlyCoin(manager_);
    ASSERT_NE(coin, nullptr);
    const Vector3 origin{100, 200, 0}, spread{140, 260, 0}, counter{600, 1200, 0};
    // An odd scale beforehand, so that the check for a scale of one proves SetEffect sets it.
    coin->transform()->SetLocalScale({3, 3, 3});
    // Frames of 0.125 s: the delays and stage times below are whole numbers of frames.
    coin->SetEffect(origin, 0.25f, spread, 0.25f, counter);
    const auto* image = coin->GetComponent<ui::Image>();
    EXPECT_TRUE(mathtest::Near(origin, coin->transform()->position()));
    EXPECT_TRUE(mathtest::Near(Vector3::one, coin->transform()->localScale()));
    EXPECT_FALSE(image->enabled()) << "hidden while its spread delay runs";

    // One row per frame, twelve in all: 2 of spread delay, 4 of spreading, 2 of move delay and 4
    // of flight, or 0.25 + 0.5 + 0.25 + 0.5 = 1.5 s. On frame 3 the coin is a quarter of the way
    // out, at (110, 215, 0). The step of 0.125 is exact in binary, so the delays reach 0 without a
    // rounding remainder.
    const struct {
        Vector3 at;
        bool shown;
        bool spreading;
    } frames[] = {
        {origin, false, true},                               // spread delay 0.25 -> 0.125
        {origin, true, true},                                // delay over: shown
        {Vector3::Lerp(origin, spread, 0.25f), true, true},  // spreading 0.5 s
        {Vector3::Lerp(origin, spread, 0.5f), true, true},
        {Vector3::Lerp(origin, spread, 0.75f), true, true},
        {spread, true, false},                                 // spread done
        {spread, true, false},                                 // move delay 0.25 -> 0.125
        {spread, true, false},                                 // -> 0
        {Vector3::Lerp(spread, counter, 0.25f), true, false},  // flying 0.5 s
        {Vector3::Lerp(spread, counter, 0.5f), true, false},
        {Vector3::Lerp(spread, counter, 0.75f), true, false},
        {counter, true, false},  // arrived
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i + 1);
        // Checked before each tick, so the coin must stay out of the pool through frame 11 and be
        // back right after frame 12.
        ASSERT_FALSE(IsPooled(coin)) << "its own timing, not the base's 0.01 s lifetime";
        runtime_.Tick(0.125f);
        EXPECT_TRUE(mathtest::Near(frames[i].at, coin->transform()->position(), 1e-2f));
        EXPECT_EQ(image->enabled(), frames[i].shown);
        // The member is a flag for the spreading stage, not the local vector of the same name. It
        // drops on frame 6, when the spread point is reached, and stays false through the move
        // delay and the flight.
        EXPECT_EQ(coin->spread, frames[i].spreading);
    }
    EXPECT_TRUE(IsPooled(coin));
    EXPECT_EQ(SpawnFlyCoin(manager_), coin);
}

TEST_F(EffectPoolTest, AFlyCoinWithoutSpreadDelayIsVisibleFromItsFirstFrame) {
    FlyCoin* coin = SpawnFlyCoin(manager_);
    coin->GetComponent<ui::Image>()->SetEnabled(false);  // as its last flight may have left it
    coin->SetEffect({10, 10, 0}, 0, {20, 10, 0}, 0, {500, 900, 0});
    EXPECT_TRUE(coin->GetComponent<ui::Image>()->enabled());
    runtime_.Tick(0.125f);
    // With no delay the first tick already moves the coin: 0.125 s of the 0.5 s spread is a
    // quarter, so x goes from 10 to 12.5.
    EXPECT_TRUE(mathtest::Near({12.5f, 10, 0}, coin->transform()->position(), 1e-2f));
}

// ---- Bad templates ------------------------------------------------------------------------------

TEST_F(EffectPoolTest, BadTemplatesAreLoggedOnceAndNeverCrash) {
    test::LogCapture logs(LogLevel::Warning);

    // Keeps only blood and fire, so index 2 for gas now lies beyond the end of the list. The spawn
    // must give null and an error naming that index.
    manager_->effectObject.resize(2);  // no gas, coin burst or fly coin
    EXPECT_EQ(manager_->GenerateEffect(Vector3::zero, EffectType::gas), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"no template for gas", "effectObject[2]"}))
        << logs.AllText();

    manager_->effectObject[0] = Scene::Assets().NewObject("Plain", nullptr);
    // Cleared before each further bad template, so a message from the step before cannot satisfy
    // the next check.
    logs.Clear();
    EXPECT_EQ(manager_->GenerateEffect(Vector3::zero, EffectType::blood_Yellow), nullptr);
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"effectObject[0]", "no Effect"})) << logs.AllText();

    // Two mistakes in one template: it sits in the slot for blood but is typed as gas, and its
    // lifetime is 0. Each must be logged exactly once, hence the count of 2 below.
    manager_->effectObject[0] = Template<Gas>("Gas", EffectType::gas, 0);
    logs.Clear();
    Effect* wrong = manager_->GenerateEffect(Vector3::zero, EffectType::blood_Yellow);
    ASSERT_NE(wrong, nullptr) << "a mistyped template still plays";
    EXPECT_EQ(logs.Count(LogLevel::Error), 2) << logs.AllText();
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"effectObject[0]", "effectType gas"}));
    EXPECT_TRUE(logs.Has(LogLevel::Error, {"Gas", "Gas.effectTime"}));
    Frames(1);
    EXPECT_FALSE(wrong->gameObject()->activeSelf()) << "no lifetime: over on its first frame";
    // The effect was asked for as blood, but its own effectType decides where it returns, so it is
    // the gas pool that grows.
    EXPECT_EQ(Idle(EffectType::gas), 1u) << "it went back to the pool its type names";
}

}  // namespace
