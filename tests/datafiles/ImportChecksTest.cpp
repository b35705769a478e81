/*
 * Checks the rules that decide whether imported data are accepted, for replicate values, for sets
 * given as mean and SD, and for X and Y pairs. Each test builds an ImportSession by hand, runs one
 * check on it, and reads back the status, the counters, the changed values and the message in
 * FBMessage. The checks edit the session in place, marking values as missing or moving sets
 * forward. Sets and values count from 1. The blank specimen checks expect the blanks to be the
 * first sets of the session.
 */
#include "datafiles/ImportChecks.h"
#include "datafiles/ImportMessages.h"
#include "settings/AnalysisRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Sets = std::vector<std::vector<double>>;

// Replicate sets laid out as the text importer leaves them: NRep slots each, missing padding.
qel::ImportSession RawSession(const Sets& sets, int numBlanks = 0)
{
    // Set i starts at slot (i - 1) * NRep + 1, where NRep is the size of the largest set. With
    // sets of 2, 2 and 1 values, NRep is 2, the second set fills slots 3 and 4, and the third has
    // its value in slot 5 and padding in slot 6. ImportCounts holds NRep for every set, so it
    // counts slots, padding included, and not real values.
    qel::ImportSession s;
    s.NSet = static_cast<int>(sets.size());
    s.NRep = 0;
    for (const auto& set : sets)
        s.NRep = std::max(s.NRep, static_cast<int>(set.size()));
    for (int i = 1; i <= s.NSet; ++i) {
        s.ImportCounts[i] = s.NRep;
        const auto& set = sets[static_cast<std::size_t>(i - 1)];
        for (int k = 1; k <= s.NRep; ++k)
            s.ImportValues[static_cast<std::size_t>((i - 1) * s.NRep + k)] = k <= static_cast<int>(set.size())
                ? set[static_cast<std::size_t>(k - 1)]
                : qel::ImportMissing;
    }
    s.NumBlanks = numBlanks;
    return s;
}

// n values with the given mean: mean - d and mean + d alternating, the mean itself when n is odd.
std::vector<double> Spread(int n, double mean, double d = 1)
{
    // Values come in pairs around the mean, so the pairs cancel out. Spread(31, 100) gives fifteen
    // values of 99, fifteen of 101 and one of 100. The degrees of freedom are n - 1, which is what
    // the tests with blanks choose n for.
    std::vector<double> v;
    for (int i = 0; i < n - n % 2; ++i)
        v.push_back(i % 2 ? mean + d : mean - d);
    if (n % 2)
        v.push_back(mean);
    return v;
}

} // namespace

TEST(ImportChecks, PlainReplicateHalfRule)
{
    struct Row {
        const char* name;
        Sets sets;
        int result;
        const char* sentence; // a piece of the rejection text
    };
    // The limit is more than half, so exactly half passes: 2 of 4 values is accepted, 4 of 6 is
    // not. The means follow the same rule: 11 and 0 pass, while 11, 0 and -0.05 fail with 2 of 3.
    // In the last row the set with the single 5 supplies no mean, so the only mean is below zero.
    // There 2 of 3 values are non-positive too, yet the expected text is the one about means.
    const Row rows[] = {
        { "exactly half the values non-positive", { { 10, 0 }, { 12, 0 } }, 0, "" },
        { "one value more", { { 10, 0 }, { 12, 0 }, { 0, -0.1 } }, 20,
            "More than 50% of valid replicate values are zero or negative." },
        { "exactly half the means non-positive", { { 10, 12 }, { -0.1, 0.1 } }, 0, "" },
        { "one mean more", { { 10, 12 }, { -0.1, 0.1 }, { -0.2, 0.1 } }, 20,
            "More than 50% of set mean values are zero or negative." },
        { "no positive value", { { 0, -1 }, { -2, 0 } }, 20, "All replicate values are zero or negative." },
        { "positive values only in single-value sets", { { 5 }, { 0, -0.01 } }, 20,
            "All set mean values are zero or negative." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::ImportSession s = RawSession(r.sets);
        bool low = false;
        EXPECT_EQ(qel::AcceptRaw(s, low), r.result);
        if (r.result == 0) {
            EXPECT_TRUE(low); // the smallest accepted value is 0 or below
        } else {
            EXPECT_TRUE(s.FBMessage.contains(QString::fromLatin1(r.sentence))) << s.FBMessage.toStdString();
            EXPECT_TRUE(s.FBMessage.contains(QStringLiteral("The program requires at least 50%")));
        }
    }
}

TEST(ImportChecks, PlainReplicateFloors)
{
    // MaxRep 40: the floor -0.025 x 40 keeps a value exactly on it and drops one below.
    const double floor = -0.025 * 40;
    // NRep is 3, so the value on the floor of -1 is slot 2 and the one a single floating-point
    // step below it is slot 5. The dropped value becomes missing in its slot and adds one to
    // NZero; nothing moves up.
    qel::ImportSession s = RawSession({ { 40, floor, 30 }, { 20, std::nextafter(floor, -2.0), 10 }, { 1 } });
    bool low = false;
    ASSERT_EQ(qel::AcceptRaw(s, low), 0);
    EXPECT_EQ(s.NZero, 1);
    EXPECT_EQ(s.ImportValues[2], floor);
    EXPECT_EQ(s.ImportValues[5], qel::ImportMissing);
    EXPECT_TRUE(low);

    // MaxRep 200 (value floor -5), Umax 100 (mean floor -2.5): the set of mean -3.5 is dropped,
    // the single -50 falls below the value floor.
    qel::ImportSession m = RawSession({ { 200, 0 }, { -4, -3 }, { -50 } });
    ASSERT_EQ(qel::AcceptRaw(m, low), 0) << m.FBMessage.toStdString();
    EXPECT_EQ(m.NRej, 1);
    EXPECT_EQ(m.ImportValues[3], qel::ImportMissing);
    EXPECT_EQ(m.ImportValues[4], qel::ImportMissing);
    EXPECT_EQ(m.NZero, 1);
    EXPECT_EQ(m.ImportValues[5], qel::ImportMissing);
}

TEST(ImportChecks, SDAcceptance)
{
    qel::ImportSession s;
    const double means[] = { 100, -2.5, -3, 0, 50 }; // floor -0.025 x 100 = -2.5
    s.NSet = 5;
    s.Options.ReadNames = true;
    s.SetNames = { "", "a", "b", "c", "d", "e" };
    for (int i = 1; i <= 5; ++i) {
        s.ImportCounts[i] = 3;
        s.SetMeans[i] = means[i - 1];
        // The SD equals the set's number, so it shows which set ended up where. After the third
        // set is dropped, position 3 holds SD 4 and name d, which means that means, SDs and names
        // moved forward together.
        s.SetVars[i] = i;
    }
    bool low = false;
    EXPECT_EQ(qel::AcceptSD(s, low), -4);
    // The mean of -2.5 lies exactly on the floor and stays. Of the four sets left, -2.5 and 0 are
    // non-positive, exactly half, so the data still pass.
    EXPECT_EQ(s.NValid, 4);
    EXPECT_EQ(s.NOver, 1);
    EXPECT_EQ(s.SetMeans[3], 0.0);
    EXPECT_EQ(s.SetVars[3], 4.0);
    EXPECT_EQ(s.SetNames[3], QStringLiteral("d"));
    EXPECT_TRUE(low);

    qel::ImportSession r;
    r.NSet = 3;
    // All three means are above the floor of -0.25, but 2 of 3 are not positive, so the half rule
    // rejects them.
    const double half[] = { 10, 0, -0.1 };
    for (int i = 1; i <= 3; ++i)
        r.SetMeans[i] = half[i - 1];
    EXPECT_EQ(qel::AcceptSD(r, low), qel::ImportCheckRejected);
    EXPECT_EQ(r.FBMessage, qel::MakeImportMessage(5, 0, 0));
}

TEST(ImportChecks, BlankSpecimensOfReplicateData)
{
    // Non-blank sets of 31 values (30 degrees of freedom each) around 100 and 123.
    const auto nonBlank = [](int n1, int n2) { return Sets { Spread(n1, 100), Spread(n2, 123) }; };
    struct Row {
        const char* name;
        std::vector<int> blanks; // values of each blank set, spread around 0
        int n1, n2;
        int status;
        const char* piece;
    };
    // Each blank needs at least 10 degrees of freedom, the blanks together 30 and the non-blanks
    // together 60. Sets of 11 and 21 values give 10 + 20 = 30 and pass; 11 and 20 give 29. Sets of
    // 31 and 30 non-blank values give 30 + 29 = 59. In the second row the blanks also total only
    // 29 (9 + 10 + 10), but the expected text names the single weak specimen.
    const Row rows[] = {
        { "three blanks of 11 values", { 11, 11, 11 }, 31, 31, 0, "include three blank specimens." },
        { "one blank of 10 values", { 10, 11, 11 }, 31, 31, 20,
            "(one specimen contributes < 10 degrees-of-freedom)." },
        { "blank df 30", { 11, 21 }, 31, 31, 0, "include two blank specimens." },
        { "blank df 29", { 11, 20 }, 31, 31, 20,
            "(collectively they contribute only 29 degrees-of-freedom)." },
        { "non-blank df 59", { 11, 11, 11 }, 31, 30, 20, "contribute only 59 degrees-of-freedom." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Sets sets;
        for (int n : r.blanks)
            sets.push_back(Spread(n, 0));
        for (const auto& set : nonBlank(r.n1, r.n2))
            sets.push_back(set);
        qel::ImportSession s = RawSession(sets, static_cast<int>(r.blanks.size()));
        EXPECT_EQ(qel::BlankCheckRaw(s), r.status);
        EXPECT_TRUE(s.FBMessage.contains(QString::fromLatin1(r.piece))) << s.FBMessage.toStdString();
        if (r.status == 0) {
            // The most negative valid blank mean is exactly 0: Umax / 100000 raised to two digits.
            EXPECT_DOUBLE_EQ(s.BAdjust, 0.0013);
            EXPECT_TRUE(s.FBMessage.contains(QStringLiteral("adjusted upward by 0.0013 which")));
        }
    }
}

TEST(ImportChecks, BlankMeanRange)
{
    // A blank mean equal to the smallest non-blank mean (100) is out of range.
    Sets sets { Spread(11, 0), Spread(11, 0), Spread(11, 100), Spread(31, 100), Spread(31, 123) };
    qel::ImportSession s = RawSession(sets, 3);
    EXPECT_EQ(qel::BlankCheckRaw(s), 20);
    EXPECT_TRUE(s.FBMessage.contains(
        QStringLiteral("(one blank specimen data set contains out-of-range or missing values).")));
    EXPECT_TRUE(s.FBMessage.contains(QStringLiteral("Note that out-of-range blanks values")));

    // Negative blank means: the largest |mean| becomes the adjustment.
    Sets shifted { Spread(11, -0.05), Spread(11, -0.2), Spread(11, 0.1), Spread(31, 100), Spread(31, 123) };
    qel::ImportSession t = RawSession(shifted, 3);
    EXPECT_EQ(qel::BlankCheckRaw(t), 0) << t.FBMessage.toStdString();
    EXPECT_DOUBLE_EQ(t.BAdjust, 0.21); // 0.2 raised to two digits: (10 x 2.0 + 1) / 100

    // Every non-blank mean at or below zero: argument 10000, the text about all sets.
    qel::ImportSession u = RawSession({ Spread(11, 0), { 5 }, { 0, 0 }, { 0, 0 } }, 1);
    EXPECT_EQ(qel::BlankCheckRaw(u), 20);
    EXPECT_TRUE(u.FBMessage.contains(QStringLiteral("  All non-blank data sets have mean values <= 0.")));
}

TEST(ImportChecks, BlankCountAgainstSets)
{
    struct Row {
        const char* name;
        int sets, blanks;
        const char* piece;
    };
    const Row rows[] = {
        { "as many blanks as sets", 3, 3, "  The import data has no non-blank data sets." },
        { "one fewer", 3, 2, "  The import data has only one non-blank data set." },
        { "more blanks than sets", 3, 5,
            "  The specified number of blanks (5) exceeds the number of imported data sets (3)." },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // All sets are alike and positive, so the outcome depends only on the two counts. With 3
        // sets and 2 blanks, one non-blank set is left, which is still too few.
        Sets sets(static_cast<std::size_t>(r.sets), Spread(11, 10));
        qel::ImportSession s = RawSession(sets, r.blanks);
        EXPECT_EQ(qel::BlankCheckRaw(s), 20);
        EXPECT_TRUE(s.FBMessage.contains(QString::fromLatin1(r.piece))) << s.FBMessage.toStdString();
    }
}

TEST(ImportChecks, BlankSpecimensOfSDData)
{
    // Valid sets at the front: blanks first. N, mean, SD per set.
    struct Set {
        int n;
        double mean, sd;
    };
    const auto session = [](const std::vector<Set>& sets, int blanks) {
        // Sets the valid counts directly, so BlankCheckSD can be tested without running AcceptSD
        // first.
        qel::ImportSession s;
        s.NumBlanks = blanks;
        s.NSet = static_cast<int>(sets.size());
        s.NValid = s.NSet;
        s.NValidBlanks = blanks;
        for (int i = 1; i <= s.NSet; ++i) {
            s.ImportCounts[i] = sets[static_cast<std::size_t>(i - 1)].n;
            s.SetMeans[i] = sets[static_cast<std::size_t>(i - 1)].mean;
            s.SetVars[i] = sets[static_cast<std::size_t>(i - 1)].sd;
        }
        return s;
    };
    // The blank mean of -0.4 is within five standard errors of zero (about 1.8), and the degrees
    // of freedom are 30 for the blank and 60 for the others, both just enough. The shift is 0.4
    // raised to 0.41.
    qel::ImportSession ok = session({ { 31, -0.4, 2 }, { 31, 100, 5 }, { 31, 200, 5 } }, 1);
    EXPECT_EQ(qel::BlankCheckSD(ok), 0) << ok.FBMessage.toStdString();
    EXPECT_DOUBLE_EQ(ok.BAdjust, 0.41);
    // Relies on the adjustment that BlankCheckSD has just worked out; it returns the shift and
    // moves the stored means, so 100 becomes 100.41.
    EXPECT_DOUBLE_EQ(qel::ApplySDBlankShift(ok), 0.41);
    EXPECT_DOUBLE_EQ(ok.SetMeans[2], 100.41);
    EXPECT_TRUE(ok.FBMessage.contains(
        QStringLiteral("all imported set mean values have been adjusted upward by 0.41")));

    // |mean| more than five standard errors from zero: 5 x 2 / sqrt(31) is about 1.8.
    qel::ImportSession far = session({ { 31, 1.9, 2 }, { 31, 100, 5 }, { 31, 200, 5 } }, 1);
    EXPECT_EQ(qel::BlankCheckSD(far), 20);
    EXPECT_TRUE(far.FBMessage.contains(
        QStringLiteral("(the mean value differs from zero by more than five standard errors).")));

    // The last set has one value fewer, which gives 30 + 29 = 59 degrees of freedom.
    qel::ImportSession few = session({ { 31, 0, 2 }, { 31, 100, 5 }, { 30, 200, 5 } }, 1);
    EXPECT_EQ(qel::BlankCheckSD(few), 20);
    EXPECT_TRUE(few.FBMessage.contains(QStringLiteral("contribute only 59 degrees-of-freedom.")));
}

TEST(ImportChecks, VersionOneCapacity)
{
    // 100000 sets of 2 values fit; appending to 10 sets x 50 keeps sets while (10 + i) x 50 fits.
    std::vector<int> counts(100001, 2);
    int nSet = 100000, nRep = 2, nObs = 200000;
    EXPECT_TRUE(qel::CheckDataAdd(nSet, nRep, nObs, QStringLiteral("New"), counts, {}));
    EXPECT_EQ(nSet, 100000);
    // nSet, nRep and nObs are both input and output, so this call starts from the 100000 sets that
    // the first one left unchanged. False reports that sets were cut: 200000 / 50 - 10 = 3990 new
    // sets fit beside the 10 stored ones. The new sets take on the stored width of 50, while nObs
    // still counts real values, 2 * 3990 = 7980.
    EXPECT_FALSE(qel::CheckDataAdd(nSet, nRep, nObs, QStringLiteral("Add"), counts, { 10, 50 }));
    EXPECT_EQ(nSet, 200000 / 50 - 10);
    EXPECT_EQ(nRep, 50);
    EXPECT_EQ(nObs, 2 * nSet);
}

TEST(ImportChecks, VersionOneRange)
{
    // Slot 0 is unused. The four values that follow meet different rules: 1e-16 becomes 0,
    // 12345678 is cut to the upper limit, -20000000 becomes missing and 5 is within range.
    std::vector<double> values { 0, 1e-16, 12345678, -20000000, 5 };
    std::vector<int> counts { 0, 4 };
    int nZero = -1, nOver = -1, nRej = -1;
    bool low = true;
    EXPECT_EQ(qel::CheckDataRange(nZero, nOver, nRej, 1, 4, values, counts, low), 0);
    EXPECT_EQ(values[1], 0.0);
    EXPECT_EQ(values[2], 9999999.99999999);
    EXPECT_EQ(values[3], qel::ImportMissing);
    EXPECT_EQ(nZero, 1);
    EXPECT_EQ(nOver, 1);
    EXPECT_TRUE(low);
}

TEST(ImportChecks, RegressionPairs)
{
    const auto pairs = [](std::vector<std::pair<double, double>> xy) {
        qel::ImportSession s;
        s.NSet = static_cast<int>(xy.size());
        for (int i = 1; i <= s.NSet; ++i) {
            s.SetMeans[i] = xy[static_cast<std::size_t>(i - 1)].first;
            s.SetVars[i] = xy[static_cast<std::size_t>(i - 1)].second;
        }
        return s;
    };
    bool low = true;
    // The floor follows the largest X, 100, so -10 is below -2.5 and is marked in place; unlike
    // the SD sets, later pairs do not move up. The X-values that remain are positive, so low,
    // which started as true, must be cleared.
    qel::ImportSession limit = pairs({ { 100, 1 }, { 50, 2 }, { -10, 3 } });
    EXPECT_TRUE(qel::CheckRegressionPairs(limit, false, low).isEmpty());
    EXPECT_EQ(limit.RegImportLimitX, -0.025 * 100);
    EXPECT_EQ(limit.SetMeans[3], qel::ImportPairMissing);
    EXPECT_EQ(limit.NZero, 1);
    EXPECT_FALSE(low);

    // The second argument changes only the wording about Y-values here, not the verdict.
    qel::ImportSession allX = pairs({ { 0, 1 }, { -1, 2 } });
    EXPECT_EQ(qel::CheckRegressionPairs(allX, false, low),
        QStringLiteral("All X-values are <= 0.  At least 50% of X and Y values must be > 0."));
    EXPECT_EQ(qel::CheckRegressionPairs(allX, true, low),
        QStringLiteral("All X-values are <= 0.  At least 50% of both X-values and Y-values must be > 0."));

    // 3 of 5 X-values are zero, just over half, and since some are positive the text differs from
    // the case above.
    qel::ImportSession most = pairs({ { 10, 1 }, { 20, 1 }, { 0, 1 }, { 0, 1 }, { 0, 1 } });
    EXPECT_EQ(qel::CheckRegressionPairs(most, false, low),
        QStringLiteral(
            "The data do not satisfy the requirement that at least 50% of valid X-values must be > 0."));
}

TEST(ImportChecks, StoreChoice)
{
    using qel::ImportStore;
    EXPECT_EQ(qel::StoreChoice(QStringLiteral("New"), true, true), ImportStore::New);
    // In these cases the first flag decides for Add, between Incoming and Append, and the second
    // flag decides for Replace, between Incoming and Replace.
    EXPECT_EQ(qel::StoreChoice(QStringLiteral("Add"), true, true), ImportStore::Incoming);
    EXPECT_EQ(qel::StoreChoice(QStringLiteral("Add"), false, true), ImportStore::Append);
    EXPECT_EQ(qel::StoreChoice(QStringLiteral("Replace"), true, true), ImportStore::Incoming);
    EXPECT_EQ(qel::StoreChoice(QStringLiteral("Replace"), true, false), ImportStore::Replace);
}
