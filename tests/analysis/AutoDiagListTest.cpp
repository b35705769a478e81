// The estimate-all diagnostics lines, code by code.
#include <gtest/gtest.h>

#include "analysis/AutoEstimation.h"
#include "settings/ProcGlobals.h"

namespace {

// Checks the text lines that MakeAutoDiagLines builds from the diagnostic codes in the global
// AutoFitStatus. A table test puts one code on one model at a time and compares the whole list; a
// second test sets two models and looks at the order of their blocks. Both call StartAutoFitStatus
// before setting their codes, because that call refills FitDiag. A block is a line of one space,
// the caption behind one space, then the text lines behind five.
struct DiagCase {
    const char* name;
    int model, code;
    double umin;
    bool flexibleIncluded;
    std::vector<const char*> lines; // without the five leading spaces; empty: no block
};

// Indexed by model number: element 0 stays an empty string so that captions 1 to 8 sit at their
// own numbers.
std::array<QString, 9> Captions()
{
    std::array<QString, 9> c;
    for (int n = 1; n <= 8; ++n)
        c[std::size_t(n)] = qel::AutoModelCaption(n);
    return c;
}

// The sign of Umin changes the ending for model 1: code 1 with Umin 1 adds that the other flexible
// functions have been suppressed, with Umin -1 it does not. For code 200, flexibleIncluded = false
// drops the block of model 2 but not that of model 5. A code without a text, such as 3 on model 3
// or 100 on model 4, must give an empty list, not a bare caption.
TEST(AutoDiagList, EachCodeGivesItsBlock)
{
    const char* numerical = "A numerical error occurred during variance function estimation.";
    // A code has to be read together with its model: 12 means a straight line for model 1 but no
    // minimum within the range for model 3.
    const DiagCase cases[] = {
        { "1 failed, U+", 1, -1, 1, true,
            { numerical, "The other flexible variance functions have been suppressed." } },
        { "1 failed, U-", 1, -1, -1, true, { numerical } },
        { "1 hook, U+", 1, 1, 1, true,
            { "The fitted function exhibited the \"hook\" effect and a straight line",
                "variance function is suggested as the default.  The other flexible",
                "variance functions have been suppressed." } },
        { "1 hook, U-", 1, 1, -1, true,
            { "The fitted function exhibited the \"hook\" effect and a straight line",
                "variance function is suggested as the default." } },
        { "1 line, no CI, U+", 1, 12, 2, true,
            { "The fitted function reduced to virtually a straight line and a",
                "straight line variance function is suggested as the default.",
                "In addition, confidence itervals are not available.  The other",
                "flexible variance functions have been suppressed." } },
        { "1 line, no CI, U-", 1, 12, -2, true,
            { "The fitted function reduced to virtually a straight line and a",
                "straight line variance function is suggested as the default.",
                "In addition, confidence itervals are not available." } },
        { "1 hook, no CI, U+", 1, 11, 2, true,
            { "The fitted function exhibited the \"hook\" effect and a straight line",
                "variance function is suggested as the default.  In addtion, confidence",
                "intervals are not available.  The other flexible variance functions",
                "have been suppressed." } },
        { "1 hook, no CI, U-", 1, 11, -2, true,
            { "The fitted function exhibited the \"hook\" effect and a straight line",
                "variance function is suggested as the default.  In addtion, confidence",
                "intervals are not available." } },
        { "2 hook, no CI", 2, 11, 1, true,
            { "The fitted function exhibited the \"hook\" effect and cannot be selected.",
                "In addtion, confidence intervals are not available." } },
        { "3 hook, no CI", 3, 11, 1, true,
            { "The fitted function exhibited the \"hook\" effect and cannot be selected.",
                "In addition, confidence intervals are not available." } },
        { "2 negative means, included", 2, 200, -1, true,
            { "Function cannot be estimated when negative mean values are present." } },
        { "2 negative means, excluded", 2, 200, -1, false, {} },
        { "2 no reduction, no CI", 2, 103, 1, true,
            { "The fitted function failed to reduce the log likelihood ratio",
                "relative to the standard 3-parameter function (equation 1) and",
                "cannot be selected.  In addition, confidence intervals are not", "available." } },
        { "3 empty range", 3, -3, 1, true,
            { "The function is required to produce a minimum within the range",
                "Umin to the lesser of Umax/20 and 5*Umin, but these criteria",
                "generate an upper limit <= Umin with the current data." } },
        { "3 no minimum, no CI", 3, 12, 1, true,
            { "The fitted function failed to produce a minimum within the range Umin",
                "to the lesser of Umax/20 and 5*Umin.  In addition, confidence",
                "intervals are not available." } },
        { "3 no reduction, no CI", 3, 110, 1, true,
            { "The fitted function failed to reduce the log likelihood ratio",
                "relative to the standard 3-parameter function (equation 1) and",
                "cannot be selected.  In addition, confidence intervals are not", "available." } },
        { "3 code 3 has no entry", 3, 3, 1, true, {} },
        { "5 zero means", 5, 200, 0, false,
            { "Function cannot be estimated when zero or negative mean values are", "present." } },
        { "6 turning point", 6, 300, -1, true,
            { "The function was successfully estimated but has a turning point",
                "at U = 0 and predicted variances are zero or negative in the",
                "vicinity of the turning point." } },
        { "8 non-integer K", 8, 200, -1, true,
            { "Function cannot be estimated when negative mean values are present",
                "unless the exponent (K) is an integer." } },
        { "4 failed", 4, -1, 1, true, { numerical } },
        { "7 no CI", 7, 3, 1, true,
            { "The function was successfully estimated but confidence intervals", "are not available." } },
        { "4 unlisted code", 4, 100, 1, true, {} },
        { "code 0", 1, 0, 1, true, {} },
    };
    for (const DiagCase& c : cases) {
        SCOPED_TRACE(c.name);
        qel::StartAutoFitStatus(8, c.umin);
        // The start state already holds code 200 for some models when Umin is zero or negative:
        // with Umin -1 these are 2, 3 and 5. Left in place, they would add blocks of their own to
        // the case's single one.
        for (int n = 1; n <= 8; ++n)
            AutoFitStatus.FitDiag[n] = 0;
        AutoFitStatus.FitDiag[c.model] = c.code;
        QStringList expected;
        // The separator and the caption are expected only together with text, so a case without
        // lines expects nothing at all.
        if (!c.lines.empty()) {
            expected << QStringLiteral(" ") << QStringLiteral(" ") + qel::AutoModelCaption(c.model);
            for (const char* line : c.lines)
                expected << QStringLiteral("     ") + QString::fromLatin1(line);
        }
        // Whole lists are compared, so the line breaks and the double spaces inside the texts
        // count too.
        EXPECT_EQ(qel::MakeAutoDiagLines(
                      Captions(), QStringLiteral("20"), QStringLiteral("5"), c.umin, c.flexibleIncluded),
            expected);
    }
}

TEST(AutoDiagList, BlocksFollowTheModelOrder)
{
    // With Umin 1 the start state has no codes of its own, so nothing needs clearing here.
    qel::StartAutoFitStatus(8, 1);
    // Model 7 is set before model 2, yet the block of model 2 has to come first.
    AutoFitStatus.FitDiag[7] = 3;
    AutoFitStatus.FitDiag[2] = 1;
    const QStringList lines
        = qel::MakeAutoDiagLines(Captions(), QStringLiteral("10"), QStringLiteral("10"), 1, true);
    // Model 2 gives separator, caption and one text line (0 to 2), model 7 separator, caption and
    // two text lines (3 to 6), seven in all. The assertion also stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[1], QStringLiteral(" 2.  V = B1 + B2*(U**J)"));
    EXPECT_EQ(lines[4], QStringLiteral(" 7.  V = (B1 + B2*U)**K"));
}

} // namespace
