// The chart in a window moved between two screens of different pixel density (this program's
// offscreen screens: one logical pixel per pixel, and two): its off-screen image is made for
// the pixels of the screen the window is on, and made again when the window moves to the other.

#include "support/ChartHost.h"

#include "platform/ui/testing/DevicePixels.h"
#include "widgets/chart/ChartLineSerie.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace {

// Before any application object exists.
const bool kTwoScreens =
    setenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELKARO_SOURCE_DIR "/widgets/chart/tests/screens/two_densities.json", 1) == 0;

TEST(ChartOnTwoScreens, TheImageFollowsTheDensityOfTheScreenTheWindowIsOn)
{
    ASSERT_TRUE(kTwoScreens);
    ChartHost h(300, 200);
    h.Bottom(0, 100);
    h.Left(-1, 1);
    auto* s = new CChartLineSerie(&h.chart);
    h.chart.AddSerie(s);
    for (int i = 0; i <= 100; ++i) s->AddPoint(i, std::sin(i / 8.0));
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2.0);

    struct Step {
        const char* where;
        QScreen* screen;
        int ratio;
    };
    const Step steps[] = {
        {"on the first screen", screens[0], 1},
        {"moved to the second", screens[1], 2},
        {"moved back", screens[0], 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.where);
        const QPoint at = step.screen->geometry().topLeft() + QPoint(50, 50);
        h.host.SetWindowPos(nullptr, at.x(), at.y(), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        h.Paint();
        ASSERT_EQ(uitest::DeviceRatio(&h.chart), step.ratio);
        ASSERT_NE(h.chart.GetMemoryDC(), nullptr);
        EXPECT_EQ(h.chart.GetMemoryDC()->GetCompatiblePixelRatio(), step.ratio);
        if (step.ratio == 2) {
            // Drawn at logical pixels and enlarged, every 2x2 block would be of one colour.
            const CRect plot = h.chart.GetPlottingRect();
            const QRect inside(plot.left + 2, plot.top + 2, plot.Width() - 4, plot.Height() - 4);
            EXPECT_GT(uitest::MixedBlocks(uitest::DevicePixels(&h.chart), inside), 100) << "the trace at the screen's pixels";
        }
    }
}

}  // namespace
