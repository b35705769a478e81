/*
 * Checks the cutting of a text to a pixel width, first with a made-up measure whose results can be
 * worked by hand, then with the font of a real label. The uncut text must be narrower than the
 * limit, while a cut text with its dots may be exactly as wide.
 */
#include "numeric/gui/LabelFit.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every character 10 pixels wide, counting the measures.
struct CountingMeasure {
    // A pointer, so that copies of the measure made during the call still add to the test's own
    // counter.
    int* calls;
    int operator()(const QString& text) const
    {
        ++*calls;
        return static_cast<int>(text.size()) * 10;
    }
};

TEST(FitTextToLabel, OnlyTextsNarrowerThanTheLimitPass)
{
    int calls = 0;
    const CountingMeasure measure { &calls };
    EXPECT_EQ(qel::FitTextToWidth(QStringLiteral("abcd"), 41, measure), QStringLiteral("abcd"));
    // Exactly as wide as the limit: cut.
    EXPECT_EQ(qel::FitTextToWidth(QStringLiteral("abcd"), 40, measure), QStringLiteral("a..."));
    // "abcdefgh" (80) at a limit of 70: the longest prefix with "..." within 70 has 4 characters.
    EXPECT_EQ(qel::FitTextToWidth(QStringLiteral("abcdefgh"), 70, measure), QStringLiteral("abcd..."));
    EXPECT_EQ(qel::FitTextToWidth(QString(), 0, measure), QString());
}

TEST(FitTextToLabel, EndsWithOneCharacterWhenNothingFitsAndProbesLogarithmically)
{
    for (int length : { 1, 2, 3, 7, 64, 1000, 4097 }) {
        const QString text(length, QLatin1Char('x'));
        // The last limit is one pixel short of the whole text, the largest tried that must cut.
        // Length 1 ends as "x...", longer than the text itself.
        for (int limit : { 0, 5, 25, 45, 10 * length / 2, 10 * length - 1 }) {
            if (limit >= 10 * length)
                continue; // the whole text passes
            int calls = 0;
            const QString fitted = qel::FitTextToWidth(text, limit, CountingMeasure { &calls });
            SCOPED_TRACE(std::to_string(length) + " / " + std::to_string(limit));
            ASSERT_TRUE(fitted.endsWith(QStringLiteral("...")));
            const int kept = static_cast<int>(fitted.size()) - 3;
            ASSERT_GE(kept, 1);
            // The longest prefix that fits, or the first character when none does.
            const int best = std::max(1, std::min(length - 1, (limit - 30) / 10));
            EXPECT_EQ(kept, best);
            // One call measures the whole text and the rest are probes: length 1000 allows 9 + 1 =
            // 10 of them.
            EXPECT_LE(calls - 1, static_cast<int>(std::log2(length)) + 1);
        }
    }
}

TEST(FitTextToLabel, MeasuresWithTheLabelFont)
{
    QLabel label;
    label.resize(120, 20);
    const QString text = QStringLiteral("A rather long variance-function file name.kxd");
    const QString fitted = FitTextToLabel(&label, text);
    const QFontMetrics metrics = label.fontMetrics();
    // The limit is 98 percent of the label width in whole pixels: 11760 / 100 gives 117.
    const int limit = 120 * 98 / 100;
    ASSERT_TRUE(fitted.endsWith(QStringLiteral("...")));
    EXPECT_LE(metrics.horizontalAdvance(fitted), limit);
    const QString longer = text.left(fitted.size() - 3 + 1) + QStringLiteral("...");
    EXPECT_GT(metrics.horizontalAdvance(longer), limit);
    EXPECT_EQ(FitTextToLabel(&label, QStringLiteral("ab")), QStringLiteral("ab"));
}

} // namespace
