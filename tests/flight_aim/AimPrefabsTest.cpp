// The shipped aiming content: the TrajectoryManager template with its route objects and dot,
// the guide arrow, and the aim sample scene, whose line runs through the glass on the layer
// "IgnoreTrajectory" and ends at the wall, with nothing logged on the way.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "game/flight/Arrow.h"
#include "tests/base/LogCapture.h"
#include "tests/flight_aim/AimSample.h"

using namespace engine;

namespace {

TEST(AimContent, TheAimSampleDrawsItsLineThroughTheGlassAndEndsItAtTheWall) {
    test::LogCapture log(LogLevel::Warning);
    aim_test::AimSample sample;
    ASSERT_TRUE(sample.loaded);
    TrajectoryManager* aim = sample.aim;
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->gameObject()->name(), "TrajectoryManager") << "the scene's own, from its prefab";

    // The shipped template: three route objects of its own and a dot drawn as a mesh.
    ASSERT_EQ(aim->routeObjects.size(), 3u);
    for (const auto& route : aim->routeObjects) {
        ASSERT_TRUE(route);
        EXPECT_EQ(route->parent(), aim->transform());
    }
    ASSERT_TRUE(aim->pointObject);
    EXPECT_NE(aim->pointObject->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(aim->usePointList.size() + aim->waitPointList.size(),
              static_cast<size_t>(TrajectoryManager::kPoolSize));

    const float glass = sample.ZOf("Glass"), wall = sample.ZOf("Wall");
    ASSERT_FALSE(aim->usePointList.empty());
    bool pastGlass = false;
    for (const auto& dot : aim->usePointList) {
        const float z = dot->transform()->position().z;
        pastGlass = pastGlass || z > glass + 0.5f;
        EXPECT_LT(z, wall);
    }
    EXPECT_TRUE(pastGlass);
    EXPECT_GT(aim->usePointList.back()->transform()->position().z, wall - 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.AllText();
}

TEST(AimContent, TheGuideArrowBobs) {
    test::LogCapture log(LogLevel::Warning);
    aim_test::AimSample sample;
    ASSERT_TRUE(sample.loaded);
    auto* arrow = FindObjectOfType<Arrow>();
    ASSERT_NE(arrow, nullptr) << "the sample's bar carries the shipped arrow";
    EXPECT_GT(arrow->targetHeight, 0);
    const float rest = arrow->startPosition.y;
    float highest = rest;
    for (int i = 0; i < 60; ++i) {
        sample.runtime.Tick(1 / 60.0f);
        highest = std::max(highest, arrow->transform()->localPosition().y);
    }
    EXPECT_NEAR(highest - rest, arrow->targetHeight, 0.05f);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0) << log.AllText();
}

}  // namespace
