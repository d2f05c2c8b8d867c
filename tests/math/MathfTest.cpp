#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace engine;

TEST(Mathf, Builds) {
    EXPECT_EQ(Mathf::Clamp01(2.0f), 1.0f);
}
