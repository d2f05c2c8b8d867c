/*
 * Throws a prepared list of coins from the effect's position, one per interval. Active rewinds the
 * countdown and the index, the inherited Update calls Process every frame, and Process passes the
 * next coin to Launch until maxNo or the list is reached. SetMax changes only maxNo, which Active
 * leaves alone, so a burst may be sized before or after it is started.
 */
#include "game/goal/CoinBoom.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/Function.h"

using engine::Random;
using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(CoinBoom)

void CoinBoom::Reflect(engine::TypeBuilder<CoinBoom>& t) {
    t.Field("coins", &CoinBoom::coins)
        .Field("multiple", &CoinBoom::multiple)
        .Field("maxNo", &CoinBoom::maxNo)
        .Field("launchInterval", &CoinBoom::launchInterval)
        .Field("sideSpeed", &CoinBoom::sideSpeed)
        .Field("upSpeed", &CoinBoom::upSpeed);
}

void CoinBoom::Active(bool a) {
    if (a) {
        // A countdown of 0 makes the first coin leave on the first frame that takes any time.
        curInterval = 0;
        currentNo = 0;
        // Before the object comes on, so the coins of the last burst never show or join physics.
        for (const auto& coin : coins)
            if (coin) coin->SetActive(false);
    }
    Effect::Active(a);
}

void CoinBoom::Process(float /*ratio*/) {
    curInterval -= engine::Time::deltaTime();
    if (curInterval >= 0) return;
    // Restarts at the full interval and drops the overshoot, so spacing rounds up to whole frames:
    // at 60 frames a second, 0.03 s becomes two frames, about 0.033 s.
    curInterval = launchInterval;
    // Also bounded by the list: maxNo is scene data and may exceed it before SetMax is called.
    if (currentNo >= maxNo || currentNo >= static_cast<int>(coins.size())) return;
    if (engine::GameObject* coin = coins[currentNo].get()) Launch(coin);
    // Advances past an empty slot too, which costs one interval without a coin instead of stalling
    // the burst.
    ++currentNo;
}

void CoinBoom::Launch(engine::GameObject* coin) {
    engine::Transform* t = coin->transform();
    // Placed while still off, so the coin never shows where an earlier burst left it.
    t->SetPosition(transform()->position());
    coin->SetActive(true);
    const Vector3 heading =
        Function::GetRotateVector(Random::Range(0.0f, 360.0f), Vector3::up, Vector3::forward);
    // Sideways and upward speeds are drawn separately: 4 sideways and 3 up give a launch speed of
    // 5.
    const Vector3 velocity = heading * Random::Range(sideSpeed.x, sideSpeed.y) +
                             Vector3::up * Random::Range(upSpeed.x, upSpeed.y);
    if (auto* body = coin->GetComponent<engine::Rigidbody>()) body->SetVelocity(velocity);
    t->SetLocalEulerAngles({static_cast<float>(Random::Range(0, 360)),
                            static_cast<float>(Random::Range(0, 360)),
                            static_cast<float>(Random::Range(0, 360))});
}

void CoinBoom::SetMax(int max) {
    // Multiplied as long long so that a large max cannot overflow int. With multiple 6 and 30
    // coins, max 3 gives 18, max 8 gives 48 and is cut to 30, and a negative max gives 0.
    const long long wanted = static_cast<long long>(max) * multiple;
    maxNo =
        static_cast<int>(std::clamp<long long>(wanted, 0, static_cast<long long>(coins.size())));
}

void CoinBoom::CheckTemplate(std::string_view file) const {
    Effect::CheckTemplate(file);
    for (size_t i = 0; i < coins.size(); ++i) {
        const engine::GameObject* coin = coins[i].get();
        if (!coin)
            engine::Log::Error("{}: {}: CoinBoom.coins[{}]: no coin", file, name(), i);
        else if (!coin->GetComponent<engine::Rigidbody>())
            engine::Log::Error(
                "{}: {}: CoinBoom.coins[{}]: coin \"{}\" has no Rigidbody, so it is placed "
                "but never thrown",
                file, name(), i, coin->name());
    }
}
