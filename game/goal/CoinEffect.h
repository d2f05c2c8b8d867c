#pragma once
// CoinEffect: coins piling up at the character's hip. When the effect starts, thirty coins grow
// one after another at the hip's body point, each from nothing to the template's size along a
// growth curve over stackTime seconds, turned to face the hip; the effect disables itself once the
// last one has grown. The coins are children of the effect object, so they go with it; the coin
// template may move each copy further on its own (its own animation, started at creation).

#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "game/goal/GoalEffect.h"

class CoinEffect : public GoalEffect {
    RAGSWING_COMPONENT(CoinEffect, GoalEffect)
public:
    /// Coins of one show.
    static constexpr int STACK_COUNT = 30;

    /// A coin's scale factor over normalised growth time 0..1 (scene data).
    engine::AnimationCurve animationCurve;
    /// The coin template, a switched-off child of the effect object (scene data).
    engine::Ref<engine::GameObject> coinObject;
    /// Seconds each coin takes to grow (scene data).
    float stackTime = 0.5f;
    /// Coins still to place.
    int stackCount = 0;
    /// The coin growing now.
    engine::Ref<engine::GameObject> currentCoin;
    /// The template's local scale: a grown coin's.
    engine::Vector3 maxScale = engine::Vector3::one;

    /// The coins placed by the current show, first to last.
    const std::vector<engine::Ref<engine::GameObject>>& coins() const { return coins_; }

    void OnEnable() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<CoinEffect>& t);

private:
    /// The next coin at the hip, at scale 0; the end of the show when none is left to place.
    void PlaceCoin();

    std::vector<engine::Ref<engine::GameObject>> coins_;
};
