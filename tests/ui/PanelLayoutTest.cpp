// ScaleX, ScaleY, their inverse and the halves-to-even rounding of scroll positions.
#include "PanelLayout.h"

#include <gtest/gtest.h>

// Pins down two rounding rules with tables: scaling from the 376 x 159 design sends halves away
// from zero, so 365 at width 564 is 547.5 and gives 548, while scroll positions send them to the
// even neighbour.
TEST(PanelLayoutTest, ScalingRoundsHalvesAwayFromZero)
{
    const struct
    {
        int V, Size, X, Y;
    } cases[] = {
        {47, 376, 47, 0}, {47, 752, 94, 0}, {1, 564, 2, 0},     {-1, 564, -2, 0}, {365, 564, 548, 0},
        {0, 0, 0, 0},     {42, 0, 0, 0},    {376, 470, 470, 0}, {-3, 470, -4, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleX(c.V, c.Size), c.X) << c.V << " at " << c.Size;
    EXPECT_EQ(ScaleY(42, 239), 63); // 63.13
    EXPECT_EQ(ScaleY(58, 239), 87); // 87.18
    EXPECT_EQ(ScaleY(89, 318), 178);
    EXPECT_EQ(ScaleY(1, 318), 2);
    // Large panels: the products are taken in 64 bits.
    EXPECT_EQ(ScaleX(100000, 1000000), 265957447);
}

TEST(PanelLayoutTest, HalvesRoundToEven)
{
    const std::pair<double, double> cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {-0.5, 0}, {-1.5, -2},
                                               {-2.5, -2}, {-2.6, -3}, {-0.65, -1}, {3.0, 3}};
    for (auto [in, out] : cases)
        EXPECT_EQ(RoundHalfEven(in), out) << in;
}
