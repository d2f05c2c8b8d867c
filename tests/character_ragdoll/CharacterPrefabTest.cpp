// Every character the character table names, as the game loads it: the eleven body parts under
// their names in body-part order, each with its body, colliders, contact watch, the "Player" tag
// and a joint to the right parent part; the root's components; the shoulders above the arms; no
// error logged on the way.

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"
#include "engine/physics/testing/RagdollStage.h"
#include "game/character/RagdollCollision.h"
#include "game/core/GameManager.h"
#include "game/data/tables/DataManager.h"
#include "game/data/ResourceManager.h"
#include "tests/base/LogCapture.h"
#include "tests/character_ragdoll/CharacterFixture.h"

namespace ragdoll_test {
namespace {

enum class JointKind { None, Hinge, Character };

struct PartRow {
    BodyPart part;
    const char* name;  ///< the part's object name
    BodyPart parent;   ///< the part its joint connects to (ignored without a joint)
    JointKind joint;
};

// The ragdoll as the game relies on it: its order, its names and which part holds which.
const PartRow kParts[] = {
    {BodyPart::Hip, "Hip", BodyPart::Hip, JointKind::None},
    {BodyPart::LeftLeg, "LeftLeg", BodyPart::Hip, JointKind::Character},
    {BodyPart::LeftKnee, "LeftKnee", BodyPart::LeftLeg, JointKind::Hinge},
    {BodyPart::RightLeg, "RightLeg", BodyPart::Hip, JointKind::Character},
    {BodyPart::RightKnee, "RightKnee", BodyPart::RightLeg, JointKind::Hinge},
    {BodyPart::Spine, "Spine", BodyPart::Hip, JointKind::Character},
    {BodyPart::LeftArm, "LeftArm", BodyPart::Spine, JointKind::Character},
    {BodyPart::LeftForeArm, "LeftForeArm", BodyPart::LeftArm, JointKind::Hinge},
    {BodyPart::Head, "Head", BodyPart::Spine, JointKind::Character},
    {BodyPart::RightArm, "RightArm", BodyPart::Spine, JointKind::Character},
    {BodyPart::RightForeArm, "RightForeArm", BodyPart::RightArm, JointKind::Hinge},
};

JointKind KindOf(const Joint* j) {
    if (!j) return JointKind::None;
    return j->kind() == Joint::Kind::Hinge ? JointKind::Hinge : JointKind::Character;
}

class CharacterPrefabs : public CharacterTest {
protected:
    /// The prefab paths the character table names.
    std::vector<std::string> TablePrefabs() {
        DataManager* data = DataManager::instance();
        data->Load([] {});
        std::vector<std::string> paths;
        for (int no = 0; no < data->CharacterCount(); ++no)
            paths.push_back(std::string(ResourceManager::CHARACTER_PATH) +
                            data->GetCharacterData(no).prefabName);
        return paths;
    }
};

TEST_F(CharacterPrefabs, EveryTableCharacterHasTheElevenPartsInOrderWithTheirJoints) {
    const std::vector<std::string> prefabs = TablePrefabs();
    ASSERT_EQ(prefabs.size(), 7u);
    for (const std::string& prefab : prefabs) {
        SCOPED_TRACE(prefab);
        GameObject* character = Spawn(prefab);
        ASSERT_NE(character, nullptr);
        Step();  // the ragdoll's start

        RagdollController* ragdoll = Ragdoll(character);
        ASSERT_NE(ragdoll, nullptr);
        ASSERT_EQ(ragdoll->ragdollRigidbodys.size(),
                  static_cast<size_t>(GameManager::RAGDOLL_PARTS_COUNT));
        Transform* hip = ragdoll->GetRagdollRigidbody(BodyPart::Hip)->transform();
        for (const PartRow& row : kParts) {
            SCOPED_TRACE(row.name);
            Rigidbody* body = ragdoll->GetRagdollRigidbody(row.part);
            ASSERT_NE(body, nullptr);
            GameObject* go = body->gameObject();
            EXPECT_EQ(go->name(), row.name);
            EXPECT_EQ(*EnumTraits<BodyPart>::Info().NameOf(static_cast<int>(row.part)), row.name);
            EXPECT_TRUE(go->CompareTag("Player"));
            EXPECT_TRUE(body->transform()->IsChildOf(hip));
            EXPECT_GT(body->mass(), 0.0f);
            EXPECT_TRUE(body->isKinematic());
            EXPECT_NE(go->GetComponent<RagdollCollision>(), nullptr);
            const std::vector<Collider*> colliders = go->GetComponents<Collider>();
            ASSERT_FALSE(colliders.empty());
            for (const Collider* c : colliders) EXPECT_FALSE(c->isTrigger());
            const Joint* joint = go->GetComponent<Joint>();
            EXPECT_EQ(KindOf(joint), row.joint);
            if (joint) {
                EXPECT_EQ(joint->connectedBody(), ragdoll->GetRagdollRigidbody(row.parent));
                EXPECT_TRUE(joint->isSimulated());
            }
        }
        // The shoulders: plain objects between the spine and the arms.
        for (BodyPart arm : {BodyPart::LeftArm, BodyPart::RightArm}) {
            Transform* shoulder = ragdoll->GetRagdollRigidbody(arm)->transform()->parent();
            EXPECT_EQ(shoulder->GetComponent<Rigidbody>(), nullptr);
            EXPECT_EQ(shoulder->parent(),
                      ragdoll->GetRagdollRigidbody(BodyPart::Spine)->transform());
        }
        // Contact hooks name the collider's own object: every collider of the character is on an
        // object tagged "Player", so parts touching parts never count as touching the world.
        for (const Collider* c : character->GetComponentsInChildren<Collider>(true))
            EXPECT_TRUE(c->gameObject()->CompareTag("Player")) << c->gameObject()->name();

        // The root as the character controller expects it.
        const Tracking* tracking = character->GetComponent<Tracking>();
        ASSERT_NE(tracking, nullptr);
        EXPECT_EQ(tracking->target.get(), hip);
        EXPECT_FALSE(tracking->play);
        EXPECT_NE(character->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(character->GetComponent<HingeJoint>(), nullptr);
        const GrabController* grab = character->GetComponent<GrabController>();
        ASSERT_NE(grab, nullptr);
        for (const auto* pose :
             {&grab->leftShoulderArams, &grab->leftArams, &grab->leftForeArams,
              &grab->rightShoulderArams, &grab->rightArams, &grab->rightForeArams})
            EXPECT_EQ(pose->size(), 4u);
        DestroyImmediate(character);
    }
}

TEST_F(CharacterPrefabs, EveryTableCharacterLoadsAndLivesWithoutAnErrorLogged) {
    const std::vector<std::string> prefabs = TablePrefabs();
    Resources::UnloadAll();  // every file read again below, under the capture
    test::LogCapture log(LogLevel::Warning);
    float x = -6;
    for (const std::string& prefab : prefabs) {
        GameObject* character = Spawn(prefab, {x += 2, 3, 0});
        ASSERT_NE(character, nullptr) << prefab;
    }
    Step(10);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.AllText();
}

// The physics tests and the physics benchmark step their own eleven-part ragdoll; it stands for
// the character only while its parts come in the same order under the same names.
TEST(PhysicsFixtureRagdoll, HasTheCharactersPartsInTheirOrder) {
    const auto parts = physics_testing::RagdollParts();
    ASSERT_EQ(parts.size(), std::size(kParts));
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_STREQ(parts[i].name, kParts[i].name) << i;
        if (kParts[i].joint != JointKind::None) {
            EXPECT_EQ(parts[i].parent, static_cast<int>(kParts[i].parent)) << kParts[i].name;
        }
    }
}

}  // namespace
}  // namespace ragdoll_test
