// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/chart_layout.h"
#include "report/svg_chart.h"

#include <gtest/gtest.h>
#include <set>

using namespace report;

namespace {

constexpr std::int32_t kDay = 20059; // 2024/12/02, a Monday

// A pupil who worked at the levels given on the days given (days after kDay), 80 % right.
PupilReport pupilAt(const std::vector<int>& levels, const std::vector<int>& days = {0, 1, 2})
{
    PupilReport report;
    report.name = "たろう";
    for (const int level : levels)
        for (const int day : days)
            report.days[std::size_t(level)].push_back({kDay + day, LevelFigures{10, 8, 1, 12.0 + level}});
    return report;
}

// The box a text takes, by the widest the faces draw it.
Box boxOf(const ChartText& text)
{
    const double width = textWidth(text.text, text.size);
    const double left = text.anchor == Anchor::Start    ? text.at.x
                        : text.anchor == Anchor::Middle ? text.at.x - width / 2
                                                        : text.at.x - width;
    return {left, text.at.y - text.size, width, text.size * 1.2};
}

std::vector<int> allLevels() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }

} // namespace

TEST(ChartLayout, TheLegendAlwaysFitsInsideTheChart)
{
    const struct {
        std::vector<int> levels;
        double width;
        std::size_t rows;
    } cases[] = {
        {allLevels(), 640, 2}, // the page's chart: レベル9 and レベル10 on a second row
        {allLevels(), 1200, 1}, {allLevels(), 320, 4}, {{9, 10}, 240, 1}, {{1}, 200, 1},
    };
    for (const auto& c : cases) {
        for (const ChartKind kind : {ChartKind::RightFirstShare, ChartKind::Seconds}) {
            const ChartLayout chart = chartLayout(pupilAt(c.levels), kind, c.width, 260);
            const Box whole{0, 0, chart.width, chart.height};
            ASSERT_EQ(chart.legend.size(), c.levels.size()) << c.width;
            std::set<double> rows;
            for (std::size_t i = 0; i < chart.legend.size(); ++i) {
                const LegendEntry& entry = chart.legend[i];
                EXPECT_EQ(entry.level, c.levels[i]);
                EXPECT_TRUE(whole.contains(entry.box)) << c.width << " level " << entry.level;
                EXPECT_TRUE(entry.box.contains(boxOf(entry.label))) << c.width << " level " << entry.level;
                EXPECT_FALSE(entry.box.overlaps(chart.plot)) << c.width << " level " << entry.level;
                for (std::size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(entry.box.overlaps(chart.legend[j].box)) << c.width << " " << i << " " << j;
                rows.insert(entry.box.y);
            }
            EXPECT_EQ(rows.size(), c.rows) << c.width;
            EXPECT_TRUE(whole.contains(chart.plot)) << c.width;
        }
    }
}

TEST(ChartLayout, DatesLieOnATimeAxisAndALongAbsenceBreaksTheLine)
{
    // Worked on the 1st, 2nd, 9th and 30th day: an absence of a week is joined, of 20 days not.
    const ChartLayout chart = chartLayout(pupilAt({3}, {0, 1, 8, 29}), ChartKind::RightFirstShare, 640, 260);
    ASSERT_EQ(chart.series.size(), 1u);
    const ChartSeries& series = chart.series[0];
    ASSERT_EQ(series.markers.size(), 4u);
    const double dayWidth = series.markers[1].x - series.markers[0].x;
    EXPECT_GT(dayWidth, 0);
    EXPECT_NEAR(series.markers[2].x - series.markers[1].x, 7 * dayWidth, 1e-9);
    EXPECT_NEAR(series.markers[3].x - series.markers[2].x, 21 * dayWidth, 1e-9);
    ASSERT_EQ(series.runs.size(), 2u);
    EXPECT_EQ(series.runs[0].size(), 3u);
    EXPECT_EQ(series.runs[1], std::vector<Point>{series.markers[3]});
    // Every marker inside the plot; 80 % right sits at four fifths of its height.
    for (const Point& at : series.markers) {
        EXPECT_TRUE(chart.plot.contains({at.x, at.y, 0, 0}));
        EXPECT_NEAR(chart.plot.bottom() - at.y, 0.8 * chart.plot.height, 1e-9);
    }
}

TEST(ChartLayout, DateLabelsFitSideBySide)
{
    const struct {
        int lastDay;
        double width;
        const char* firstLabels; // the first three
    } cases[] = {
        {2, 640, "2024/12/02 12/03 12/04"},   // every day
        {20, 320, "2024/12/02 12/09 12/16"},  // Mondays
        {90, 640, "2024/12/02 12/16 12/30"},  // every other Monday
        {90, 320, "2025/01/01 02/01 03/01"},  // the first of each month; the year with the first label
        {800, 640, "2025/01/01 04/01 07/01"}, // every quarter
    };
    for (const auto& c : cases) {
        const ChartLayout chart = chartLayout(pupilAt({1}, {0, c.lastDay}), ChartKind::Seconds, c.width, 260);
        std::vector<const ChartText*> labels;
        for (const ChartText& text : chart.texts)
            if (text.at.y > chart.plot.bottom() && text.anchor == Anchor::Middle)
                labels.push_back(&text);
        ASSERT_GE(labels.size(), 3u) << c.lastDay;
        EXPECT_EQ(labels[0]->text + " " + labels[1]->text + " " + labels[2]->text, c.firstLabels) << c.lastDay;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_TRUE((Box{0, 0, chart.width, chart.height}.contains(boxOf(*labels[i])))) << labels[i]->text;
            if (i > 0) {
                EXPECT_FALSE(boxOf(*labels[i]).overlaps(boxOf(*labels[i - 1]))) << labels[i]->text;
            }
        }
    }
}

TEST(ChartLayout, TenLevelsStayApartWithoutColour)
{
    std::set<std::pair<MarkerShape, bool>> markers;
    std::set<std::vector<double>> dashes;
    for (int level = 1; level <= 10; ++level) {
        markers.insert({levelStyle(level).shape, levelStyle(level).hollow});
        dashes.insert(levelStyle(level).dashes);
    }
    EXPECT_EQ(markers.size(), 10u);
    EXPECT_EQ(dashes.size(), 10u);
}

TEST(ChartLayout, TheSvgDrawsTheLayout)
{
    const ChartLayout chart = chartLayout(pupilAt({1, 2, 7}), ChartKind::RightFirstShare, 640, 260);
    const std::string svg = chartSvg(chart);
    const auto count = [&](std::string_view part) {
        std::size_t n = 0;
        for (std::size_t at = svg.find(part); at != std::string::npos; at = svg.find(part, at + 1))
            ++n;
        return n;
    };
    // A marker for each date and level, and one in each legend entry: circles for levels 1 and
    // 6, polygons for the rest; level 7's hollow.
    EXPECT_EQ(count("<circle"), 3u + 1u);
    EXPECT_EQ(count("<polygon"), 2u * (3u + 1u));
    EXPECT_EQ(count("fill=\"#ffffff\" stroke=\"" + hexColour(levelColour(7)) + "\""), 3u + 1u);
    // A line for each level, and its sample in the legend; level 1's solid, the others dashed.
    EXPECT_EQ(count("<polyline"), 3u * 2u);
    EXPECT_EQ(count("stroke-dasharray"), 2u * 2u);
    for (const char* text : {">レベル1<", ">レベル2<", ">レベル7<", ">1回目で正解の割合<", ">2024/12/02<", ">100%<"})
        EXPECT_EQ(count(text), 1u) << text;
    EXPECT_EQ(count("<text"), chart.texts.size() + chart.legend.size());

    const ChartLayout none = chartLayout(PupilReport{}, ChartKind::Seconds, 640, 260);
    EXPECT_TRUE(none.series.empty());
    EXPECT_NE(chartSvg(none).find(">この期間の記録はありません<"), std::string::npos);
}
