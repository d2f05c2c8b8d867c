// The shipped effects as the game spawns them: the EffectManager template lists one effect
// template per type, each of the right kind and pool, drawn by what the type needs (particles,
// coins with rigid bodies, a coin picture), and each plays, ends and plays again from its pool
// without a warning or an error logged on the way.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/ui/Image.h"
#include "game/goal/Blood.h"
#include "game/goal/CoinBoom.h"
#include "game/goal/EffectManager.h"
#include "game/goal/Fire.h"
#include "game/goal/FlyCoin.h"
#include "game/goal/Gas.h"
#include "tests/base/ShippedAssets.h"

using namespace engine;

namespace {

class EffectPrefabsTest : public test::ShippedAssets {
protected:
    void SetUp() override {
        ShippedAssets::SetUp();
        PhysicsSystem::Install(runtime_);
        GameObject* prefab = Resources::Load<GameObject>("Prefabs/Effect/EffectManager");
        ASSERT_NE(prefab, nullptr);
        manager_ = Instantiate(prefab)->GetComponent<EffectManager>();
    }

    EffectManager* manager_ = nullptr;
};

bool PlaysParticles(const Effect* effect) {
    const auto* particles = effect->GetComponent<ParticleSystem>();
    return particles && particles->isPlaying();
}

TEST_F(EffectPrefabsTest, EveryTypeSpawnsItsKindPlaysEndsAndPlaysAgain) {
    ASSERT_EQ(EffectManager::instance(), manager_) << "the scene's manager is the instance";
    const struct {
        EffectType type;
        const char* kind;
        std::function<bool(Effect*)> isKind;
        std::function<void(Effect*)> start;  // what the caller does right after spawning
        std::function<bool(Effect*)> looksRight;
    } cases[] = {
        {EffectType::blood_Yellow, "Blood", [](Effect* e) { return dynamic_cast<Blood*>(e); },
         [](Effect*) {}, PlaysParticles},
        {EffectType::fire, "Fire", [](Effect* e) { return dynamic_cast<Fire*>(e); }, [](Effect*) {},
         PlaysParticles},
        {EffectType::gas, "Gas", [](Effect* e) { return dynamic_cast<Gas*>(e); }, [](Effect*) {},
         PlaysParticles},
        {EffectType::coinBoom, "CoinBoom", [](Effect* e) { return dynamic_cast<CoinBoom*>(e); },
         [](Effect* e) { static_cast<CoinBoom*>(e)->SetMax(5); },
         [](Effect* e) {
             const auto* boom = static_cast<CoinBoom*>(e);
             // Enough coins for the multiplier 5 the score board can give.
             if (static_cast<int>(boom->coins.size()) < 5 * boom->multiple) return false;
             for (const auto& coin : boom->coins)
                 if (!coin || coin->activeSelf() || !coin->GetComponent<Rigidbody>()) return false;
             return true;
         }},
        {EffectType::flyCoin, "FlyCoin", [](Effect* e) { return dynamic_cast<FlyCoin*>(e); },
         [](Effect* e) {
             static_cast<FlyCoin*>(e)->SetEffect({100, 200, 0}, 0.02f, {120, 230, 0}, 0.6f,
                                                 {600, 1200, 0});
         },
         [](Effect* e) {
             const auto* image = e->GetComponent<ui::Image>();
             return image && image->sprite;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Effect* effect = manager_->GenerateEffect(Vector3{0, 2, 0}, c.type);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(c.isKind(effect));
        EXPECT_EQ(effect->effectType, c.type);
        EXPECT_TRUE(c.looksRight(effect));
        c.start(effect);

        runtime_.RunFrames(6 * 60);  // longer than any effect lasts
        EXPECT_FALSE(effect->gameObject()->activeSelf()) << "over";
        EXPECT_EQ(effect->transform()->parent(), manager_->transform()) << "back in its pool";

        EXPECT_EQ(manager_->GenerateEffect(Vector3{0, 2, 0}, c.type), effect) << "reused";
        EXPECT_TRUE(c.looksRight(effect)) << "plays again from the start";
        c.start(effect);
        runtime_.RunFrames(6 * 60);
    }
    EXPECT_EQ(Logged(LogLevel::Warning), std::vector<std::string>{});
}

}  // namespace
