#include "stability/algebraic.h"

#include <gtest/gtest.h>

TEST(Algebraic, placeholder) {
    const auto r = stability::realRoots({-11, 0, 1});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(stability::algebraicText(r[1]), "√11");
}
