/*
 * Checks the choice of a variance function among twelve candidates without opening a window:
 * entries 1 to 6 belong to the raw run, 7 to 12 (shown as a to f) to the grouped run. The tests
 * fill a record by hand in the state an estimation run leaves, then pass it to the routines that
 * make captions, list positions, texts and diagnostics from it. Later tests carry a chosen
 * candidate into a Bland-Altman record and put a normalising function back. Within a test the
 * order of calls matters, since applying one result changes the record the next one reads.
 */
#include "BAFixture.h"

#include "blandaltman/BAAutoEstRun.h"
#include "blandaltman/BAAutoVFChoice.h"
#include "blandaltman/BANormalising.h"
#include "estimation/QELBAEstLibrary.h"
#include "numeric/Distributions.h"

#include <boost/math/distributions/students_t.hpp>

namespace {

class BAAutoVFChoice : public batest::BAStateTest {
protected:
    void SetUp() override
    {
        BAStateTest::SetUp();
        InitBlandAltmanAutoVF(A);
    }
    // Entry e reached Model with statistic S and p value P at the model's places.
    void Fit(int e, int Model, double S, double P, int Code = 0)
    {
        A.VFModel[e] = Model;
        A.VFDiagnostic[e] = Code;
        // The place of the statistic in VFDetails depends on the model, with the p value right
        // after it. When the place is not positive, S and P are dropped and the details stay as
        // they were.
        const int at = qel::BAStatisticPlace(Model);
        if (at > 0) {
            A.VFDetails[e][at] = S;
            A.VFDetails[e][at + 1] = P;
        }
    }
    TBlandAltmanAutoVF A;
};

} // namespace

// Large statistics lose decimals: 12345.678901 becomes 12345.679, and 2500000.75 comes out as
// 2500000, not rounded up. A statistic of 4.9e-6 counts as zero and brings p = 1.0 with it,
// although 0.99 was passed. Other p values show four decimals, or "< 0.0001" when smaller:
// 0.00010001 is still printed as 0.0001, 1e-6 is not.
TEST_F(BAAutoVFChoice, StatisticTextsFollowTheMagnitude)
{
    const struct {
        double s, p;
        QChar sep;
        const char *a, *b;
    } cases[] = {
        { 0, 1, QLatin1Char('.'), "0.0;", "  p = 1.0" },
        { 4.9e-6, 0.99, QLatin1Char('.'), "0.0;", "  p = 1.0" },
        { 3.84, 0.05, QLatin1Char('.'), "3.84;", "  p = 0.0500" },
        { 3.84, 0.05, QLatin1Char(','), "3,84;", "  p = 0,0500" },
        { 123.456, 0.25, QLatin1Char('.'), "123.456;", "  p = 0.2500" },
        { 12345.678901, 1e-6, QLatin1Char('.'), "12345.679;", "  p < 0.0001" },
        { 2500000.75, 0, QLatin1Char(','), "2500000;", "  p < 0,0001" },
        { 7.25, 0.00010001, QLatin1Char('.'), "7.25;", "  p = 0.0001" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s);
        const qel::ScopedDecimalSeparator sep(c.sep);
        const qel::BAStatisticTexts t = qel::BAFormatStatistic(c.s, c.p, c.sep);
        EXPECT_EQ(t.Statistic, QString::fromLatin1(c.a));
        EXPECT_EQ(t.P, QString::fromLatin1(c.b));
    }
}

// An entry that has reached no model shows the function it is meant to fit. Once a model is
// reached, the caption describes that model under the entry's own number or letter, so entry 4
// turns into the straight line when it ends at model 1.
TEST_F(BAAutoVFChoice, RowCaptionsShowTheModelReached)
{
    EXPECT_EQ(qel::BARowCaption(A, 1), QStringLiteral("1.  V = B1"));
    EXPECT_EQ(qel::BARowCaption(A, 6), QStringLiteral("6.  V = B1 + B2*U + B3*(U**J)"));
    EXPECT_EQ(qel::BARowCaption(A, 8), QStringLiteral("b.  V = B1*(U**2)"));
    EXPECT_EQ(qel::BARowCaption(A, 12), QStringLiteral("f.   V = B1 + B2*U + B3*(U**J)"));
    EXPECT_EQ(qel::BARowCaption(A, 4), QStringLiteral("4.  V = (B1 + B2*U)**J"));
    Fit(4, 1, 1, 0.3);
    EXPECT_EQ(qel::BARowCaption(A, 4), QStringLiteral("4.  V = B1 + B2*U"));
    Fit(11, 1, 1, 0.3);
    EXPECT_EQ(qel::BARowCaption(A, 11), QStringLiteral("e.  V = B1 + B2*U"));
    Fit(5, 3, 1, 0.3);
    EXPECT_EQ(qel::BARowCaption(A, 5), QStringLiteral("5.  V = B1 + B2*(U**J)"));
    const struct {
        int e;
        double form;
        const char* caption;
    } forms[] = { { 4, -1, "4.  V = B1*(B2 - U)**J" }, { 4, 0, "4.  V = (B1 + B2*U)**J" },
        { 10, 1, "d.  V = B1*(B2 + U)**J" } };
    for (const auto& f : forms) {
        Fit(f.e, 2, 1, 0.3);
        // Place 4 of the details picks the written form of model 2: -1 gives B2 - U, 1 gives B2 +
        // U, and 0 keeps (B1 + B2*U)**J.
        A.VFDetails[f.e][4] = f.form;
        EXPECT_EQ(qel::BARowCaption(A, f.e), QString::fromLatin1(f.caption)) << f.form;
    }
}

// Each call builds on the ones before it, because the list position counts the entries already
// listed. The functions must therefore be applied in ascending order.
TEST_F(BAAutoVFChoice, ResultsListTheRawCandidatesInOrder)
{
    // Candidates 1, 3, 4 (the line), 5 (the line as well) and 6 fitted; 2 failed.
    Fit(1, 6, 5.5, 0.02);
    auto d = qel::ApplyBAResult(A, 1, false, QLatin1Char('.'));
    EXPECT_TRUE(d.Succeeded && d.Listed);
    EXPECT_EQ(d.ItemPosition, 0);
    EXPECT_EQ(A.BPValue[1], 5.5);
    EXPECT_FALSE(A.Approved[1]);
    EXPECT_FALSE(d.SuppressRest);
    EXPECT_EQ(d.Texts.Statistic, QStringLiteral("5.5;"));

    // Entry 2 was given no model, which counts as a failure. Its BPValue of 1e200 marks it as
    // unlisted and keeps it out of the search for the least statistic; entry 3 then takes position
    // 1, not 2.
    d = qel::ApplyBAResult(A, 2, false, QLatin1Char('.'));
    EXPECT_FALSE(d.Succeeded || d.Listed || d.ShowTexts);
    EXPECT_TRUE(d.EnableDiagnostics);
    EXPECT_TRUE(A.RawDiagnostic);
    EXPECT_EQ(A.BPValue[2], 1e200);

    Fit(3, 8, 0.5, 0.48);
    d = qel::ApplyBAResult(A, 3, false, QLatin1Char('.'));
    EXPECT_EQ(d.ItemPosition, 1);
    EXPECT_EQ(d.ItemText, QStringLiteral("3.  V = B1 + B2*(U**2)"));

    Fit(4, 1, 0.25, 0.6, qel::BADiagHook);
    // Function 4 ended at the straight line, so it succeeds and is listed under the line's
    // caption, yet its code still enables the diagnostics.
    d = qel::ApplyBAResult(A, 4, false, QLatin1Char('.'));
    EXPECT_TRUE(d.Listed && d.EnableDiagnostics);
    EXPECT_EQ(d.ItemPosition, 2);
    EXPECT_EQ(d.Caption, QStringLiteral("4.  V = B1 + B2*U"));

    // The same line again: shown, not listed a second time.
    Fit(5, 1, 0.25, 0.6, qel::BADiagNearLine);
    d = qel::ApplyBAResult(A, 5, false, QLatin1Char('.'));
    EXPECT_TRUE(d.Succeeded && d.ShowTexts && d.EnableDiagnostics);
    EXPECT_FALSE(d.Listed);
    // Success and listing are separate: the row shows 0.25, but the 1e200 here makes the search
    // for the best function pass over the repeated line.
    EXPECT_EQ(A.BPValue[5], 1e200);
    EXPECT_EQ(d.Texts.Statistic, QStringLiteral("0.25;"));

    // Listed so far: 1, 3, 4; function 6 goes after them.
    Fit(6, 4, 0.75, 0.4);
    d = qel::ApplyBAResult(A, 6, false, QLatin1Char('.'));
    EXPECT_EQ(d.ItemPosition, 3);
    // The listed values are now 5.5, 0.5, 0.25 and 0.75 for entries 1, 3, 4 and 6. Entry 4 has the
    // least, and its index is 2 because items are counted from 0 and unlisted entries are skipped.
    EXPECT_EQ(A.BPValue[6], 0.75);
    // The least statistic among the listed 1, 3, 4, 6 is the third item.
    EXPECT_EQ(qel::BABestFunctionIndex(A), 2);
}

// The function number runs from 1 to 6 in the grouped run too: with the flag set, function 3
// becomes entry 3 + 6 = 9. A position of -1 stands for the end of the list, so the raw items keep
// their places.
TEST_F(BAAutoVFChoice, GroupedResultsAppendAndLeaveTheRawFlag)
{
    Fit(9, 8, 1.5, 0.2);
    auto d = qel::ApplyBAResult(A, 3, true, QLatin1Char('.'));
    EXPECT_EQ(d.Entry, 9);
    EXPECT_EQ(d.ItemPosition, -1);
    EXPECT_EQ(d.ItemText, QStringLiteral("c.  V = B1 + B2*(U**2)"));
    d = qel::ApplyBAResult(A, 4, true, QLatin1Char('.'));
    EXPECT_FALSE(d.Succeeded);
    EXPECT_TRUE(d.EnableDiagnostics);
    EXPECT_FALSE(A.RawDiagnostic);

    // A constant variance found by candidate a suppresses b to f.
    InitBlandAltmanAutoVF(A);
    // A constant variance is still a success with model 6, so it is listed even though it enables
    // the diagnostics and stops the rest.
    Fit(7, 6, 0, 1, qel::BADiagConstant);
    for (int e = 8; e <= 12; ++e)
        A.Approved[e] = false;
    d = qel::ApplyBAResult(A, 1, true, QLatin1Char('.'));
    EXPECT_TRUE(d.SuppressRest && d.Listed && d.EnableDiagnostics);
    EXPECT_EQ(d.Texts.Statistic, QStringLiteral("0.0;"));
}

// The look of a row is worked out from the record alone. A model reached means Succeeded, a
// diagnostic code without a model means Failed, and an entry still approved is Waiting. Entries 2
// and 3 have no model, code or approval: they were passed over after the constant variance of
// entry 1.
TEST_F(BAAutoVFChoice, RestoredRowsFollowTheRecord)
{
    Fit(1, 6, 1, 0.3, qel::BADiagConstant);
    Fit(8, 7, 1, 0.3);
    Fit(9, 0, 0, 0, qel::BADiagNumerical);
    for (int e : { 1, 2, 3, 8, 9 })
        A.Approved[e] = false;
    const struct {
        int e;
        qel::BARowLook look;
    } rows[] = { { 1, qel::BARowLook::Succeeded }, { 2, qel::BARowLook::Suppressed },
        { 3, qel::BARowLook::Suppressed }, { 4, qel::BARowLook::Waiting }, { 7, qel::BARowLook::Waiting },
        { 8, qel::BARowLook::Succeeded }, { 9, qel::BARowLook::Failed } };
    for (const auto& r : rows)
        EXPECT_EQ(qel::BARestoredRowLook(A, r.e), r.look) << r.e;
}

// Digits 1 to 6 give entries 1 to 6 and letters a to f give 7 to 12, so f is 7 + 5 = 12. An empty
// item or another first character, even the digit 7, gives 0, which ApplyBAAutoVFChoice refuses.
TEST_F(BAAutoVFChoice, CandidateOfAnItemIsItsFirstCharacter)
{
    const struct {
        const char* item;
        int c;
    } cases[] = { { "1.  V = B1", 1 }, { "6.  V = B1 + B2*U + B3*(U**J)", 6 }, { "a.  V = B1", 7 },
        { "f.   V = B1 + B2*U + B3*(U**J)", 12 }, { "", 0 }, { "g.", 0 }, { "7.", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(qel::BACandidateOfItem(QString::fromLatin1(c.item)), c.c) << c.item;
}

TEST_F(BAAutoVFChoice, DiagnosticsExplainEveryCodeOnce)
{
    Fit(1, 6, 1, 0.3);
    A.Approved[1] = false;
    A.VFDiagnostic[2] = qel::BADiagShiftRefused; // refused with a data shift, still approved
    Fit(4, 2, 1, 0.3, qel::BADiagHook);
    A.VFDetails[4][4] = 1;
    // Entry 13 holds the outcome of the straight line in the raw run. Its code supplies the reason
    // in brackets for entries 4 and 5, which kept their own models because the line could not
    // replace them.
    A.VFDiagnostic[13] = qel::BADiagRatio;
    Fit(5, 3, 1, 0.3, qel::BADiagNearLine);
    Fit(6, 0, 0, 0, qel::BADiagNoTurningPoint);
    Fit(7, 6, 0, 1, qel::BADiagConstant);
    // Here model 1 was reached, so the same code as for entry 5 is worded as a replacement by the
    // line and no reason in brackets follows.
    Fit(10, 1, 1, 0.3, qel::BADiagNearLine);
    Fit(11, 2, 1, 0.3, qel::BADiagHook); // still to be estimated: nothing to say
    Fit(12, 0, 0, 0, qel::BADiagWeights);
    for (int e : { 4, 5, 6, 7, 10, 12 })
        A.Approved[e] = false;
    const QStringList expected {
        " ",
        " 2.  V = B1*(U**2)",
        "     This function is not permitted when one or more Mean values is zero",
        "     or negative.",
        " ",
        " 4.  V = B1*(B2 + U)**J",
        "     The fitted function exhibited the \"hook\" effect but the straight",
        "     line variance function was not available as a substitute (predicted",
        "     SDs changed by > 1000000-fold over the range of Mean values).",
        " ",
        " 5.  V = B1 + B2*(U**J)",
        "     The function reduced to virtually a straight line but the straight",
        "     line variance function was not available as a substitute (predicted",
        "     SDs changed by > 1000000-fold over the range of Mean values).",
        " ",
        " 6.  V = B1 + B2*U + B3*(U**J)",
        "     No turning point occurred within the range of Mean values.",
        " ",
        " a.  V = B1",
        "     Variance is constant to within the numerical accuracy of the",
        "     machine so variance functions b through f have been suppressed.",
        " ",
        " d.  V = B1 + B2*U",
        "     The fitted function reduced to virtually a straight line and",
        "     has been replaced by a straight line variance function.",
        " ",
        " f.  V = B1 + B2*U + B3*(U**J)",
        "     Predicted SDs either excessively large or very close to zero.",
        "     Numerical inaccuracies are virtually guaranteed.",
    };
    // With a shift of 0.5 the refusal of function 2 fills the first four lines. With 0 that block
    // disappears and the report opens at expected[4], the block of function 4.
    EXPECT_EQ(qel::MakeBADiagLines(A, 0.5), expected);
    // Without a shift the refusal of function 2 is no longer explained.
    EXPECT_EQ(qel::MakeBADiagLines(A, 0).mid(0, 2), expected.mid(4, 2));
}

// A grouped entry takes the fate of its straight line from entry 14, where raw entries use 13.
// Only the last two lines of the five-line block depend on that code.
TEST_F(BAAutoVFChoice, DiagnosticsOfTheLineSubstituteAndOtherCodes)
{
    const struct {
        int lineCode;
        const char *first, *second;
    } lines[] = {
        { qel::BADiagCovariance, "     line variance function was not available as a substitute (CIs could",
            "     not be calculated - essential for back-transforming Bland-Altman CIs)." },
        { qel::BADiagWeights, "     line variance function was not available as a substitute (predicted",
            "     SDs were either excessively large or very close to zero)." },
        { qel::BADiagNotPositive, "     line variance function was not available as a substitute (failed to",
            "     predict finite and positive SDs over the entire range of Mean values)." },
        { qel::BADiagNumerical, "     line variance function was not available as a substitute (numerical",
            "     error during estimation)." },
    };
    for (const auto& l : lines) {
        InitBlandAltmanAutoVF(A);
        Fit(10, 2, 1, 0.3, qel::BADiagHook);
        A.VFDetails[10][4] = -1;
        A.Approved[10] = false;
        A.VFDiagnostic[14] = l.lineCode;
        const QStringList r = qel::MakeBADiagLines(A, 0);
        ASSERT_EQ(r.size(), 5) << l.lineCode;
        EXPECT_EQ(r[1], QStringLiteral(" d.  V = B1*(B2 - U)**J"));
        EXPECT_EQ(r[3], QString::fromLatin1(l.first));
        EXPECT_EQ(r[4], QString::fromLatin1(l.second));
    }
    const struct {
        int code;
        QStringList text;
    } codes[] = {
        { qel::BADiagCovariance,
            { "     Variance function CIs could not be calculated, but they are",
                "     required for back-transforming Bland-Altman CIs." } },
        { qel::BADiagRatio,
            { "     Predicted SD changed by > 1000000-fold over the range of Mean",
                "     values.  Numerical inaccuracies are virtually guaranteed." } },
        { qel::BADiagNotPositive,
            { "     The variance function failed to predict finite and positive SDs",
                "     over the entire range of Mean values." } },
        { qel::BADiagNumerical, { "     Numerical error occurred during variance function estimation." } },
        { qel::BADiagHook, {} }, // a hook without a model reached says nothing
    };
    for (const auto& c : codes) {
        InitBlandAltmanAutoVF(A);
        A.VFDiagnostic[3] = c.code;
        A.Approved[3] = false;
        const QStringList r = qel::MakeBADiagLines(A, 0);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(r.isEmpty());
            continue;
        }
        EXPECT_EQ(r.mid(0, 2), (QStringList { " ", " 3.  V = B1 + B2*(U**2)" })) << c.code;
        EXPECT_EQ(r.mid(2), c.text) << c.code;
    }
    InitBlandAltmanAutoVF(A);
    Fit(1, 6, 1, 0.3, qel::BADiagConstant);
    A.Approved[1] = false;
    EXPECT_EQ(qel::MakeBADiagLines(A, 0).last(),
        QStringLiteral("     machine so variance functions 2 through 6 have been suppressed."));
}

// The degrees of freedom are those of the data less the fitted parameters. Entry 3 is raw: 60
// pairs - 2 = 58. Entries 10 and 7 are grouped and start from GroupDF: 22 - 3 = 19 and 22 - 1 =
// 21. FileName tells the runs apart, a bare question mark for raw pairs and ?5 for five groups.
TEST_F(BAAutoVFChoice, ChoiceTakesTheDegreesOfFreedomLeft)
{
    A.StoreNSets = 60;
    A.GroupDF = 22;
    A.GroupNum = 5;
    Fit(3, 8, 1, 0.3);
    A.VFDetails[3][1] = 4;
    A.VFDetails[3][2] = 0.01;
    Fit(10, 2, 1, 0.3);
    A.VFDetails[10][1] = 2;
    A.VFDetails[10][2] = 0.1;
    A.VFDetails[10][3] = 1.5;
    Fit(7, 6, 1, 0.3);
    const struct {
        int c, model, df;
        const char* file;
    } cases[] = { { 3, 8, 58, "?" }, { 10, 2, 19, "?5" }, { 7, 6, 21, "?5" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        TBlandAltman B = BlandAltmanState;
        ASSERT_TRUE(qel::ApplyBAAutoVFChoice(A, c.c, B));
        EXPECT_EQ(B.MModel, c.model);
        EXPECT_EQ(B.VFDF, c.df);
        EXPECT_EQ(B.FileName, QString::fromLatin1(c.file));
        // The program's t quantile holds about four significant digits.
        const double t = boost::math::quantile(boost::math::students_t(c.df), 0.975);
        EXPECT_NEAR(B.VFT, t, 3e-4 * t);
        // The second argument is the two-sided tail, so 0.05 matches the 0.975 quantile above:
        // about 2.0017 for 58 degrees of freedom, where the tolerance allows some 0.0006.
        EXPECT_EQ(B.VFT, StudentTQuantile(c.df, 0.05));
    }
    TBlandAltman B = BlandAltmanState;
    EXPECT_FALSE(qel::ApplyBAAutoVFChoice(A, 4, B)); // not fitted
    EXPECT_FALSE(qel::ApplyBAAutoVFChoice(A, 0, B));
    // Model 2 has three parameters, so this leaves 2 - 3 = -1. A refused choice must also leave
    // the target record untouched, which the comparison after it checks.
    A.GroupDF = 2;
    EXPECT_FALSE(qel::ApplyBAAutoVFChoice(A, 10, B)); // no degrees of freedom left
    EXPECT_EQ(B, BlandAltmanState);
    const int params[] = { 0, 2, 3, 3, 4, 0, 1, 1, 2, 2, 2, 0 };
    for (int m = 0; m <= 11; ++m)
        EXPECT_EQ(qel::BAFittedParameters(m), params[m]) << m;
}

TEST_F(BAAutoVFChoice, NormalisingPartPutsBackEveryField)
{
    TBlandAltman B = BlandAltmanState;
    B.RM = 3; // not part of the function
    const qel::BANormalisingPart kept = qel::TakeBANormalisingPart(B);
    TBlandAltman changed = B;
    changed.FileName = QStringLiteral("?7");
    changed.FTime = 45000.5;
    changed.MModel = 4;
    changed.MB1 = 1;
    changed.MB2 = 2;
    changed.MB3 = 3;
    changed.MJ = 1.5;
    changed.MDelta = -1;
    changed.MRepAdj = 2;
    changed.VFDF = 40;
    changed.VFT = 2.02;
    changed.Covar[35] = 0.125;
    changed.RM = 9;
    ASSERT_TRUE(qel::BANormalisingFunctionDiffers(B, changed));
    qel::PutBANormalisingPart(kept, changed);
    // RM still differs between the two records, 3 against 9, so their equality here shows that the
    // comparison looks only at the normalising function. The put-back leaves the 9 alone for the
    // same reason.
    EXPECT_FALSE(qel::BANormalisingFunctionDiffers(B, changed));
    EXPECT_EQ(changed.RM, 9);
}
