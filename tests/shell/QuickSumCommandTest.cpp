/*
 * Drives the quick summary through the real main window, once by opening a file and once by its
 * command, then checks that a new separator reaches a detailed designer. The summary is modal, so
 * the call that shows it does not return until it is closed; the object that answers it must
 * therefore exist before that call. The user's choice passes from the check box to ShowQSum and to
 * the setting read back from ProgramFolder, and the tests compare both.
 */
#include "datafiles/gui/QELDataForm.h"
#include "grid/QELDataGrids.h"
#include "settings/ProgramDefaults.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "shell/ShellState.h"
#include "shell/SummaryHooks.h"
#include "summaries/gui/QELDSumDesignForm.h"
#include "summaries/gui/QELQuickSumForm.h"
#include "MainWindowTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers every quick summary shown while it lives: records its text, sets the check box, closes it.
class QuickSumAnswer : public QObject {
public:
    explicit QuickSumAnswer(bool tick)
    {
        // The timer is a child of this object, so it dies with it and no later tick can reach the
        // captured members.
        auto* timer = new QTimer(this);
        timer->setInterval(5);
        connect(timer, &QTimer::timeout, this, [this, tick] {
            // With no modal window, or one of another class, the cast gives null and the next tick
            // tries again.
            auto* w = qobject_cast<TQELQuickSum*>(QApplication::activeModalWidget());
            if (!w)
                return;
            ++shown;
            // Everything is read, and the box set, before the click: closing ends the summary, and
            // the tests expect the box's state to be kept from then on.
            text = w->QSumRichEdit->toPlainText();
            open = QELQuickSum == w;
            w->QSumCheckBox->setChecked(tick);
            w->CloseButton->click();
        });
        timer->start();
    }
    int shown = 0;
    bool open = false;
    QString text;
};

struct QuickSumCommandTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        DataReopenList.clear();
        LowMeanAllowed = false;
        qel::SetSchemeDefaults(QSumDesign);
        OpenMainWindow();
    }
    void TearDown() override
    {
        // ShowQSum is global. Left true, it would make a later test that opens a file wait in a
        // summary nobody answers.
        ShowQSum = false;
        MainWindowTest::TearDown();
    }
    // A saved data file of two sets (3 and 1 values), closed again.
    QString SavedFile()
    {
        const QString path = folder.file(QStringLiteral("Counts.KXD"));
        TQELData w(QStringLiteral("NewData"));
        TQELDataGrid& g = *w.QELDataGrid();
        g.SetCells(1, 1, QStringLiteral("2.5"));
        g.SetCells(1, 2, QStringLiteral("2.7"));
        g.SetCells(1, 3, QStringLiteral("2.6"));
        g.SetCells(2, 1, QStringLiteral("3.5"));
        g.DataType = QStringLiteral("Glucose");
        // EXPECT is needed here because ASSERT returns without a value and so does not compile in
        // a function that returns one.
        EXPECT_TRUE(w.DataSave(path));
        return path;
    }
};

} // namespace

TEST_F(QuickSumCommandTest, OpeningAFileShowsTheSummaryWhenAskedAndStoresTheChoice)
{
    const QString path = SavedFile();
    ShowQSum = true;
    {
        QuickSumAnswer answer(false);
        main->GetData(QStringLiteral("QELNew") + path);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_TRUE(answer.open);
        // One valid set of 3 and one invalid set of 1: 2 degrees of freedom.
        EXPECT_TRUE(answer.text.contains(QStringLiteral("Data file Counts.KXD contains;")));
        EXPECT_TRUE(answer.text.contains(QStringLiteral("Total (valid) degrees-of-freedom:  2")));
    }
    EXPECT_EQ(QELQuickSum, nullptr);
    // ShowQSum was true before opening, so false here can be traced to the unticked box.
    EXPECT_FALSE(ShowQSum);
    EXPECT_FALSE(ReadShowQSum(ProgramFolder));
    EXPECT_TRUE(messages.requests.isEmpty());

    // Without the option, opening shows nothing.
    main->SSDataCloseSBClick();
    // This answerer ticks the box and would also close a summary shown by mistake, so a failure
    // shows as a count of 1 and not as a hang.
    QuickSumAnswer none(true);
    main->GetData(QStringLiteral("QELNew") + path);
    QApplication::processEvents();
    EXPECT_EQ(none.shown, 0);
}

TEST_F(QuickSumCommandTest, CommandCountsFirstAndKeepsTheChoice)
{
    const QString path = SavedFile();
    main->GetData(QStringLiteral("QELNew") + path);
    ASSERT_NE(QELData, nullptr);
    // The count is spoiled on purpose. Getting 1 valid and 1 invalid set afterwards shows that the
    // command counted again before it showed the summary.
    QELData->QELDataGrid()->NValidSets = -1;
    QuickSumAnswer answer(true);
    main->SSQuickSumSBClick();
    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(QELData->QELDataGrid()->NValidSets, 1);
    EXPECT_EQ(QELData->QELDataGrid()->NInvalidSets, 1);
    EXPECT_TRUE(ShowQSum);
    EXPECT_TRUE(ReadShowQSum(ProgramFolder));
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(NoModalDialog);
}

TEST_F(QuickSumCommandTest, ASeparatorChangeReachesAnOpenDetailedDesigner)
{
    qel::DSumPreviewSource s;
    s.ColumnHeading = QStringLiteral(" Set   N   Mean");
    s.Lines = { s.ColumnHeading, QStringLiteral(" A.1   3   10.5") };
    s.LastHeaderLine = 0;
    s.LineStyles[0] = 3;
    s.NSets = 1;
    qel::SummaryDesignScheme scheme;
    qel::SetSchemeDefaults(scheme);
    TQELDSumDesign d(nullptr, s, scheme, {});
    // The refresh finds the designer through this global pointer. It is cleared straight after the
    // call, since it points to a local object.
    QELDSumDesign = &d;
    qel::RefreshSummaryDesigners(QLatin1Char('.'), QLatin1Char(','));
    QELDSumDesign = nullptr;
    // The name "A.1" lies before the number columns and keeps its point.
    EXPECT_EQ(d.PreviewItems.value(1), QStringLiteral(" A.1   3   10,5"));
}
