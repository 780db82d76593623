#include "stability/formula.h"

#include <gtest/gtest.h>

TEST(ParseFormula, placeholder) {
    EXPECT_EQ(stability::ParseFormula("p+1").characteristicText, "p + 1");
}
