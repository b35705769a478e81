/*
 * Tests the sorted listing of raw blank values from three sides: the sort and its cell codes, the
 * text of the listing's rows, and the windows that show and restyle it. Most tests fill a grid in
 * memory, let MakeBlankListing sort it, and hand the result to a listing window through Prepare
 * before reading any row. A code stored beside each sorted value leads back to its grid cell,
 * which is how a chosen line is checked against the data. The designer tests add a scratch folder
 * for the stored scheme and a recorder for messages. Process-wide settings such as the decimal
 * separator, the designer hook and the font test are set by the fixtures or the tests themselves.
 */
#include "lob/BlankListing.h"
#include "lob/gui/QELViewBlanksDataForm.h"

#include "common/HelpPopups.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "grid/GridTestSupport.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ContextHelp.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELVDataDesignForm.h"
#include "shell/WhenModal.h"
#include "platform/gui/QELListBox.h"
#include "settings/SettingsFiles.h"
#include "settings/gui/SchemeFontTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

using Set = std::vector<QString>;

// Raw blank data, one set per column (or row, transposed).
void FillBlankGrid(TQELDataGrid& g, bool transposed, const std::vector<Set>& sets, int decimals)
{
    gridtest::UseFixedMetrics(g);
    g.GridType = gtData;
    g.SetMinActiveCols(1);
    g.SetMinActiveRows(1);
    // Starts at 1, so the grid keeps one data line even when each set is empty. Sets may differ in
    // length: the longest one sizes the grid, and the shorter ones leave their remaining cells
    // unwritten.
    std::size_t reps = 1;
    for (const Set& s : sets)
        reps = std::max(reps, s.size());
    const int nSets = static_cast<int>(sets.size());
    const int nReps = static_cast<int>(reps);
    // Index 0 of both directions holds headings, hence the 1 added to each count. Three sets of at
    // most 23 replicates give 4 columns by 24 rows, or 24 columns by 4 rows when transposed.
    g.SetTransposed(transposed);
    g.SetColCount(1 + (transposed ? nReps : nSets));
    g.SetRowCount(1 + (transposed ? nSets : nReps));
    g.SetDecimalPlaces(decimals);
    for (int s = 1; s <= nSets; ++s) {
        const QString name = QStringLiteral("B%1").arg(s);
        // SetCells takes column, then row. A set's name therefore goes to the top of its column,
        // or to the start of its row when transposed, and its values follow from index 1.
        transposed ? g.SetCells(0, s, name) : g.SetCells(s, 0, name);
        for (int r = 1; r <= static_cast<int>(sets[s - 1].size()); ++r)
            transposed ? g.SetCells(r, s, sets[s - 1][r - 1]) : g.SetCells(s, r, sets[s - 1][r - 1]);
    }
}

// Values scattered in a fixed pseudo-random order around zero, as texts with two decimals.
Set Scattered(int n, int seed)
{
    Set s;
    // Unsigned arithmetic wraps by definition, so a seed gives the same texts on each run and a
    // failure can be repeated.
    unsigned x = static_cast<unsigned>(seed) * 2654435761u + 1u;
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // The remainder runs from 0 to 399, so the values run from -1.50 to 2.49 in steps of 0.01.
        // With so few possible values a set can hold ties, and tests must not assume that a value
        // belongs to one replicate only.
        s.push_back(QString::number((static_cast<int>((x >> 8) % 400) - 150) / 100.0, 'f', 2));
    }
    return s;
}

// Pins the settings that would otherwise make row texts and window sizes depend on the machine: a
// point as decimal separator and a 1024 by 768 screen.
class BlankListing : public ::testing::Test {
protected:
    void SetUp() override
    {
        qel::SetDecimalSeparator(QLatin1Char('.'));
        TQELViewData::ScreenSizeOverride = QSize(1024, 768);
    }
    // The override is static and outlives the test, so it is put back to a default QSize, which is
    // not a valid size.
    void TearDown() override { TQELViewData::ScreenSizeOverride = QSize(); }
};

// A fresh copy of the program's default scheme on each call, so a test can change its own copy
// without affecting the heights another call is used to predict.
qel::DVDesignScheme Defaults()
{
    qel::DVDesignScheme d;
    qel::SetSchemeDefaults(d);
    return d;
}

} // namespace

// Checks the order against a separate sort of the same texts, for both grid orientations. The sets
// have unequal lengths (20, 17 and 23), so cells without a value must not be counted in N.
TEST_F(BlankListing, OrderEqualsASortOfTheSetAndOfEveryReplicate)
{
    const std::vector<Set> sets { Scattered(20, 1), Scattered(17, 2), Scattered(23, 3) };
    for (const bool transposed : { false, true }) {
        SCOPED_TRACE(transposed);
        TQELDataGrid g;
        FillBlankGrid(g, transposed, sets, 2);
        // Parametric: set 2 only, its codes the replicate numbers.
        const qel::lob::BlankListingInput p = qel::lob::MakeBlankListing(g, true, 2);
        // Pairs each value with its replicate number, and the stable sort keeps tied replicates in
        // rising order. Only the values are compared with the listing; its codes are checked by
        // looking the value up again, so the order within a tie is left open.
        std::vector<std::pair<double, int>> expect;
        for (int r = 1; r <= 17; ++r)
            expect.emplace_back(sets[1][r - 1].toDouble(), r);
        std::stable_sort(expect.begin(), expect.end(), [](auto& a, auto& b) { return a.first < b.first; });
        ASSERT_EQ(p.N, 17);
        for (int k = 1; k <= 17; ++k) {
            // Values and Codes count from 1, like the listing's lines, while the expected vector
            // and the test's sets count from 0.
            EXPECT_EQ(p.Values[k], expect[k - 1].first) << k;
            EXPECT_EQ(sets[1][p.Codes[k] - 1].toDouble(), p.Values[k]) << k;
        }
        // The longest replicate number, 17, needs two digits. A single set needs no set number in
        // its rows, which is what zero set digits stand for.
        EXPECT_EQ(p.ReplicateDigits, 2);
        EXPECT_EQ(p.SetDigits, 0);
        EXPECT_EQ(p.SetText, QStringLiteral("  Set:  B2  "));
        // Nonparametric: all 60 values, coded set x 10000 + replicate.
        const qel::lob::BlankListingInput np = qel::lob::MakeBlankListing(g, false, 1);
        std::vector<double> all;
        for (const Set& s : sets)
            for (const QString& v : s)
                all.push_back(v.toDouble());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(np.N, 60);
        // Skips the unused element 0. Comparing through to end() also requires the vector to hold
        // exactly N + 1 elements.
        EXPECT_EQ(std::vector<double>(np.Values.begin() + 1, np.Values.end()), all);
        for (int k = 1; k <= 60; ++k) {
            // Undoes the coding: 20007 divided by 10000 is set 2, and the remainder 7 is the
            // replicate. BlankListingCell must reach the same cell from the code, in either
            // orientation.
            const int set = np.Codes[k] / 10000, rep = np.Codes[k] % 10000;
            EXPECT_EQ(sets[set - 1][rep - 1].toDouble(), np.Values[k]) << k;
            const auto cell = qel::lob::BlankListingCell(g, false, 0, np.Codes[k]);
            ASSERT_TRUE(cell.has_value());
            EXPECT_EQ(g.Cells(cell->first, cell->second), sets[set - 1][rep - 1]);
        }
        EXPECT_EQ(np.SetDigits, 1);
        EXPECT_EQ(np.SetText, QStringLiteral("  Combined replicates"));
        EXPECT_EQ(np.NText, QStringLiteral("  N = 60  "));
    }
}

TEST_F(BlankListing, CellsOfCodesInsideAndOutsideTheGrid)
{
    TQELDataGrid g;
    FillBlankGrid(g, false, { Scattered(5, 1), Scattered(7, 2), Scattered(3, 3) }, 2);
    // Fields are parametric, set, code, found, column and row. The grid has 3 sets and 7 data
    // rows. In the parametric cases the set comes from the argument and the code is a bare
    // replicate number; in the others the set argument is 0 and the code carries both.
    const std::tuple<bool, int, int, bool, int, int> cases[] = {
        { true, 2, 7, true, 2, 7 }, // parametric: replicate 7 of set 2
        { true, 2, 8, false, 0, 0 }, // beyond the grid's rows
        { false, 0, 20007, true, 2, 7 }, // set 2, replicate 7
        { false, 0, 40001, false, 0, 0 }, // no set 4
        { false, 0, 10000, false, 0, 0 }, // replicate 0
    };
    for (const auto& [para, set, code, found, col, row] : cases) {
        SCOPED_TRACE(code);
        const auto cell = qel::lob::BlankListingCell(g, para, set, code);
        ASSERT_EQ(cell.has_value(), found);
        if (found) {
            EXPECT_EQ(*cell, std::make_pair(col, row));
        }
    }
    TQELDataGrid one;
    FillBlankGrid(one, true, { Scattered(9, 4) }, 2);
    // One set: the code is the replicate; transposed cells are (replicate, set).
    EXPECT_EQ(qel::lob::BlankListingCell(one, false, 0, 9), std::make_optional(std::make_pair(9, 1)));
    EXPECT_FALSE(qel::lob::BlankListingCell(one, false, 0, 10).has_value());
}

TEST_F(BlankListing, RowsShowReplOrSetAndReplAndAZeroUnderTheUnits)
{
    // Zero pad of 12.34 in 6 characters: " 12.34" has its separator at position 4, so 2 spaces.
    EXPECT_EQ(qel::lob::BlankListingZeroPad(12.34, 5, 2), 2);
    EXPECT_EQ(qel::lob::BlankListingZeroPad(3.5, 5, 1), 3);
    // k is the line number, padded to rank characters; R and S are the digits of the replicate and
    // set, with S = 0 leaving the set out. The value is right-aligned in W + 1 characters with D
    // decimals, or rounded to a whole number in B characters when B is used. A pad of 0 or more is
    // the number of spaces before a lone "0", and -1 turns that form off.
    struct Row {
        int k, rank, code, R, S;
        double value;
        int W, D, B, pad;
        const char* text;
    };
    // In the first row 1.25 with W = 5 fills 6 characters as "  1.25", and two more spaces
    // separate it from the replicate. The value 4e-15 must print as zero too, so the lone "0"
    // cannot depend on an exact comparison with 0.
    const Row rows[] = {
        { 3, 2, 7, 2, 0, 1.25, 5, 2, 0, -1, " 3.  Repl  7    1.25" },
        { 12, 2, 20007, 2, 1, 1.25, 5, 2, 0, -1, "12.  Set 2 Repl  7    1.25" },
        { 1, 3, 120003, 1, 2, -0.5, 4, 2, 0, -1, "  1.  Set 12 Repl 3  -0.50" },
        // Zero in a listing starting at zero: a lone "0" under the units digit of " 12.34".
        { 1, 2, 4, 2, 0, 0.0, 5, 2, 0, 2, " 1.  Repl  4    0" },
        { 2, 2, 4, 2, 0, 4e-15, 5, 2, 0, 2, " 2.  Repl  4    0" },
        // A smallest value below zero: zeros keep their decimals.
        { 2, 2, 4, 2, 0, 0.0, 5, 2, 0, -1, " 2.  Repl  4    0.00" },
        // Whole numbers right-aligned to the largest's width.
        { 5, 1, 3, 1, 0, 7.4, 0, 0, 3, -1, "5.  Repl 3    7" },
        { 5, 1, 3, 1, 0, 123.5, 0, 0, 3, -1, "5.  Repl 3  124" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(qel::lob::BlankListingRow(r.k, r.rank, r.code, r.R, r.S, r.value, r.W, r.D, r.B, r.pad),
            QString::fromLatin1(r.text));
    }
}

TEST_F(BlankListing, WindowListsSetsReversesAndExitsToTheAscendingPosition)
{
    TQELDataGrid g;
    // Sorted, the seven values are 0.00, 0.00, 0.25, 1.50, 2.00, 3.10 and 12.34. The smallest is
    // zero, so SmallestSign is 0 and the zeros take the short form.
    FillBlankGrid(g, false, { { "0.00", "1.50", "0.25", "12.34" }, { "3.10", "0.00", "2.00" } }, 2);
    const qel::lob::BlankListingInput in = qel::lob::MakeBlankListing(g, false, 1);
    ASSERT_EQ(in.N, 7);
    ASSERT_EQ(in.SmallestSign, 0);
    TQELViewBlanksData w(nullptr, Defaults(), false);
    // Constructing the window also sets the global pointer of the same name as the class without
    // its T.
    EXPECT_EQ(QELViewBlanksData, &w);
    w.Prepare(in);
    TQELListBox* list = w.DVListBox();
    // Seven values plus a blank row at each end. The leading blank makes a list index equal to the
    // line number, so row 1 is the first value.
    ASSERT_EQ(list->count(), 9);
    EXPECT_EQ(list->RowText(0), QString(100, QLatin1Char(' ')));
    EXPECT_EQ(list->RowText(8), QString(100, QLatin1Char(' ')));
    // The two zeros first (set 1 replicate 1, set 2 replicate 2), each a "0" under the units digit.
    const QString top = list->RowText(1), largest = list->RowText(7);
    EXPECT_TRUE(top.startsWith(QStringLiteral("1.  Set 1 Repl 1  "))) << top.toStdString();
    EXPECT_TRUE(list->RowText(2).startsWith(QStringLiteral("2.  Set 2 Repl 2  ")));
    EXPECT_TRUE(top.endsWith(QLatin1Char('0')));
    // The "0" is the last character of its row, so the row's length is the index just after it,
    // where the largest value must have its separator. The search starts at 4 to skip the point
    // after the line number.
    EXPECT_EQ(top.size(), largest.indexOf(QLatin1Char('.'), 4));
    EXPECT_TRUE(largest.endsWith(QStringLiteral("12.34"))) << largest.toStdString();
    // Two labels only; the set label as high as the N label.
    EXPECT_TRUE(w.MeanLabel()->isHidden());
    EXPECT_TRUE(w.SDLabel()->isHidden());
    EXPECT_TRUE(w.CVLabel()->isHidden());
    // Expected heights are font size times a factor, rounded. Without the mean, SD and CV labels
    // the heading is just the set and N labels, both at the factor 2.6.
    EXPECT_EQ(w.NLabel()->height(), int(std::lround(2.6 * Defaults().DVHeadSize)));
    EXPECT_EQ(w.HeadingHeight(), 2 * int(std::lround(2.6 * Defaults().DVHeadSize)));

    if (!qeltest::ScreenshotFolder().isEmpty()) {
        w.show();
        QApplication::processEvents();
        qeltest::SaveScreenshot(&w, QStringLiteral("blank_listing_sets"));
    }
    // Reversed: line 1 is the largest; Exit To on line 2 returns ascending position 6 (3.10).
    w.ReverseButtonClick();
    EXPECT_TRUE(list->RowText(1).startsWith(QStringLiteral("1.  Set 1 Repl 4  ")));
    EXPECT_TRUE(list->RowText(1).endsWith(QStringLiteral("12.34")));
    list->SetItemIndex(2);
    w.ExitButton()->click();
    EXPECT_EQ(w.Tag, 6);
    const auto cell = qel::lob::BlankListingCell(g, false, 0, in.Codes[w.Tag]);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(g.Cells(cell->first, cell->second), QStringLiteral("3.10"));
    // Close leaves nothing chosen.
    w.CloseButton()->click();
    EXPECT_EQ(w.Tag, 0);
}

// The parametric window adds the mean and SD labels. The outer labels, set and SD, take the factor
// 2.6 and the inner two 2.0, so the heading is the sum of two of each.
TEST_F(BlankListing, ParametricHeadingClosesWithTheSDLabelAndNegativeZerosKeepDecimals)
{
    TQELDataGrid g;
    FillBlankGrid(g, false, { { "-0.20", "0.00", "0.10", "0.30" } }, 2);
    const qel::lob::BlankListingInput in = qel::lob::MakeBlankListing(g, true, 1);
    EXPECT_EQ(in.SmallestSign, -1);
    TQELViewBlanksData w(nullptr, Defaults(), true);
    w.Prepare(in);
    const int s = Defaults().DVHeadSize;
    EXPECT_EQ(w.SetLabel()->height(), int(std::lround(2.6 * s)));
    EXPECT_EQ(w.NLabel()->height(), int(std::lround(2.0 * s)));
    EXPECT_EQ(w.MeanLabel()->height(), int(std::lround(2.0 * s)));
    EXPECT_EQ(w.SDLabel()->height(), int(std::lround(2.6 * s)));
    EXPECT_TRUE(w.CVLabel()->isHidden());
    EXPECT_FALSE(w.SDLabel()->isHidden());
    EXPECT_EQ(w.HeadingHeight(), 2 * int(std::lround(2.6 * s)) + 2 * int(std::lround(2.0 * s)));
    const QString zero = w.DVListBox()->RowText(2);
    EXPECT_TRUE(zero.startsWith(QStringLiteral("2.  Repl 2  "))) << zero.toStdString();
    EXPECT_TRUE(zero.endsWith(QStringLiteral("0.00"))) << zero.toStdString();
    EXPECT_TRUE(w.DVListBox()->RowText(1).endsWith(QStringLiteral("-0.20")));
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        w.show();
        QApplication::processEvents();
        qeltest::SaveScreenshot(&w, QStringLiteral("blank_listing_parametric"));
    }
}

namespace {

// Gives each test its own program folder, so stored schemes go to a scratch QEL.USR, and records
// messages instead of showing them. The font test accepts any name, so reading a scheme does not
// depend on the fonts installed.
class BlankListingDesigner : public BlankListing {
protected:
    BlankListingDesigner()
        : messages(recorder)
    {
        options.ProgramFolder = qel::WithTrailingSlash(folder.path());
        qel::SetSchemeFontTest([](const QString&, const QString&) { return true; });
    }
    ~BlankListingDesigner() override
    {
        qel::SetSchemeFontTest(nullptr);
        // The tests' hooks capture this fixture, so the static hook must be cleared before the
        // fixture is gone.
        TQELViewData::OpenDesigner = nullptr;
    }
    // Writes raw fields, joined by the character 0x7f, so that a test can store values WriteScheme
    // would not produce from a scheme. A failed ASSERT here ends only this function, not the
    // calling test.
    void Store(const QStringList& fields)
    {
        ASSERT_TRUE(qel::WriteSettingsEntry(
            folder.file("QEL.USR"), "DVDesignDefaults", "DVDesign", fields.join(QChar(0x7f))));
    }

    qeltest::ScratchFolder folder;
    // Must stay declared before messages: members are built in order and destroyed in reverse, so
    // the recorder exists for as long as the scoped service refers to it.
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
    qel::VDataDesignOptions options;
};

} // namespace

TEST_F(BlankListingDesigner, SchemeRoundTripsThroughTheUserFile)
{
    TQELDataGrid g;
    FillBlankGrid(g, false, { Scattered(30, 5) }, 2);
    TQELViewBlanksData w(nullptr, Defaults(), true);
    w.Prepare(qel::lob::MakeBlankListing(g, true, 1));
    TQELViewData::OpenDesigner = [this](TQELViewData* listing, qel::DVDesignScheme& s) {
        return qel::RunVDataDesign(listing, s, options);
    };
    bool seen = false;
    // The click on the design button below does not return until the designer closes, so the
    // checks are queued first and run inside the dialog's own event loop. The flag seen shows
    // afterwards that they ran.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TQELVBDataDesign*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        EXPECT_EQ(d->Tag, 20);
        // The listing has 30 values but the preview only 22 rows, and its row 20 must be the
        // listing's own row 20.
        ASSERT_EQ(d->PreviewRows.size(), 22);
        EXPECT_EQ(d->PreviewRows[20], w.DVListBox()->RowText(20));
        // The preview's SD label is as high as the N label; the CV label is not shown.
        EXPECT_EQ(d->SDPrevLabel->height(), int(std::lround(2.0 * d->Work.DVHeadSize)));
        EXPECT_TRUE(d->CVPrevLabel->isHidden());
        // The colour chooser reaches this designer under its own name.
        ASSERT_EQ(qel::OpenColorChooserClient(QStringLiteral("TQELVBDataDesign")), d);
        qel::OpenColorChooserClient(QStringLiteral("TQELVBDataDesign"))
            ->ApplySlotColor(QStringLiteral(" Sorted data background"), qel::clCream);
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(d, QStringLiteral("blank_listing_designer"));
        // Text size and heading style are written straight into the working copy, while the colour
        // went through the chooser's route. OK must carry both to the listing and, with the save
        // box ticked, to the user file.
        d->Work.DVTextSize = 12;
        d->Work.DVHeadStyle = TFontStyles(fsItalic);
        d->SaveCheckBox->setChecked(true);
        d->OKButton->click();
    });
    w.DesignButton()->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(QELVDataDesign, nullptr);
    EXPECT_EQ(w.Design().DVBGColor, qel::clCream);
    EXPECT_EQ(w.DVListBox()->font().pointSize(), 12);
    // Read back from disk rather than from the dialog. Status 0 and equality with the window's
    // scheme show that nothing was lost in the stored text, and the empty recorder that no message
    // was raised.
    qel::DVDesignScheme stored;
    int status = -1;
    ASSERT_TRUE(qel::ReadScheme(options.ProgramFolder, stored, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stored, w.Design());
    EXPECT_TRUE(recorder.requests.isEmpty());
}

TEST_F(BlankListingDesigner, AFailedUserRestoreKeepsTheWorkingCopy)
{
    TQELDataGrid g;
    FillBlankGrid(g, false, { Scattered(5, 6) }, 2);
    TQELViewBlanksData w(nullptr, Defaults(), true);
    w.Prepare(qel::lob::MakeBlankListing(g, true, 1));
    // A valid record that each case spoils in one field. Fields 2 and 3 are read as numbers: "x"
    // is not one, which counts as corrupted, while "40" is a number that is refused, which counts
    // as invalid.
    const QStringList good { "Arial", "Courier New", "10", "10", "clWindowText", "b", "", "clWindow" };
    struct Case {
        int field;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { 3, "x",
            "At least one value in the stored User default scheme is corrupted.  A new User default scheme "
            "will "
            "have to be devised and saved." },
        { 2, "40",
            "At least one value in the stored User default scheme is invalid.  A new User default scheme "
            "will "
            "have to be devised and saved." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList fields = good;
        fields[c.field] = QString::fromLatin1(c.text);
        Store(fields);
        TQELVBDataDesign d(&w, w.Design(), options);
        // The designer is built directly here, not through RunVDataDesign, so the test sets Tag
        // itself, to the 5 values in the grid.
        d.Tag = 5;
        // Moves the working copy away from both the stored record and the defaults. A restore that
        // copied some fields before finding the bad one would then show up as a difference from
        // before.
        d.Work.DVHeadFont = QStringLiteral("Working Face");
        d.Work.DVTextSize = 14;
        const qel::DVDesignScheme before = d.Work;
        recorder.requests.clear();
        d.UserRestoreButton->setChecked(true);
        d.RestoreButton->click();
        ASSERT_EQ(recorder.requests.size(), 1);
        EXPECT_EQ(recorder.requests.first().text, QString::fromLatin1(c.message));
        EXPECT_EQ(recorder.requests.first().icon, qel::MessageIcon::Error);
        EXPECT_EQ(d.Work, before);
    }
}

TEST_F(BlankListing, DecimalSeparatorChangeKeepsTheSelectionAndTheScrollPosition)
{
    TQELDataGrid g;
    FillBlankGrid(g, false, { Scattered(60, 7) }, 2);
    TQELViewBlanksData w(nullptr, Defaults(), true);
    w.Prepare(qel::lob::MakeBlankListing(g, true, 1));
    ASSERT_TRUE(w.MeanLabel()->text().contains(QLatin1Char('.')));
    w.show();
    QApplication::processEvents();
    TQELListBox* list = w.DVListBox();
    list->SetItemIndex(40);
    list->SetTopIndex(30);
    // Read back instead of assuming 30, since the list may settle on another top row depending on
    // how many rows fit. The window is shown first so that there is a real scroll position to
    // keep.
    const int top = list->TopIndex();
    const QString meanText = w.MeanLabel()->text();
    {
        // The new separator has to be in force before UpdateDecimal, and the scope puts the point
        // back at the end of the block.
        const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
        w.UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
        EXPECT_EQ(list->ItemIndex(), 40);
        EXPECT_EQ(list->TopIndex(), top);
        QString expected = meanText;
        // Replaces just the first point and keeps the rest of the text, so the label must change
        // in that one character and nowhere else.
        expected[expected.indexOf(QLatin1Char('.'))] = QLatin1Char(',');
        EXPECT_EQ(w.MeanLabel()->text(), expected);
        EXPECT_TRUE(list->RowText(40).contains(QLatin1Char(','))) << list->RowText(40).toStdString();
    }
}

namespace {

// The listing opened for the user: shown, active, its list focused.
void ShowBlankListing(TQELViewBlanksData& w)
{
    // The order matters: the window is shown and made active before the list asks for focus, and
    // the events are then processed so that the focus has arrived when the caller goes on.
    w.show();
    QApplication::setActiveWindow(&w);
    w.DVListBox()->setFocus();
    QApplication::processEvents();
}

void ClickListingButton(QAbstractButton* b)
{
    // Clicks at half height and at most 8 pixels from the left edge. A button 10 pixels wide is
    // hit at 5 and one of 100 at 8, so the point stays inside narrow buttons.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
}

// The beeps the user chose, as the main window offers them to the data windows.
struct BeepingDataHost : qel::DataWindowHost {
    bool Error = false, Information = false;
    bool BeepOnError() override { return Error; }
    bool BeepOnInformation() override { return Information; }
};

} // namespace

// Each control of the blank listing's designer, and the listing's Help button, shows its own
// pop-up text for F1 and for "What's this?".
TEST_F(BlankListingDesigner, ControlsShowTheirOwnHelp)
{
    TQELDataGrid g;
    FillBlankGrid(g, false, { Scattered(30, 8) }, 2);
    TQELViewBlanksData w(nullptr, Defaults(), true);
    w.Prepare(qel::lob::MakeBlankListing(g, true, 1));
    ShowBlankListing(w);
    EXPECT_EQ(qeltest::F1Popup(w.HelpButton()), qel::HelpPopupText(912));
    EXPECT_EQ(qeltest::F1Popup(w.DVListBox()), qel::HelpPopupText(944));
    TQELViewData::OpenDesigner = [this](TQELViewData* listing, qel::DVDesignScheme& s) {
        return qel::RunVDataDesign(listing, s, options);
    };
    // The first function opens the designer and is held up while it is modal; the second works on
    // the open dialog and has to close it, here with Cancel, so that the first can return.
    const bool ran = qeltest::RunModal<TQELVBDataDesign>([&] { ClickListingButton(w.DesignButton()); },
        [&](TQELVBDataDesign* d) {
            QApplication::setActiveWindow(d);
            // Pairs each control with the number of its help text. Both ways of asking must give
            // the same text, and the trace names the number that failed.
            const std::pair<QWidget*, int> controls[] = { { d->BGColorButton, 924 }, { d->TColorButton, 926 },
                { d->SumFontButton, 928 }, { d->TextFontButton, 930 }, { d->UserRestoreButton, 932 },
                { d->ProgramRestoreButton, 934 }, { d->RestoreButton, 936 }, { d->SaveCheckBox, 938 },
                { d->OKButton, 3000 }, { d->CancelButton, 3002 }, { d->HelpButton, 3004 } };
            for (const auto& [control, number] : controls) {
                SCOPED_TRACE(number);
                EXPECT_EQ(qeltest::F1Popup(control), qel::HelpPopupText(number));
                EXPECT_EQ(qeltest::WhatsThisPopup(control), qel::HelpPopupText(number));
            }
            EXPECT_EQ(qeltest::WhatsThisPopup(d->DVPrevListBox), qel::HelpPopupText(922));
            ClickListingButton(d->CancelButton);
        });
    EXPECT_TRUE(ran);
}

// Restore shows the restored preview from its top, as every rebuild of the preview does.
TEST_F(BlankListingDesigner, RestoreShowsThePreviewFromItsTop)
{
    qel::DVDesignScheme design = Defaults();
    // The large size makes the preview taller than its scroll box, which the test needs. The same
    // scheme is stored and given to the window, so Restore changes no size and the scroll position
    // is what is tested.
    design.DVHeadSize = design.DVTextSize = 16;
    ASSERT_TRUE(qel::WriteScheme(options.ProgramFolder, design));
    TQELDataGrid g;
    FillBlankGrid(g, false, { Scattered(30, 9) }, 2);
    TQELViewBlanksData w(nullptr, design, true);
    w.Prepare(qel::lob::MakeBlankListing(g, true, 1));
    ShowBlankListing(w);
    TQELViewData::OpenDesigner = [this](TQELViewData* listing, qel::DVDesignScheme& s) {
        return qel::RunVDataDesign(listing, s, options);
    };
    const bool ran = qeltest::RunModal<TQELVBDataDesign>([&] { ClickListingButton(w.DesignButton()); },
        [&](TQELVBDataDesign* d) {
            QApplication::setActiveWindow(d);
            QScrollBar* bar = d->PrevScrollBox->verticalScrollBar();
            // Alt+End is sent to the Restore button, not to the preview, and must still scroll the
            // preview down. Without that first move the final check for 0 would prove nothing.
            QTest::keyClick(d->RestoreButton, Qt::Key_End, Qt::AltModifier);
            ASSERT_GT(bar->value(), 0) << "the preview does not scroll";
            ASSERT_TRUE(d->UserRestoreButton->isChecked());
            ClickListingButton(d->RestoreButton);
            EXPECT_TRUE(recorder.requests.isEmpty()) << recorder.requests.value(0).text.toStdString();
            EXPECT_EQ(d->Work.DVTextSize, 16);
            EXPECT_EQ(bar->value(), 0);
            ClickListingButton(d->CancelButton);
        });
    EXPECT_TRUE(ran);
}

// The designer's messages beep as the user's options say, also when the listing opens the designer
// itself on the program folder.
TEST_F(BlankListingDesigner, MessagesBeepByTheUsersOptions)
{
    TQELDataGrid g;
    FillBlankGrid(g, false, { Scattered(10, 10) }, 2);
    BeepingDataHost host;
    qel::SetDataWindowHost(&host);
    const QString programFolder = ProgramFolder;
    qel::SetProgramFolder(folder.path());
    // Puts the host and the program folder back even when an ASSERT leaves the test early. It is
    // declared after host, so it is destroyed first and the global pointer is cleared while the
    // host still exists.
    struct Back {
        QString folder;
        ~Back()
        {
            qel::SetDataWindowHost(nullptr);
            qel::SetProgramFolder(folder);
        }
    } back { programFolder };
    // With no hook set, the listing opens the designer by itself, so the scheme is looked up in
    // the program folder set above and not through the fixture's options.
    TQELViewData::OpenDesigner = nullptr;
    struct Row {
        const char* name;
        bool stored, error, information;
        qel::MessageIcon icon;
        bool beep;
    };
    // The icon decides which option counts. A missing scheme is only information, so it beeps with
    // the information option and stays silent with the error option; a corrupted one is an error
    // and does the reverse.
    const Row rows[] = {
        { "no stored scheme, information beeps", false, false, true, qel::MessageIcon::Information, true },
        { "no stored scheme, error beeps", false, true, false, qel::MessageIcon::Information, false },
        { "corrupted scheme, error beeps", true, true, false, qel::MessageIcon::Error, true },
        { "corrupted scheme, information beeps", true, false, true, qel::MessageIcon::Error, false },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts without a user file, so a record stored for one row cannot reach the
        // next. On the first row there may be nothing to remove, and the result is not needed.
        QFile::remove(folder.file("QEL.USR"));
        if (r.stored)
            Store({ "Arial", "Courier New", "10", "x", "clWindowText", "b", "", "clWindow" });
        host.Error = r.error;
        host.Information = r.information;
        recorder.requests.clear();
        TQELViewBlanksData w(nullptr, Defaults(), true);
        w.Prepare(qel::lob::MakeBlankListing(g, true, 1));
        ShowBlankListing(w);
        const bool ran = qeltest::RunModal<TQELVBDataDesign>([&] { ClickListingButton(w.DesignButton()); },
            [&](TQELVBDataDesign* d) {
                ClickListingButton(d->RestoreButton);
                ClickListingButton(d->CancelButton);
            });
        EXPECT_TRUE(ran);
        // Exactly one message may come from the Restore click, and opening or cancelling the
        // designer must add none.
        ASSERT_EQ(recorder.requests.size(), 1);
        EXPECT_EQ(recorder.requests[0].icon, r.icon);
        EXPECT_EQ(recorder.requests[0].beep, r.beep);
    }
}
