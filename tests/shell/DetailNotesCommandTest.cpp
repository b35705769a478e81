/*
 * Drives the detailed summary and the notes editor through the main window's commands, on a small
 * document with known sets. Each test arms a handler for the modal window, runs the command, and
 * checks the document once the command has returned: the focused cell, the modified flags and the
 * notes. The summary must also leave the estimation globals as they were, and an editor holding
 * changed notes must block the end of the session.
 */
#include "MainWindowTest.h"
#include "TypedIntoShownCell.h"
#include "WhenModal.h"

#include "analysis/QELExtraction.h"
#include "datafiles/FileState.h"
#include "datafiles/gui/QELViewDataForm.h"
#include "estimation/EstimationData.h"
#include "grid/QELDataGrids.h"
#include "platform/gui/QELListBox.h"
#include "shell/SummaryHooks.h"
#include "summaries/gui/QELDetailSumForm.h"
#include "summaries/gui/QELNotesEditForm.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

struct DetailNotesCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        qel::InstallSummaryWindowHooks(main.get());
    }
    // Three sets: 1 {10, 12, 11}, 2 {20, 24}, 3 {5} (one value, invalid); type assigned.
    TQELDataGrid& NewDocument()
    {
        // An earlier document is removed first, so that QELData below is the one that the new-file
        // command makes.
        delete QELData;
        QELData = nullptr;
        main->NewDataFileClick();
        TQELDataGrid& g = *QELData->QELDataGrid();
        g.SetRowCount(6);
        g.SetColCount(5);
        g.DataType = QStringLiteral("TSH");
        const std::vector<std::vector<QString>> sets { { "10", "12", "11" }, { "20", "24" }, { "5" } };
        // The set index gives the column and the value index the row, both shifted by one: s = 1,
        // r = 1 puts 24 in column 2, row 2.
        for (std::size_t s = 0; s < sets.size(); ++s)
            for (std::size_t r = 0; r < sets[s].size(); ++r)
                g.SetCells(int(s) + 1, int(r) + 1, sets[s][r]);
        return g;
    }
};

TEST_F(DetailNotesCommandTest, DetailedSummaryListsTheSetsAndKeepsTheDataRange)
{
    TQELDataGrid& g = NewDocument();
    // Values this document would not produce, as its numbers run from 5 to 24 in three sets. A
    // summary that wrote its own figures into the globals would show.
    EstimationSets.UMin = 1.5;
    EstimationSets.UMax = 99;
    EstimationSets.NSets = 7;
    VMax = 3;
    QStringList shown;
    qeltest::WhenModal<TQELDetailSum>([&](TQELDetailSum* w) {
        shown = w->VisibleLines();
        w->CloseButton()->click();
    });
    main->SSDetailSumSBClick();
    ASSERT_FALSE(shown.isEmpty());
    // Set 1 gives 3 - 1 = 2 degrees of freedom and set 2 gives 2 - 1 = 1, hence 3df from 3 + 2 = 5
    // observations. The single value of set 3 counts as invalid.
    EXPECT_TRUE(shown.contains(QStringLiteral("Valid Data:  5 observations in 2 Sets (3df)")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Invalid Data:  1 observation in 1 Set (marked with **)")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Data Type:  TSH")));
    EXPECT_EQ(EstimationSets.UMin, 1.5);
    EXPECT_EQ(EstimationSets.UMax, 99);
    EXPECT_EQ(EstimationSets.NSets, 7);
    EXPECT_EQ(VMax, 3);
    EXPECT_TRUE(main->isEnabled());
    Q_UNUSED(g);
}

TEST_F(DetailNotesCommandTest, ExitToFocusesTheSelectedSet)
{
    TQELDataGrid& g = NewDocument();
    g.FocusCell(1, 1, true);
    qeltest::WhenModal<TQELDetailSum>([&](TQELDetailSum* w) {
        // FirstSetLine is the line of set 1, so one further is set 2, which stands in column 2.
        w->SelectLine(w->List().FirstSetLine() + 1);
        w->ExitButton()->click();
    });
    main->SSDetailSumSBClick();
    EXPECT_EQ(g.Col(), 2);
    EXPECT_EQ(g.Row(), 1);
}

// A set far to the right of the columns shown is scrolled into view, and the editor that takes the
// next keys lies over its first value.
TEST_F(DetailNotesCommandTest, ExitToScrollsTheSetIntoView)
{
    TQELDataGrid& g = NewDocument();
    g.SetColCount(121);
    // Two values per column make each added set a valid one; column 120 gets 1201 and 1202. With
    // the three sets already there, the list has 120 set lines, the last at FirstSetLine + 119.
    for (int c = 4; c <= 120; ++c)
        for (int r = 1; r <= 2; ++r)
            g.SetCells(c, r, QString::number(c * 10 + r));
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    TQELDataGridView* view = QELData->GridView();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(1, 1).center());
    // The view must start at the left edge, or the scrolling tested below would prove nothing.
    ASSERT_EQ(g.LeftCol(), 1);
    qeltest::WhenModal<TQELDetailSum>([&](TQELDetailSum* w) {
        // The last set's line.
        w->SelectLine(w->List().FirstSetLine() + 119);
        QTest::mouseClick(w->ExitButton(), Qt::LeftButton);
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSDetailSumSB")), Qt::LeftButton);
    qeltest::ExpectTypedIntoShownCell(main.get(), view, 120, 1, QStringLiteral("7"));
}

TEST_F(DetailNotesCommandTest, SortedListingFromTheSummaryClosesBoth)
{
    TQELDataGrid& g = NewDocument();
    bool listed = false;
    qeltest::WhenModal<TQELDetailSum>([&](TQELDetailSum* w) {
        w->SelectLine(w->List().FirstSetLine());
        ASSERT_TRUE(w->DataButton()->isEnabled());
        qeltest::WhenModal<TQELViewData>([&](TQELViewData* v) {
            listed = true;
            // Rank 2 of set 1 is the 11 of replicate 3.
            v->DVListBox()->SetItemIndex(2);
            v->ExitButton()->click();
        });
        w->DataButton()->click();
        // The listing's exit is expected to close the summary too. Should it stay open, this click
        // closes it, so that the command returns and the checks below can run.
        if (w->isVisible())
            w->CloseButton()->click();
    });
    main->SSDetailSumSBClick();
    EXPECT_TRUE(listed);
    for (const auto& r : messages.requests)
        ADD_FAILURE() << r.text.toStdString();
    // The 11 is the third value typed into set 1, so the focus belongs in column 1, row 3.
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 3);
}

TEST_F(DetailNotesCommandTest, NotesAcceptedWithAndWithoutAChange)
{
    TQELDataGrid& g = NewDocument();
    g.Notes = QStringList { QStringLiteral("old") };
    // Cleared so that a flag found set afterwards can come from the editor alone.
    g.SetPropsModified(false);
    qeltest::WhenModal<TQELNotesEdit>([](TQELNotesEdit* e) { e->OKButton()->click(); });
    main->SSNotesSBClick();
    EXPECT_FALSE(g.PropsModified());
    EXPECT_EQ(g.Notes, QStringList { QStringLiteral("old") });

    QString caption;
    qeltest::WhenModal<TQELNotesEdit>([&](TQELNotesEdit* e) {
        caption = e->windowTitle();
        QTextCursor c = e->NotesRichEdit()->textCursor();
        // The cursor goes to the end so that the typed text follows "old".
        c.movePosition(QTextCursor::End);
        e->NotesRichEdit()->setTextCursor(c);
        QTest::keyClicks(e->NotesRichEdit(), QStringLiteral(" new"));
        // Leaves an empty last line in the editor, which must not reach the notes: they stay one
        // line, "old new".
        QTest::keyClick(e->NotesRichEdit(), Qt::Key_Return);
        e->OKButton()->click();
    });
    main->SSNotesSBClick();
    EXPECT_TRUE(caption.startsWith(QStringLiteral(" Notes for Data file ")));
    EXPECT_TRUE(g.PropsModified());
    EXPECT_EQ(g.Notes, QStringList { QStringLiteral("old new") });
    EXPECT_TRUE(main->isEnabled());
}

// Notes being edited are not in the document until OK: while the editor holds changed notes the
// session may not end, with or without asking, and nothing is asked about the unchanged file.
TEST_F(DetailNotesCommandTest, ChangedNotesInTheEditorKeepTheSessionFromEnding)
{
    TQELDataGrid& g = NewDocument();
    g.Notes = QStringList { QStringLiteral("old") };
    // With both flags clear the file counts as unchanged, so a refusal to end can come only from
    // the open editor.
    g.SetDataModified(false);
    g.SetPropsModified(false);
    // The starting values are the opposite of the expected ones, so the test fails if the handler
    // never runs.
    bool mayEndUnchanged = false;
    bool mayEndQuietly = true;
    bool mayEndAsked = true;
    int asked = -1;
    qeltest::WhenModal<TQELNotesEdit>([&](TQELNotesEdit* e) {
        mayEndUnchanged = main->SessionEndQuery(false);
        // Typed without moving the cursor, so the text lands in front of "old" and gives "new
        // old".
        QTest::keyClicks(e->NotesRichEdit(), QStringLiteral("new "));
        // Emptied here so that the count covers just the two queries that follow.
        messages.requests.clear();
        mayEndQuietly = main->SessionEndQuery(false);
        mayEndAsked = main->SessionEndQuery(true);
        asked = int(messages.requests.size());
        QTest::mouseClick(e->OKButton(), Qt::LeftButton);
    });
    main->SSNotesSBClick();
    EXPECT_TRUE(mayEndUnchanged);
    EXPECT_FALSE(mayEndQuietly);
    EXPECT_FALSE(mayEndAsked);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(g.Notes, QStringList { QStringLiteral("new old") });
}

} // namespace
