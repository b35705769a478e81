/*
 * Checks the histogram schemes stored for 16 plot types and the stored biological variation
 * values. A scheme is six titles and 18 options: the defaults fill one title list and one set of
 * option arrays shared by all types, and these are joined into a text, written to the settings
 * file in a scratch folder and read back. The reader reports a status and changes the shared data
 * only if the whole scheme is good. Biological variation is stored in whole thousandths, under a
 * key for each data type.
 */
#include "settings/HistogramSchemes.h"

#include "common/TestSupport.h"
#include "platform/FormatSettings.h"
#include "settings/SettingsFiles.h"

#include <gtest/gtest.h>

namespace {

const QString Sep = QString(QChar(0x7f));

QString SchemeSection(int n)
{
    return QStringLiteral("HistErrorDesignDefaults") + QString::number(n);
}

// A valid stored scheme: six titles, then fields 7-24.
QStringList ValidFields()
{
    // Fields are numbered from 1 but the list from 0, so field 7 is at index 6. The 3, 5 and 4 in
    // fields 8-10 are the highest values accepted; the bad schemes below show 4, 6 and 5 refused.
    QStringList f { "T1", "T2", "T3", "T4", "T5", "T6" };
    f << "2"
      << "3"
      << "5"
      << "4";
    // Odd fields get 1 and even fields 0, so a reader that is off by one field gets each flag
    // wrong.
    for (int i = 11; i <= 24; ++i)
        f << (i % 2 ? "1" : "0");
    return f;
}

class HistogramSchemesTest : public ::testing::Test {
protected:
    // Stores raw text without going through the scheme writer, which lets a test store a malformed
    // scheme. A failed assertion ends only this helper, and the calling test goes on.
    void store(int n, const QString& value)
    {
        ASSERT_TRUE(qel::WriteNumberedSettingsEntry(file(), SchemeSection(n), "HistErrorDesign", value, 2));
    }
    QString file() const { return folder.file("QEL.USR"); }

    qeltest::ScratchFolder folder;
    // Type n owns the titles from 6*(n-1) to 6*(n-1)+5, so 16 types need 96 entries. The option
    // arrays are indexed by n itself.
    QStringList titles = QStringList(96, QString());
    qel::HistTypeOptionArrays options;
};

TEST_F(HistogramSchemesTest, DefaultsOfTypeOneAndSixFollowTheTable)
{
    SetHistErrorDesignDefaults(1, titles, options);
    SetHistErrorDesignDefaults(6, titles, options);
    EXPECT_EQ(titles[0], "Histogram Plot of @");
    EXPECT_EQ(titles[5], "Title #6");
    EXPECT_EQ(titles[30], "User Defined Measurement Error");
    // type 1: 1 3 0 4 | 1 1 0 0 1 1 1 1 1 1 0 0 0 0
    EXPECT_EQ(options.HistColumnStyle[1], 1);
    EXPECT_EQ(options.HistShading[1], 3);
    EXPECT_EQ(options.HistTitleIndex[1], 0);
    EXPECT_EQ(options.HistIDStyle[1], 4);
    EXPECT_TRUE(options.HistShowTitle[1]);
    EXPECT_FALSE(options.HistShowTable[1]);
    EXPECT_FALSE(options.HistLabelID[1]);
    EXPECT_TRUE(options.HistLabelN[1]);
    EXPECT_TRUE(options.HistLabelCV[1]);
    EXPECT_FALSE(options.HistLabelBV[1]);
    // type 6: 1 1 0 1 | 1 0 1 0 0 0 0 0 0 0 0 0 1 0
    EXPECT_EQ(options.HistIDStyle[6], 1);
    EXPECT_FALSE(options.HistShowLabels[6]);
    EXPECT_TRUE(options.HistShowTable[6]);
    EXPECT_TRUE(options.HistTableCV[6]);
    EXPECT_FALSE(options.HistTableDesc[6]);
}

TEST_F(HistogramSchemesTest, FirstTitlesOfAllTypes)
{
    const char* expected[16]
        = { "Histogram Plot of @", "User Defined Measurement Error", "Predicted Measurement Error",
              "Mixed User/Predicted Measurement Error", "Histogram Plot", "User Defined Measurement Error",
              "Predicted Measurement Error", "Mixed User/Predicted Measurement Error",
              "Intra-Individual Biological Variation", "Biological Variation + Measurement Error",
              "Biological Variation + Measurement Error", "Biological Variation + Measurement Error",
              "Intra-Individual Biological Variation", "Biological Variation + Measurement Error",
              "Biological Variation + Measurement Error", "Biological Variation + Measurement Error" };
    for (int n = 1; n <= 16; ++n) {
        SetHistErrorDesignDefaults(n, titles, options);
        EXPECT_EQ(titles[6 * (n - 1)], expected[n - 1]) << "type " << n;
    }
}

TEST_F(HistogramSchemesTest, EveryTypeRoundTripsItsDefaults)
{
    for (int n = 1; n <= 16; ++n)
        SetHistErrorDesignDefaults(n, titles, options);
    // All types are written before the first is read, so a scheme that overwrote the section of
    // another type would show up in the comparison.
    for (int n = 1; n <= 16; ++n)
        ASSERT_TRUE(WriteHistErrorDesignDefaults(folder.path(), n, titles, options));

    QStringList readTitles(96, QString());
    qel::HistTypeOptionArrays readOptions;
    for (int n = 1; n <= 16; ++n) {
        int status = -1;
        ASSERT_TRUE(ReadHistErrorDesignDefaults(folder.path(), n, readTitles, readOptions, status)) << n;
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(readTitles, titles);
    EXPECT_EQ(readOptions, options);
}

TEST_F(HistogramSchemesTest, StoredTextIsTheTwentyFourFields)
{
    SetHistErrorDesignDefaults(2, titles, options);
    EXPECT_EQ(qel::MakeHistErrorDesignStr(2, titles, options),
        QStringList(
            { "User Defined Measurement Error", "Title #2", "Title #3", "Title #4", "Title #5", "Title #6",
                "1", "1", "0", "4", "1", "1", "0", "0", "0", "0", "0", "0", "0", "1", "0", "0", "0", "0" })
            .join(Sep));
}

TEST_F(HistogramSchemesTest, LongSchemeUsesTheSecondKeyOfItsOwnSection)
{
    SetHistErrorDesignDefaults(3, titles, options);
    // The longest title allowed has 60 characters, so the titles alone make 360 and overflow the
    // 300 that one key takes. With its separator a title needs 61, so the cut at 300 falls inside
    // the fifth title, after 56 of its characters. The reader must join both keys before it splits
    // the fields.
    for (int k = 1; k <= 6; ++k)
        titles[6 * 2 + k - 1] = QString(60, QChar('a' + k));
    ASSERT_TRUE(WriteHistErrorDesignDefaults(folder.path(), 3, titles, options));

    const QString value = qel::MakeHistErrorDesignStr(3, titles, options);
    ASSERT_GT(value.size(), 300);
    EXPECT_EQ(qel::ReadSettingsEntry(file(), SchemeSection(3), "HistErrorDesign1"), value.left(300));
    EXPECT_EQ(qel::ReadSettingsEntry(file(), SchemeSection(3), "HistErrorDesign2"), value.mid(300));
    // Only the section of type 3 exists.
    EXPECT_TRUE(qel::ReadSettingsEntry(file(), SchemeSection(4), "HistErrorDesign1").isEmpty());
    EXPECT_TRUE(qel::ReadSettingsEntry(file(), SchemeSection(30), "HistErrorDesign1").isEmpty());

    QStringList readTitles(96, QString());
    qel::HistTypeOptionArrays readOptions;
    int status = -1;
    ASSERT_TRUE(ReadHistErrorDesignDefaults(folder.path(), 3, readTitles, readOptions, status));
    EXPECT_EQ(readTitles.mid(12, 6), titles.mid(12, 6));
}

TEST_F(HistogramSchemesTest, BadSchemesChangeNothing)
{
    struct Row {
        const char* name;
        int field; // 0-based field to replace, -1 to drop the last, -2 to add one
        QString text;
        int status;
    };
    // Status 2 means a wrong number of fields and 4 a field that is malformed or out of range; the
    // tests around this one show 0 for success and 1 for an absent scheme.
    const Row rows[] = {
        { "title of 61 characters", 2, QString(61, 'x'), 4 },
        { "empty title", 0, QString(), 4 },
        { "shading 4", 7, "4", 4 },
        { "columns 0", 6, "0", 4 },
        { "title index 6", 8, "6", 4 },
        { "label style 5", 9, "5", 4 },
        { "flag 2", 15, "2", 4 },
        { "flag with a space", 15, " 1", 4 },
        { "23 fields", -1, QString(), 2 },
        { "25 fields", -2, "1", 2 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList fields = ValidFields();
        if (row.field == -1)
            fields.removeLast();
        else if (row.field == -2)
            fields.append(row.text);
        else
            fields[row.field] = row.text;
        store(5, fields.join(Sep));

        // The defaults give type 5 known content before each read. A reader that stored fields as
        // it went would already have replaced the titles by the time it met the bad flag at index
        // 15, and the comparison below would fail.
        SetHistErrorDesignDefaults(5, titles, options);
        const QStringList titlesBefore = titles;
        const qel::HistTypeOptionArrays optionsBefore = options;
        int status = -1;
        EXPECT_FALSE(ReadHistErrorDesignDefaults(folder.path(), 5, titles, options, status));
        EXPECT_EQ(status, row.status);
        EXPECT_EQ(titles, titlesBefore);
        EXPECT_EQ(options, optionsBefore);
    }
}

TEST_F(HistogramSchemesTest, AbsentSchemeIsStatusOne)
{
    int status = -1;
    EXPECT_FALSE(ReadHistErrorDesignDefaults(folder.path(), 7, titles, options, status));
    EXPECT_EQ(status, 1);
}

TEST_F(HistogramSchemesTest, ValidHandBuiltSchemeIsStoredIntoItsElementOnly)
{
    store(5, ValidFields().join(Sep));
    for (int n = 1; n <= 16; ++n)
        SetHistErrorDesignDefaults(n, titles, options);
    const QStringList titlesBefore = titles;
    const qel::HistTypeOptionArrays optionsBefore = options;

    // Start-up pattern: every type is read, a failed one takes its defaults.
    for (int n = 1; n <= 16; ++n) {
        int status = -1;
        if (!ReadHistErrorDesignDefaults(folder.path(), n, titles, options, status))
            SetHistErrorDesignDefaults(n, titles, options);
    }
    // The titles of type 5 start at 6*4 = 24.
    EXPECT_EQ(titles.mid(24, 6), QStringList({ "T1", "T2", "T3", "T4", "T5", "T6" }));
    EXPECT_EQ(options.HistColumnStyle[5], 2);
    EXPECT_EQ(options.HistShading[5], 3);
    EXPECT_EQ(options.HistTitleIndex[5], 5);
    EXPECT_EQ(options.HistIDStyle[5], 4);
    EXPECT_TRUE(options.HistShowTitle[5]); // field 11
    EXPECT_FALSE(options.HistShowLabels[5]);
    EXPECT_FALSE(options.HistTableDesc[5]); // field 24
    for (int n = 1; n <= 16; ++n) {
        if (n == 5)
            continue;
        EXPECT_EQ(titles.mid(6 * (n - 1), 6), titlesBefore.mid(6 * (n - 1), 6)) << n;
        EXPECT_EQ(options.HistShading[n], optionsBefore.HistShading[n]) << n;
        EXPECT_EQ(options.HistShowTable[n], optionsBefore.HistShowTable[n]) << n;
    }
}

TEST_F(HistogramSchemesTest, ShortTitleListGrowsToHoldTheType)
{
    // The list starts empty and must grow to 6*16 = 96 entries before type 16 can be stored,
    // because its first title goes to index 90. A caller need not size the list beforehand.
    QStringList shortList;
    SetHistErrorDesignDefaults(16, shortList, options);
    ASSERT_EQ(shortList.size(), 96);
    EXPECT_EQ(shortList[90], "Biological Variation + Measurement Error");
}

// The numbers just outside 1-16 are tried. Type 17 would start at title 96, one past the end of
// the list, so the range has to be checked before any element is touched.
TEST_F(HistogramSchemesTest, PlotTypesOutsideTheRangeAreRefused)
{
    int status = -1;
    EXPECT_FALSE(WriteHistErrorDesignDefaults(folder.path(), 0, titles, options));
    EXPECT_FALSE(WriteHistErrorDesignDefaults(folder.path(), 17, titles, options));
    EXPECT_FALSE(ReadHistErrorDesignDefaults(folder.path(), 17, titles, options, status));
    SetHistErrorDesignDefaults(17, titles, options); // no effect, no crash
    EXPECT_EQ(titles, QStringList(96, QString()));
}

TEST(BiologicalVariationTest, StoredCVBounds)
{
    qeltest::ScratchFolder folder;
    struct Row {
        const char* stored;
        bool accepted;
        double cv;
    };
    // The text counts thousandths, so 12500 is 12.5. The lower bound is exclusive and the upper
    // one inclusive: 500 is refused and 501 accepted, 40000 accepted and 40001 refused. A number
    // out of range is still handed back in cv, and unreadable text gives 0, so a caller must go by
    // the return value and not by cv.
    const Row rows[] = {
        { "500", false, 0.5 },
        { "501", true, 0.501 },
        { "40000", true, 40.0 },
        { "40001", false, 40.001 },
        { "12500", true, 12.5 },
        { "-3000", false, -3.0 },
        { "abc", false, 0.0 },
        { "12.5", false, 0.0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // Writing succeeds even for abc or a number out of range; the limits are applied only on
        // reading.
        ASSERT_TRUE(WriteBiologicalVariation(folder.path(), "Glucose", row.stored));
        double cv = -7;
        EXPECT_EQ(ReadBiologicalVariation(folder.path(), "Glucose", cv), row.accepted);
        EXPECT_DOUBLE_EQ(cv, row.cv);
    }
}

TEST(BiologicalVariationTest, EachDataTypeHasItsOwnKey)
{
    qeltest::ScratchFolder folder;
    ASSERT_TRUE(WriteBiologicalVariation(folder.path(), "Glucose", qel::BiologicalVariationText(12.5)));
    ASSERT_TRUE(WriteBiologicalVariation(folder.path(), "TSH", qel::BiologicalVariationText(19.3)));
    double cv = 0;
    ASSERT_TRUE(ReadBiologicalVariation(folder.path(), "Glucose", cv));
    EXPECT_DOUBLE_EQ(cv, 12.5);
    ASSERT_TRUE(ReadBiologicalVariation(folder.path(), "TSH", cv));
    EXPECT_DOUBLE_EQ(cv, 19.3);
    // The 5 makes it visible that a missing key sets cv to 0 and does not leave the earlier value
    // in place.
    cv = 5;
    EXPECT_FALSE(ReadBiologicalVariation(folder.path(), "Cortisol", cv));
    EXPECT_EQ(cv, 0.0);
}

TEST(BiologicalVariationTest, ValueTextRoundsToTheNearestThousandth)
{
    // With a comma as decimal separator the results must still be plain whole numbers. The value
    // is scaled by 1000 and then rounded: 3.14159 gives 3141.59 and so 3142, where cutting off
    // would give 3141, and 0.0004 gives 0.4 and so 0.
    qel::ScopedDecimalSeparator comma(QChar(','));
    EXPECT_EQ(qel::BiologicalVariationText(12.5), "12500");
    EXPECT_EQ(qel::BiologicalVariationText(0.0004), "0");
    EXPECT_EQ(qel::BiologicalVariationText(3.14159), "3142");
}

} // namespace
