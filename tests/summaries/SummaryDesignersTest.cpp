/*
 * Drives the summary designer dialogs and the quick summary window through real widgets, with
 * files kept in a scratch folder and messages recorded instead of shown. Most tests build a
 * designer from a preview source and a scheme, act on its controls, then compare its Work copy,
 * its preview or the recorded texts. Tests that go through an opener or a Design button queue a
 * WhenModal handler first, since the modal dialog would otherwise hold up the test. Hooks such as
 * the font test, the write fault and the beep are global, so a test that sets one clears it again
 * before other tests depend on it.
 */
#include "summaries/gui/QELDSumDesignForm.h"
#include "summaries/gui/QELESumDesignForm.h"
#include "summaries/gui/QELEstSum.h"
#include "summaries/gui/QELNotesDesignForm.h"
#include "summaries/gui/QELQSumDesignForm.h"
#include "summaries/gui/QELQuickSumForm.h"

#include "SummaryLines.h"
#include "WhenModal.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "settings/DisplaySchemes.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "settings/SettingsFiles.h"
#include "summaries/QuickSumLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QStyle>
#include <QFontMetrics>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Store joins the fields of a settings entry with this character, so the number of separators
// decides how many fields the reader finds.
const QString Sep = QString(QChar(0x7f));

// Stands in for the scheme font test and accepts whatever pair it is given, so stored schemes
// naming Times New Roman or Verdana do not depend on the fonts installed on the test machine.
bool AnyFontPasses(const QString&, const QString&)
{
    return true;
}

qel::SummaryDesignScheme DetailedDefaults()
{
    qel::SummaryDesignScheme s;
    qel::SetSchemeDefaults(s);
    return s;
}

// Gives each test its own program folder and message recorder. The font test is global state, so
// the constructor installs it and the destructor takes it out again.
class DesignerTest : public ::testing::Test {
protected:
    DesignerTest()
        : messages(recorder)
    {
        // The designers read and write under this folder, and Store writes to QEL.USR in the same
        // one, so an entry stored by a test is what the Restore button finds.
        options.ProgramFolder = qel::WithTrailingSlash(folder.path());
        qel::SetSchemeFontTest(&AnyFontPasses);
    }
    ~DesignerTest() override { qel::SetSchemeFontTest(nullptr); }

    // ASSERT_TRUE leaves only this helper when the write fails. The calling test is marked as
    // failed but carries on with nothing stored.
    void Store(const QString& section, const QString& key, const QStringList& fields)
    {
        ASSERT_TRUE(qel::WriteSettingsEntry(folder.file("QEL.USR"), section, key, fields.join(Sep)));
    }
    // Lists the recorded texts in the order they were raised, so comparing with a one-item list
    // also proves that no second message appeared.
    QStringList Texts() const
    {
        QStringList t;
        for (const qel::MessageRequest& r : recorder.requests)
            t << r.text;
        return t;
    }

    // Declaration order matters here: messages is built from recorder, so recorder must come
    // first, and it is then destroyed after messages.
    qeltest::ScratchFolder folder;
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
    qel::SummaryDesignerOptions options;
};

// A detailed summary source: a title, a half line, file and header lines, a column heading and
// nSets set lines "  n.5 ..." carrying decimal points in and before the number columns.
qel::DSumPreviewSource DetailedSource(int nSets)
{
    qel::DSumPreviewSource s;
    s.Title = QStringLiteral("Detailed Data Summary");
    s.FileLine = QStringLiteral("Data File:  Assay.KXD");
    s.Header1 = QStringLiteral("Valid Data:  120 observations in 12 Sets (108df)");
    s.ColumnHeading = QStringLiteral(" Set name.   N     Mean       SD     CV%");
    // Six lines, indexes 0 to 5, come before the sets. LastHeaderLine is therefore 5 and the first
    // set line is at index 6, which the preview tests rely on.
    s.Lines = { s.Title, QString(), s.FileLine, s.Header1, QString(), s.ColumnHeading };
    s.LastHeaderLine = 5;
    s.LineStyles = {};
    s.LineStyles[0] = 1;
    s.LineStyles[1] = 2;
    s.LineStyles[4] = 2;
    s.LineStyles[5] = 3;
    for (int i = 0; i < nSets; ++i)
        s.Lines << QStringLiteral(" S.%1        3   10.5    0.25    2.4").arg(i + 1, 2, 10, QLatin1Char('0'));
    s.NSets = nSets;
    return s;
}

} // namespace

// Checks the window arithmetic with plain numbers, without fonts or widgets. For the first row the
// width is 38 x 11 x 10 div 10 = 418 and the height is 19 x 35 div 4 = 166 plus 77, which makes
// 243.
TEST(QuickSumLayout, HeightIsThirtyFiveQuarterLinesOrSixForRegression)
{
    struct Row {
        const char* name;
        int longest, aWidth, aHeight;
        bool regression;
        int width, height;
    };
    // Width: longest x 11 x aWidth div 10, at least max(240 x 7 div 5, 75 x 19 div 5) = 336.
    const Row rows[] = {
        { "data file, 38 characters", 38, 10, 19, false, 38 * 11 * 10 / 10, 19 * 35 / 4 + 77 },
        { "regression file", 41, 10, 19, true, 41 * 11 * 10 / 10, 19 * 6 + 77 },
        { "short summary takes the panel width", 20, 7, 15, false, 336, 15 * 35 / 4 + 77 },
        { "height truncates (17 x 35 div 4 = 148)", 38, 9, 17, false, 38 * 11 * 9 / 10, 148 + 77 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const qel::QuickSumGeometry g
            = qel::QuickSumFormSize(r.longest, r.aWidth, r.aHeight, 240, 75, r.regression, 77);
        // The short summary would need only 20 x 11 x 7 div 10 = 154, so the minimum of 336 wins.
        // The other rows are wider than that and keep their own width.
        EXPECT_EQ(g.ClientWidth, r.width);
        EXPECT_EQ(g.ClientHeight, r.height);
        // Three buttons centred with a fifth of a button between them.
        EXPECT_EQ(g.CloseLeft, (r.width - 75 * 17 / 5) / 2);
        // A step is one button of 75 plus a gap of 15. Three buttons and two gaps take 255, so in
        // a window 418 wide the first starts at (418 - 255) div 2 = 81.
        EXPECT_EQ(g.DesignLeft - g.CloseLeft, 90);
        EXPECT_EQ(g.HelpLeft - g.DesignLeft, 90);
        EXPECT_EQ(g.CheckLeft, g.CloseLeft);
    }
    // The spacer is a third of the text size, rounded down: 8 div 3 gives 2 and 16 div 3 gives 5.
    EXPECT_EQ(qel::QuickSumSpacerSize(12), 4);
    EXPECT_EQ(qel::QuickSumSpacerSize(8), 2);
    EXPECT_EQ(qel::QuickSumSpacerSize(16), 5);
}

// Adds a grid with fixed counts and a default quick summary scheme. The windows under test get
// this scheme itself, so a change accepted in the designer can be read back from the fixture.
class QuickSumWindowTest : public DesignerTest {
protected:
    QuickSumWindowTest()
    {
        qel::SetSchemeDefaults(scheme);
        grid.FileName = QStringLiteral("/lab/Assay.KXD");
        grid.NValidSets = 12;
        grid.NValidObs = 36;
        grid.NInvalidSets = 1;
        grid.NInvalidObs = 2;
    }
    TQELDataGrid grid;
    qel::QSumDesignScheme scheme;
};

// Opens the window for three grid types and checks that its height follows the font. The
// regression type gets 6 lines of height, the other two get 35 quarter lines.
TEST_F(QuickSumWindowTest, SizedToTheTextWithAThirdSizeSpacer)
{
    for (TGridTypes type : { gtData, gtSD, gtReg }) {
        SCOPED_TRACE(int(type));
        grid.GridType = type;
        TQELQuickSum w(nullptr, grid, scheme, true, options);
        // The expected height is measured from the same scheme font that the window uses, so the
        // test holds whatever metrics the platform gives that font.
        const QFontMetrics m(qel::SchemeFont(scheme.QSumFont, scheme.QSumTextSize, scheme.QSumTextStyle));
        const int lines = type == gtReg ? m.height() * 6 : m.height() * 35 / 4;
        EXPECT_EQ(w.height(), lines + 77);
        EXPECT_TRUE(w.QSumCheckBox->isChecked());
        const QTextDocument* doc = w.QSumRichEdit->document();
        // The text opens with a block holding one space at 12 div 3 = 4 points, which acts as a
        // top margin. The summary proper starts in the next block at the full 12 points.
        const QTextBlock first = doc->firstBlock();
        EXPECT_EQ(first.text(), QStringLiteral(" "));
        EXPECT_EQ(first.charFormat().fontPointSize(), 4);
        EXPECT_EQ(first.next().charFormat().fontPointSize(), 12);
        EXPECT_EQ(w.QSumRichEdit->focusPolicy(), Qt::NoFocus);
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(&w, QStringLiteral("quicksum-%1").arg(int(type)));
    }
}

// Follows a size change from the font dialog into the designer's Work, then into the shared
// scheme, the open window and the settings file.
TEST_F(QuickSumWindowTest, DesignerSizeChangeResizesTheWindowAndIsStored)
{
    grid.GridType = gtData;
    TQELQuickSum w(nullptr, grid, scheme, false, options);
    // Queued before the Design button is clicked, because that click does not return until the
    // modal designer has been closed by this handler.
    WhenModal<TQELQSumDesign>([](TQELQSumDesign* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral(" Quick data summary designer"));
        EXPECT_TRUE(d->UserRestoreButton->isChecked());
        // Replaces the font dialog with a function that picks 16 points and reports OK, so no
        // second modal window has to be handled.
        d->RunFontDialog = [](qel::FontChooserDialog& f) {
            QFont font = f.CurrentFont();
            font.setPointSize(16);
            f.SetCurrentFont(font);
            return int(QDialog::Accepted);
        };
        d->TFontButton->click();
        EXPECT_EQ(d->Work.TextSize, 16);
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(d, QStringLiteral("qsumdesign"));
        // The tick asks for the scheme to be written to disk as well. The ReadScheme check further
        // down depends on it.
        d->SaveCheckBox->setChecked(true);
        d->OKButton->click();
    });
    w.DesignButton->click();
    EXPECT_EQ(scheme.QSumTextSize, 16);
    const QFontMetrics m(qel::SchemeFont(scheme.QSumFont, 16, scheme.QSumTextStyle));
    EXPECT_EQ(w.height(), m.height() * 35 / 4 + 77);
    // The spacer is worked out afresh from the new size with whole-number division, so 16 points
    // gives 5.
    EXPECT_EQ(w.QSumRichEdit->document()->firstBlock().charFormat().fontPointSize(), 16 / 3);
    // Reading into a separate scheme shows that the size came from the file and not from the
    // scheme in memory.
    qel::QSumDesignScheme stored;
    int status = 0;
    ASSERT_TRUE(qel::ReadScheme(options.ProgramFolder, stored, status));
    EXPECT_EQ(stored.QSumTextSize, 16);
    EXPECT_TRUE(recorder.requests.isEmpty());
}

// At least one of the two section boxes must stay ticked. Clearing the only ticked box ticks the
// other one, and the test goes through this in both directions.
TEST_F(DesignerTest, OneSectionAlwaysStaysChosen)
{
    qel::ESumDesign design;
    design.HeadFont = QStringLiteral("Arial");
    design.TextFont = QStringLiteral("Courier New");
    TQELESumDesign d(nullptr, Summary(3, 2), design, options);
    // The checks after this use the box directly, so a missing one has to end the test here.
    ASSERT_NE(d.SCheckBox, nullptr);
    EXPECT_TRUE(d.SCheckBox->isChecked());
    EXPECT_FALSE(d.ICheckBox->isChecked());
    d.SCheckBox->click();
    EXPECT_FALSE(d.SCheckBox->isChecked());
    EXPECT_TRUE(d.ICheckBox->isChecked());
    EXPECT_FALSE(d.WorkShowSummary);
    EXPECT_TRUE(d.WorkShowNumerical);
    d.ICheckBox->click();
    EXPECT_TRUE(d.SCheckBox->isChecked());
    EXPECT_FALSE(d.ICheckBox->isChecked());
    EXPECT_TRUE(d.WorkShowSummary);
    EXPECT_FALSE(d.WorkShowNumerical);
}

// Return in a size edit must first bring the typed value into 8 to 16, then close the dialog as
// OK. Typing 20 gives 16, 5 gives 8, and 11 stays as it is.
TEST_F(DesignerTest, EnterInASizeEditClampsAndClosesWithOK)
{
    struct Row {
        const char* name;
        bool heading;
        const char* typed;
        int expected;
    };
    const Row rows[] = {
        { "heading above 16", true, "20", 16 },
        { "text below 8", false, "5", 8 },
        { "text in range", false, "11", 11 },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new designer is needed for each row because Return closes the dialog.
        TQELDSumDesign d(nullptr, DetailedSource(3), DetailedDefaults(), options);
        d.show();
        TQELSpinEdit* e = r.heading ? d.HSpinEdit : d.TSpinEdit;
        e->setText(QString::fromLatin1(r.typed));
        e->setFocus();
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(e->text(), QString::number(r.expected));
        // The edit's text alone is not enough: the clamped number must also have reached the Work
        // field belonging to that edit.
        EXPECT_EQ(r.heading ? d.Work.PHeadSize : d.Work.PTextSize, r.expected);
    }
    TQELDSumDesign d(nullptr, DetailedSource(3), DetailedDefaults(), options);
    d.show();
    d.TSpinEdit->setFocus();
    // Signs, the point and the comma beep and change nothing.
    int beeps = 0;
    // The hook counts into a local variable, so the previous hook has to be put back before that
    // variable goes out of scope.
    const qel::EntryBeepHook previous = qel::SetEntryBeepHook([&beeps] { ++beeps; });
    for (char c : { '+', '-', '.', ',' })
        QTest::keyClick(d.TSpinEdit, c);
    qel::SetEntryBeepHook(previous);
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(d.TSpinEdit->text(), QStringLiteral("10"));
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.TSpinEdit, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

// Apply changes the designer while the font dialog is still open, so a later Cancel has to undo
// it. The first half covers an Apply that is taken, the second one that is refused.
TEST_F(DesignerTest, ApplyThenCancelBringsTheOldFontBack)
{
    const qel::SummaryDesignScheme start = DetailedDefaults();
    TQELDSumDesign d(nullptr, DetailedSource(3), start, options);
    int appliedSize = 0;
    d.RunFontDialog = [&](qel::FontChooserDialog& f) {
        QFont font = f.CurrentFont();
        font.setPointSize(14);
        f.SetCurrentFont(font);
        f.ApplyClick();
        // Read between Apply and the return from the dialog, the only moment when 14 is visible in
        // Work. After the Rejected result the old size is back.
        appliedSize = d.Work.HeadSize;
        return int(QDialog::Rejected);
    };
    d.HFontButton->click();
    EXPECT_EQ(appliedSize, 14);
    EXPECT_EQ(d.Work.HeadSize, start.HeadSize);
    EXPECT_EQ(d.Work.HeadFont, start.HeadFont);
    EXPECT_EQ(d.Work.HeadStyle, start.HeadStyle);
    // The preview was rebuilt with the old heading height.
    EXPECT_EQ(d.HeadingHeight,
        QFontMetrics(qel::SchemeFont(start.HeadFont, start.HeadSize, start.HeadStyle)).height());

    // An Apply outside 8..16 is refused with the size text and changes nothing.
    d.RunFontDialog = [&](qel::FontChooserDialog& f) {
        QFont font = f.CurrentFont();
        font.setPointSize(20);
        f.SetCurrentFont(font);
        // The refusal text is asked for before Apply is pressed. With 20 points selected the Apply
        // then leaves Work alone, so there is nothing for Cancel to undo.
        EXPECT_EQ(f.Refusal(), QStringLiteral("Size must be between 8 and 16 points."));
        f.ApplyClick();
        EXPECT_EQ(d.Work.TextSize, start.TextSize);
        return int(QDialog::Rejected);
    };
    d.TFontButton->click();
    EXPECT_EQ(d.Work.TextSize, start.TextSize);
}

// The colour chooser changes a colour as soon as it is picked, so Cancel must bring back the one
// held before. The same check runs for background, heading and text.
TEST_F(DesignerTest, CancelInTheColourChooserRestoresTheColour)
{
    struct Row {
        const char* name;
        // Pointers to members pair a button with the scheme field it edits, so a single loop body
        // serves the three rows.
        QPushButton* SummaryDesigner::*button;
        TColor qel::SummaryDesignScheme::*field;
    };
    const Row rows[] = {
        { "background", &SummaryDesigner::BGButton, &qel::SummaryDesignScheme::BGColor },
        { "heading", &SummaryDesigner::HColorButton, &qel::SummaryDesignScheme::HeadColor },
        { "text", &SummaryDesigner::TColorButton, &qel::SummaryDesignScheme::TextColor },
    };
    qel::NotesFontScheme notes;
    qel::SetSchemeDefaults(notes);
    qel::NotesPreviewSource source;
    source.EditorText
        = QStringLiteral(" \nVariance Function File Notes\n \nData File:  A.KXD\n \nFirst note");
    source.FileName = QStringLiteral("A.KXD");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TQELNotesDesign d(nullptr, source, qel::ToSummaryScheme(notes), options);
        const TColor before = d.Work.*r.field;
        TColor seen = 0;
        QString title;
        // Plays the chooser's part: it keeps the window title, applies red through the registered
        // client and then cancels. The title is needed because ApplySlotColor uses it to tell
        // which colour is meant.
        d.RunColorDialog = [&](TQELFullColorDialog& c) {
            title = c.windowTitle();
            // The chooser applies red to the designer's slot at once.
            qel::ColorChooserClient* client = qel::OpenColorChooserClient(QStringLiteral("TQELNotesDesign"));
            // EXPECT is used because a fatal assertion cannot stand in a lambda that returns a
            // value. The null test that follows protects the call instead.
            EXPECT_EQ(client, &d);
            if (client)
                client->ApplySlotColor(title, qel::clRed);
            seen = d.Work.*r.field;
            return int(QDialog::Rejected);
        };
        (d.*r.button)->click();
        EXPECT_TRUE(title.startsWith(QStringLiteral(" Notes ")));
        EXPECT_EQ(seen, qel::clRed);
        EXPECT_EQ(d.Work.*r.field, before);
    }
}

// The engine's list starts its lines with a section digit. The preview must drop that digit, keep
// the summary section and leave out the numerical section and the stored trailer.
TEST_F(DesignerTest, EstimationPreviewShowsNoNumericalLineAndNoTrailer)
{
    QStringList lines = Summary(3, 2, true);
    lines.insert(3, QStringLiteral("1x"));
    const QStringList expected { QString(), Heading1.mid(1), QStringLiteral("summary line 1"), QString(),
        QStringLiteral("summary line 2"), QStringLiteral("summary line 3") };
    EXPECT_EQ(TQELESumDesign::PreviewLines(lines), expected);
    qel::ESumDesign design;
    design.HeadFont = QStringLiteral("Arial");
    design.TextFont = QStringLiteral("Courier New");
    design.BGColor = qel::clWindow;
    design.HeadColor = qel::clNavy;
    design.TextColor = qel::clWindowText;
    design.HeadStyle = fsBold;
    TQELESumDesign d(nullptr, lines, design, options);
    d.show();
    const QString shown = d.Preview()->toPlainText();
    // The search is case-sensitive and so looks for the numerical text lines. \"stored\" occurs
    // only in the 99 trailer lines, and the file text only in the first line.
    EXPECT_FALSE(shown.contains(QStringLiteral("numerical")));
    EXPECT_FALSE(shown.contains(QStringLiteral("stored")));
    EXPECT_FALSE(shown.contains(QStringLiteral("File: A.KXD")));
    EXPECT_TRUE(shown.contains(QStringLiteral("summary line 3")));
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        QApplication::processEvents();
        qeltest::SaveScreenshot(&d, QStringLiteral("esumdesign"));
    }
}

// Sets are cut off at ten. With 25 sets the preview holds the 6 lines before the sets plus 10 set
// lines, 16 in all, while a single set gives 7.
TEST_F(DesignerTest, DetailedPreviewShowsTheHeaderAndAtMostTenSets)
{
    for (int n : { 1, 10, 25 }) {
        SCOPED_TRACE(n);
        const qel::DSumPreviewSource s = DetailedSource(n);
        TQELDSumDesign d(nullptr, s, DetailedDefaults(), options);
        const int shownSets = std::min(n, 10);
        EXPECT_EQ(d.PreviewItems, s.Lines.mid(0, 6 + shownSets));
        EXPECT_EQ(d.PreviewSetLines(), shownSets);
        // One set: no 59-character reference width.
        const QFontMetrics text(qel::SchemeFont("Courier New", 10, {}));
        const int reference = text.horizontalAdvance(QString(59, QLatin1Char('A')));
        // The preview needs room for the scroll bar and two character widths beyond its text, so
        // the lower limit for Widest includes both.
        const int extra = d.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * d.AWidth;
        if (n > 1) {
            EXPECT_GE(d.Widest, reference + extra);
        }
        if (n == 25 && !qeltest::ScreenshotFolder().isEmpty()) {
            d.show();
            qeltest::SaveScreenshot(&d, QStringLiteral("dsumdesign"));
        }
    }
}

// Changing the decimal sign must touch the figures but not a point in a set name or in the column
// heading.
TEST_F(DesignerTest, DecimalChangeRewritesOnlyTheNumberColumns)
{
    qel::DSumPreviewSource s = DetailedSource(2);
    int start = 0;
    // The designer reports the first number column through this pointer, so start is declared
    // before the designer and outlives it.
    s.NumberStart = &start;
    TQELDSumDesign d(nullptr, s, DetailedDefaults(), options);
    d.UpdateDecimal(QLatin1Char('.'), QLatin1Char(','));
    // " N " begins at index 11 (1-based 12): numbers start at column 15.
    EXPECT_EQ(start, int(s.ColumnHeading.indexOf(QStringLiteral(" N "))) + 1 + 3);
    // The point in \"S.01\" lies before the number columns and stays, while 10.5, 0.25 and 2.4
    // take the comma.
    EXPECT_EQ(d.PreviewItems[6], QStringLiteral(" S.01        3   10,5    0,25    2,4"));
    EXPECT_EQ(d.PreviewItems[5], s.ColumnHeading);
}

// Runs through four ways in which restoring a user scheme can fail. Each must raise exactly one
// message and leave both the scheme and the controls as they were.
TEST_F(DesignerTest, EachRestoreStatusGivesItsMessageAndChangesNothing)
{
    struct Row {
        const char* name;
        QStringList fields; // empty: nothing stored
        QString message;
    };
    const QString devise = QStringLiteral("  A new User default scheme will have to be devised and saved.");
    // Three fields where a full entry, like the next list, has thirteen, so it fails on the count
    // before the values matter.
    QStringList badCount { "Arial", "Courier New", "clWindow" };
    QStringList badNumber { "Times New Roman", "Courier New", "clYellow", "clWindowText", "clWindowText",
        "1x", "10", "12", "10", "b", "r", "1", "1" };
    QStringList badValue = badNumber;
    // Field 5 is the heading size. \"1x\" cannot be read as a number, whereas 30 can but is
    // refused as a value, which gives a different message.
    badValue[5] = QStringLiteral("30");
    const Row rows[] = {
        { "absent", {}, QStringLiteral("Could not find a stored User default scheme.") },
        { "wrong count", badCount, QStringLiteral("The stored User default scheme is corrupted.") + devise },
        { "bad number", badNumber,
            QStringLiteral("At least one value in the stored User default scheme is corrupted.") + devise },
        { "bad value", badValue,
            QStringLiteral("At least one value in the stored User default scheme is invalid.") + devise },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        recorder.requests.clear();
        // Without this the entry from the previous row would still be there. Clearing the recorder
        // likewise keeps the earlier message out of the comparison.
        QFile::remove(folder.file("QEL.USR"));
        if (!r.fields.isEmpty())
            Store(QStringLiteral("DSumDesignDefaults"), QStringLiteral("DSumDesign"), r.fields);
        // Font, background and print size are moved away from the defaults, so a failed restore
        // that fell back to the defaults would show up in the comparison.
        qel::SummaryDesignScheme start = DetailedDefaults();
        start.HeadFont = QStringLiteral("Verdana");
        start.BGColor = qel::clAqua;
        start.PTextSize = 14;
        TQELDSumDesign d(nullptr, DetailedSource(3), start, options);
        d.UserRestoreButton->setChecked(true);
        d.RestoreButton->click();
        EXPECT_EQ(Texts(), QStringList { r.message });
        EXPECT_EQ(d.Work, start);
        EXPECT_EQ(d.TSpinEdit->GetValue(), 14);
    }
    // A good stored scheme is taken whole; the program default restores the defaults.
    recorder.requests.clear();
    QStringList good = badNumber;
    good[5] = QStringLiteral("14");
    Store(QStringLiteral("DSumDesignDefaults"), QStringLiteral("DSumDesign"), good);
    TQELDSumDesign d(nullptr, DetailedSource(3), DetailedDefaults(), options);
    // No radio button is set first: the designer opens with the user scheme selected, so this
    // click reads the stored entry.
    d.RestoreButton->click();
    EXPECT_TRUE(recorder.requests.isEmpty());
    EXPECT_EQ(d.Work.HeadFont, QStringLiteral("Times New Roman"));
    EXPECT_EQ(d.Work.BGColor, qel::clYellow);
    EXPECT_EQ(d.Work.HeadSize, 14);
    d.ProgramRestoreButton->setChecked(true);
    d.RestoreButton->click();
    EXPECT_EQ(d.Work, DetailedDefaults());
}

// Covers the opener: the caller's scheme is replaced on OK even when saving to disk fails, and is
// left alone on Cancel.
TEST_F(DesignerTest, OpenerTakesTheCopyAndReportsAFailedSave)
{
    qel::SummaryDesignScheme scheme = DetailedDefaults();
    // Makes the file write fail, as a full disk would. It is cleared straight after the dialog so
    // that later writes work again.
    qel::SetAtomicWriteFault([](const QString&) { return false; });
    WhenModal<TQELDSumDesign>([](TQELDSumDesign* d) {
        // The global pointer refers to the designer while it is open. It must be null again once
        // the opener returns.
        EXPECT_EQ(QELDSumDesign, d);
        d->TSpinEdit->SetValue(13);
        d->BWCheckBox->click();
        d->SaveCheckBox->setChecked(true);
        d->OKButton->click();
    });
    const qel::SummaryDesignOutcome o = qel::RunDSumDesign(nullptr, DetailedSource(3), scheme, options);
    qel::SetAtomicWriteFault({});
    EXPECT_EQ(QELDSumDesign, nullptr);
    EXPECT_TRUE(o.Accepted);
    // Only the print size and the black text setting were changed, and neither of them sets the
    // rebuild or the recolour flag.
    EXPECT_FALSE(o.Rebuild);
    EXPECT_FALSE(o.Recolour);
    EXPECT_TRUE(o.SaveFailed);
    EXPECT_EQ(scheme.PTextSize, 13);
    EXPECT_FALSE(scheme.BlackText);
    EXPECT_EQ(Texts(), QStringList { QStringLiteral("Error writing user preferences to disk.  Disk full?") });

    // Cancel leaves the scheme untouched.
    const qel::SummaryDesignScheme kept = scheme;
    WhenModal<TQELDSumDesign>([](TQELDSumDesign* d) {
        d->TSpinEdit->SetValue(9);
        d->CancelButton->click();
    });
    EXPECT_FALSE(qel::RunDSumDesign(nullptr, DetailedSource(3), scheme, options).Accepted);
    EXPECT_EQ(scheme, kept);
}

// The preview makes its own title and file line from the source's mode, lock state and names, then
// shows the notes in full without shortening them.
TEST_F(DesignerTest, NotesPreviewShowsTheHeadingAndTheWholeNotes)
{
    qel::NotesFontScheme notes;
    qel::SetSchemeDefaults(notes);
    const QString longNotes = QString(8000, QLatin1Char('x'));
    struct Row {
        const char* name;
        bool graph, locked;
        QString title, id;
    };
    const Row rows[] = {
        { "data file", false, false, "Variance Function File Notes", "Data File:  A.KXD" },
        { "locked graph", true, true, "Variance Function Graph Notes", "Locked Graph:  G.KXG" },
        { "unlocked graph", true, false, "Variance Function Graph Notes", "Unlocked Graph:  G.KXG" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        qel::NotesPreviewSource source;
        // The first five lines are the editor's heading block and BareNotes must strip them.
        // \"heading\" and \"id\" are dummies, so finding the real title in the preview proves that
        // it was not copied from here.
        source.EditorText = QStringLiteral(" \nheading\n \nid\n \nFirst note\n") + longNotes;
        source.EditorClientWidth = 500;
        source.GraphMode = r.graph;
        source.GraphLocked = r.locked;
        source.FileName = QStringLiteral("A.KXD");
        source.GraphFileName = QStringLiteral("G.KXG");
        TQELNotesDesign d(nullptr, source, qel::ToSummaryScheme(notes), options);
        EXPECT_EQ(d.BareNotes(), QStringLiteral("First note\n") + longNotes);
        const QStringList shown = d.PrevNotesRichEdit->toPlainText().split(QLatin1Char('\n'));
        // Indexes up to 6 are read below, so fewer than seven lines must stop the test.
        ASSERT_GE(shown.size(), 7);
        EXPECT_EQ(shown[1], r.title);
        EXPECT_EQ(shown[3], r.id);
        EXPECT_EQ(shown[5], QStringLiteral("First note"));
        EXPECT_EQ(shown[6].size(), 8000);
        if (r.graph && r.locked && !qeltest::ScreenshotFolder().isEmpty()) {
            d.show();
            qeltest::SaveScreenshot(&d, QStringLiteral("notesdesign"));
        }
    }
}

// Goes through the estimation window's own Design button and checks that the accepted design
// reaches both the caller's struct and the window's controls.
TEST_F(DesignerTest, EstimationSummaryDesignerButtonTakesTheDesign)
{
    qel::ESumDesign design;
    design.HeadFont = QStringLiteral("Arial");
    design.TextFont = QStringLiteral("Courier New");
    design.BGColor = qel::clWindow;
    // The window's constructor takes no designer options, so the provider supplies the fixture's,
    // which point to the scratch folder.
    qel::SetDesignerOptionsProvider([this] { return options; });
    TQELEstSum w(nullptr, Summary(3, 2), 2, design, false, false);
    WhenModal<TQELESumDesign>([](TQELESumDesign* d) {
        EXPECT_TRUE(d->PRadioButton->isChecked());
        d->CRadioButton->setChecked(true);
        d->TSpinEdit->SetValue(12);
        d->ICheckBox->click();
        // Colours the background through the client registered under the designer's name, with no
        // chooser open. The title passed along selects the slot.
        qel::OpenColorChooserClient(QStringLiteral("TQELESumDesign"))
            ->ApplySlotColor(QStringLiteral(" Estimation summary background"), qel::clYellow);
        d->OKButton->click();
    });
    w.DesignButton()->click();
    EXPECT_EQ(design.PTextSize, 12);
    EXPECT_TRUE(design.ShowNumerical);
    EXPECT_FALSE(design.ToPrinter);
    EXPECT_EQ(design.BGColor, qel::clYellow);
    // The choices made in the designer must also show in the window that opened it, not only in
    // the design struct.
    EXPECT_TRUE(w.CBRadioButton()->isChecked());
    EXPECT_TRUE(w.IterCheckBox()->isChecked());
    EXPECT_EQ(QELESumDesign, nullptr);
}

namespace {

// When the lines are wider than the screen allows, the window stays within the screen and the
// preview keeps its width behind a horizontal scroll bar.
TEST_F(DesignerTest, EstimationPreviewScrollsSidewaysWhenWiderThanTheWindow)
{
    qel::ESumDesign design;
    design.HeadFont = QStringLiteral("Arial");
    design.TextFont = QStringLiteral("Courier New");
    design.TextSize = 12;
    TQELESumDesign d(nullptr, Summary(3, 2), design, options);
    d.show();
    // Lets the pending show and layout events run, since the widths and the scroll range are only
    // meaningful after that.
    QApplication::processEvents();
    QScrollArea* box = d.PreviewScrollBox;
    QWidget* preview = box->widget();
    ASSERT_NE(preview, nullptr);
    const QRect screen = d.screen()->availableGeometry();
    EXPECT_LE(d.frameGeometry().width(), screen.width());
    // The preview keeps its full width; what the window cannot show is reached by scrolling.
    ASSERT_GT(preview->minimumWidth(), box->viewport()->width());
    EXPECT_GE(preview->width(), preview->minimumWidth());
    QScrollBar* h = box->horizontalScrollBar();
    EXPECT_TRUE(h->isVisible());
    // The scroll range is exactly the hidden part: a preview of 900 in a viewport of 600 would
    // give a maximum of 300.
    EXPECT_EQ(h->maximum(), preview->width() - box->viewport()->width());
    h->setValue(h->maximum());
    // Scrolled fully to the right, the preview's right edge must meet the viewport's right edge,
    // so no text is out of reach and no gap is left.
    EXPECT_EQ(preview->mapTo(box->viewport(), QPoint(preview->width(), 0)).x(), box->viewport()->width());
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(&d, QStringLiteral("esumdesign_scrolled"));
}

} // namespace
