/*
 * Grows copies of a template coin one at a time at the character's hip. OnEnable removes the last
 * pile and places the first coin; FixedUpdate scales the current coin by curTime and, once it is
 * grown, has PlaceCoin add the next. The show ends inside PlaceCoin, which disables the component
 * when it is called with stackCount at 0.
 */
#include "game/goal/CoinEffect.h"

#include "engine/anim/CurveCodec.h"
#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/CharacterController.h"
#include "game/character/EffectController.h"
#include "game/character/ObjectPath.h"

using engine::Vector3;

RAGSWING_REGISTER_COMPONENT(CoinEffect)

void CoinEffect::Reflect(engine::TypeBuilder<CoinEffect>& t) {
    t.Field("animationCurve", &CoinEffect::animationCurve)
        .Field("coinObject", &CoinEffect::coinObject)
        .Field("stackTime", &CoinEffect::stackTime)
        .Field("stackCount", &CoinEffect::stackCount)
        .Field("maxScale", &CoinEffect::maxScale);
}

void CoinEffect::OnEnable() {
    GoalEffect::OnEnable();
    // A show started again begins a fresh pile.
    for (const engine::Ref<engine::GameObject>& coin : coins_)
        if (coin) engine::Destroy(coin.get());
    coins_.clear();
    currentCoin = nullptr;
    if (!coinObject) {
        engine::Log::Error("CoinEffect on '{}': coinObject: no coin template; no coins",
                           ObjectPathOf(gameObject()));
        SetEnabled(false);
        return;
    }
    // Tested after the old pile is cleared, so a show that finds no character leaves no coins
    // behind.
    if (!Character()) return NoCharacter("pile coins on");
    coinObject->SetActive(false);
    // Every start overwrites maxScale and stackCount, so values given to these two fields through
    // Reflect have no effect on a show.
    maxScale = coinObject->transform()->localScale();
    stackCount = STACK_COUNT;
    PlaceCoin();
}

void CoinEffect::PlaceCoin() {
    // Reached when the last coin has grown, not when it is placed, so that coin gets its full
    // stackTime. At 0.5 s each, thirty coins take about 15 s.
    if (stackCount <= 0) {
        SetEnabled(false);
        return;
    }
    // Counted before the copy is made, so a failed copy still uses up a turn and the show is sure
    // to end.
    --stackCount;
    CharacterController* character = Character();
    engine::Rigidbody* hip = CharacterPart(BodyPart::Hip);
    const EffectController* effects = character ? character->GetComponent<EffectController>()
                                                : nullptr;
    engine::Transform* point = effects ? effects->GetEffectPart(EffectPart::Hip) : nullptr;
    if (!point && hip) point = hip->transform();  // a character without body points

    engine::GameObject* coin = engine::Instantiate(coinObject.get(), transform());
    if (!coin) return;
    coin->SetActive(true);
    engine::Transform* t = coin->transform();
    if (point) t->SetPosition(point->position());
    // Looking at one's own position gives no direction, so the turn is skipped within 0.0001 units
    // (1e-8 squared). That is the case when the hip itself served as the point.
    if (hip && (hip->transform()->position() - t->position()).sqrMagnitude() > 1e-8f)
        t->LookAt(hip->transform()->position());
    // Matches the start of the growth in FixedUpdate; otherwise the coin would show at full size
    // until the next step.
    t->SetLocalScale(Vector3::zero);
    currentCoin = coin;
    coins_.emplace_back(coin);
}

void CoinEffect::FixedUpdate() {
    if (!Advance()) return;
    // With stackTime 0.5, a curTime of 0.2 samples the curve at 0.4. A stackTime of 0 or less
    // counts as grown at once, giving one coin per step.
    const float growth = stackTime > 0 ? curTime / stackTime : 1;
    if (engine::GameObject* coin = currentCoin.get())
        coin->transform()->SetLocalScale(
            Vector3::Lerp(Vector3::zero, maxScale, animationCurve.Evaluate(growth)));
    // The slack accepts a ratio a hair below 1, so rounding in the summed time does not hold a
    // coin for an extra step.
    if (growth >= 1 - kTimeSlack) {
        PlaceCoin();
        curTime = 0;
    }
}
