// Cameras: screen points to rays and back, and which camera counts as the main one.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

using namespace engine;

namespace {

Camera* MakeCamera(const char* name, Vector3 pos, Vector3 euler, const char* tag = "Untagged") {
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->transform()->SetPosition(pos);
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
}

struct CameraCase {
    const char* name;
    Vector3 position, euler;
    float fov;
    bool orthographic;
};

class ScreenRayTest : public testing::TestWithParam<CameraCase> {};

TEST_P(ScreenRayTest, ScreenPointToRayAndBackAgree) {
    Runtime runtime;
    Screen::SetSize(540, 960);
    const CameraCase& c = GetParam();
    Camera* cam = MakeCamera("cam", c.position, c.euler);
    cam->fieldOfView = c.fov;
    cam->orthographic = c.orthographic;
    // The centre of the screen looks straight along the camera's forward axis.
    Ray centre = cam->ScreenPointToRay(Vector2(270, 480));
    EXPECT_NEAR(Vector3::Dot(centre.direction, cam->transform()->forward()), 1.0f, 1e-4f);
    for (Vector2 px : {Vector2(0, 0), Vector2(540, 960), Vector2(100, 800), Vector2(400, 50)}) {
        Ray r = cam->ScreenPointToRay(px);
        for (float dist : {1.0f, 7.5f, 40.0f}) {
            Vector3 world = r.GetPoint(dist);
            Vector3 back = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(back.x, px.x, 0.05f) << c.name << " at " << dist;
            EXPECT_NEAR(back.y, px.y, 0.05f) << c.name << " at " << dist;
            // z is the distance in front of the camera, not along the ray.
            float depth =
                Vector3::Dot(world - cam->transform()->position(), cam->transform()->forward());
            EXPECT_NEAR(back.z, depth, 1e-3f * std::max(1.0f, depth));
            Vector3 again = cam->ScreenToWorldPoint(back);
            EXPECT_NEAR((again - world).magnitude(), 0, 2e-3f * std::max(1.0f, dist));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, ScreenRayTest,
                         testing::Values(CameraCase{"origin", {0, 0, 0}, {0, 0, 0}, 60, false},
                                         CameraCase{"tilted", {1, 4, -10}, {16, -30, 0}, 55, false},
                                         CameraCase{
                                             "rolled", {-3, 2, 5}, {-10, 140, 25}, 75, false},
                                         CameraCase{"ortho", {0, 5, -5}, {45, 0, 0}, 60, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ScreenRay, KnownPointsOfAnUnrotatedCamera) {
    Runtime runtime;
    Screen::SetSize(540, 960);
    Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 90;
    // With a 90 degree vertical view, the top edge's centre is 45 degrees up.
    Ray top = cam->ScreenPointToRay(Vector2(270, 960));
    EXPECT_NEAR(top.direction.y, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(top.direction.z, std::sqrt(0.5f), 1e-4f);
    // The right edge: x over z is the aspect (540 / 960) times tan 45.
    Ray right = cam->ScreenPointToRay(Vector2(540, 480));
    EXPECT_NEAR(right.direction.x / right.direction.z, 540.0f / 960.0f, 1e-4f);
    // A point behind the camera has a negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0);
}

TEST(ScreenRay, ATallerScreenThanTheCamerasNarrowestKeepsItsWidth) {
    // A 90 degree camera meant for 9:16 and narrower screens: the right edge stays where a 9:16
    // screen has it (x over z = 9/16), the vertical field widens; wider screens keep the field.
    const struct {
        int w, h;
        float minAspect;
        float rightSlope;  // x over z at the right edge's centre
    } cases[] = {{540, 960, 0.5625f, 0.5625f},
                 {540, 1260, 0.5625f, 0.5625f},
                 {768, 1024, 0.5625f, 0.75f},
                 {540, 1260, 0, 540.0f / 1260.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " minAspect " << c.minAspect);
        Runtime runtime;
        Screen::SetSize(c.w, c.h);
        Camera* cam = MakeCamera("cam", {0, 0, 0}, {0, 0, 0});
        cam->fieldOfView = 90;
        cam->minAspect = c.minAspect;
        const Ray right = cam->ScreenPointToRay(Vector2(float(c.w), float(c.h) / 2));
        EXPECT_NEAR(right.direction.x / right.direction.z, c.rightSlope, 1e-4f);
        const Vector3 back = cam->WorldToScreenPoint(right.GetPoint(10));
        EXPECT_NEAR(back.x, float(c.w), 0.05f) << "the projection and the ray agree";
    }
}

TEST(MainCamera, FollowsTheTaggedCameraAndFallsBackToTheNextActiveOne) {
    Runtime runtime;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* bathroom = MakeCamera("Bathroom", {}, {});
    bathroom->depth = 1;
    Camera* main = MakeCamera("Main", {}, {}, "MainCamera");
    Camera* overlay = MakeCamera("Overlay", {}, {});
    overlay->depth = 2;

    EXPECT_EQ(Camera::main(), main) << "the tag wins over depth and creation order";
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], main);  // depth 0, 1, 2
    EXPECT_EQ(all[1], bathroom);
    EXPECT_EQ(all[2], overlay);

    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), bathroom) << "switched off: the next active camera, lowest depth";
    EXPECT_EQ(Camera::allCameras().size(), 2u);

    bathroom->SetEnabled(false);
    EXPECT_EQ(Camera::main(), overlay);

    main->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), main);

    DestroyImmediate(main->gameObject());
    EXPECT_EQ(Camera::main(), overlay);
}

}  // namespace
