// ScreenFit: a window's frame brought into the available screen, and how a frame's place is asked.
#include "ScreenFit.h"

#include <gtest/gtest.h>

namespace {

struct TFitCase
{
    const char* Name;
    QRect Frame;
    QRect Available;
    QSize Minimum;
    QRect Expected;
};

// A 1600 x 1000 screen at scale 2 is 800 x 500 in window units; 30 of them a panel at the top.
const QRect Screen(0, 30, 800, 470);

const TFitCase FitCases[] = {
    {"fits: kept", {100, 100, 388, 230}, Screen, {}, {100, 100, 388, 230}},
    {"touching every edge: kept", Screen, Screen, {}, Screen},
    {"below the bottom: moved up", {6, 412, 388, 200}, Screen, {}, {6, 300, 388, 200}},
    {"right of the screen: moved left", {603, 100, 220, 460}, Screen, {}, {580, 40, 220, 460}},
    {"far right of it: moved left", {1206, 100, 220, 300}, Screen, {}, {580, 100, 220, 300}},
    {"above and left: moved in", {-50, -20, 300, 200}, Screen, {}, {0, 30, 300, 200}},
    {"larger than the screen: shrunk and moved", {373, 187, 856, 650}, Screen, {}, {0, 30, 800, 470}},
    {"shrunk only where too large", {50, 60, 300, 650}, Screen, {}, {50, 30, 300, 470}},
    {"not below its minimum: its corner in view",
     {100, 100, 856, 650},
     Screen,
     {752, 500},
     {0, 30, 800, 500}},
    {"a second screen to the right", {1700, 900, 400, 300}, {1600, 0, 1280, 1024}, {}, {1700, 724, 400, 300}},
    {"no screen: kept", {1206, 824, 220, 300}, QRect(), {}, {1206, 824, 220, 300}},
};

class ScreenFitTest : public ::testing::TestWithParam<TFitCase>
{
};

TEST_P(ScreenFitTest, FrameLiesInsideTheAvailableScreen)
{
    const TFitCase& c = GetParam();
    const QRect fitted = FitIntoScreen(c.Frame, c.Available, c.Minimum);
    EXPECT_EQ(fitted, c.Expected);
    if (c.Available.isValid() && c.Minimum.width() <= c.Available.width() &&
        c.Minimum.height() <= c.Available.height()) {
        EXPECT_TRUE(c.Available.contains(fitted));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenFitTest, ::testing::ValuesIn(FitCases),
                         [](const ::testing::TestParamInfo<TFitCase>& info) {
                             std::string name;
                             for (const char* p = info.param.Name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// The settings keep the corner of the frame; the client lies inside it by the frame's margins.
TEST(PlaceRequest, FrameCornerBecomesTheClientsPlaceOnceTheMarginsAreKnown)
{
    const QPoint stored(300, 170);
    // An openbox frame: a 1-pixel border and a 19-pixel title bar above the client.
    const QMargins openbox(1, 20, 1, 1);
    const struct
    {
        std::optional<QMargins> Margins;
        TPlaceRequest Expected;
    } cases[] = {
        {openbox, {{301, 190}, false}},
        {QMargins(4, 30, 4, 4), {{304, 200}, false}},
        {QMargins(), {{300, 170}, false}},
        {std::nullopt, {{300, 170}, true}}, // not framed yet: the corner itself, as the frame's
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceRequestFor(stored, c.Margins), c.Expected);

    // Round trip: the frame around the client asked for has its corner where it was stored, so
    // saving the frame's corner again gives the same value, restart after restart.
    const QRect client(PlaceRequestFor(stored, openbox).Position, QSize(388, 198));
    const QRect frame = client.marginsAdded(openbox);
    EXPECT_EQ(frame.topLeft(), stored);
    EXPECT_EQ(FrameMarginsOf(frame, client), openbox);
}

} // namespace
