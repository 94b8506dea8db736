/*
 * Checks that an exact tie, 0.125, rounds up to 0.13.
 */
#include "numbers.h"
#include <gtest/gtest.h>
TEST(Smoke, Builds) { EXPECT_EQ(quendril::FormatTwoDecimals(0.125), "0.13"); }
