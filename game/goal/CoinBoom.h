#pragma once
// CoinBoom: a burst of physical coins thrown out one by one from the effect's place (the score
// board's catching bar, or the board itself). Each coin is a switched-off child with a rigid body;
// the burst switches them on in order and throws each at a random heading.

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "game/goal/Effect.h"

namespace engine {
class GameObject;
}

class CoinBoom : public Effect {
    RAGSWING_COMPONENT(CoinBoom, Effect)
public:
    /// The coins, each with a rigid body, thrown in this order (scene data).
    std::vector<engine::Ref<engine::GameObject>> coins;
    /// Coins per unit of SetMax: a multiplier m throws m × multiple coins.
    int multiple = 6;
    /// Coins thrown so far in this burst.
    int currentNo = 0;
    /// Coins this burst throws (at most the number of coins).
    int maxNo = 10;
    /// Seconds left until the next coin.
    float curInterval = 0;

    /// Seconds between two coins (scene data); at most one coin a frame.
    float launchInterval = 0.03f;
    /// Range of the horizontal speed of a thrown coin, world units per second (scene data).
    engine::Vector2 sideSpeed{1, 10};
    /// Range of its upward speed, world units per second (scene data).
    engine::Vector2 upSpeed{1, 10};

    /// The base's, and on start every coin switched off and the count restarted.
    void Active(bool a) override;
    /// Throws the next coin when its interval is over and coins are left.
    void Process(float ratio) override;
    void ReturnEffect() override { ReturnToPool(); }
    /// Sets the burst's size for a multiplier: max × multiple coins, at most every coin once.
    void SetMax(int max);

    void CheckTemplate(std::string_view file) const override;
    static void Reflect(engine::TypeBuilder<CoinBoom>& t);

private:
    void Launch(engine::GameObject* coin);
};
