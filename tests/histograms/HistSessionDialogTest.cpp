/*
 * Opens the session options dialog from a plot window holding one set of 40 generated values,
 * works its controls as a user would, and checks what remains in the shared histogram titles and
 * options after Cancel and after OK. The fixture fills the grid, prepares the histogram state and
 * draws the plot, in that order. The button click returns only once the dialog has closed, so each
 * test first queues its steps on a zero timer and examines the collected flags afterwards.
 */
#include "common/Screenshot.h"
#include "grid/GridTestSupport.h"
#include "grid/QELDataGrids.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistSessionForm.h"
#include "settings/GraphTemplateText.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class HistSessionDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Titles and options live outside the fixture, so types 1 to 16 are reset here to keep one
        // test's changes out of the next.
        for (int t = 1; t <= 16; ++t)
            SetHistErrorDesignDefaults(t, qel::HistTitlesRef(), qel::HistOptionsRef());
        SetDefaultGraphTemplate(WorkingTemplate);
        gridtest::UseFixedMetrics(grid);
        grid.GridType = gtData;
        grid.DataType = QStringLiteral("TSH");
        grid.SetColCount(2);
        grid.SetRowCount(41);
        grid.SetCells(1, 0, QStringLiteral("S1"));
        // Since 7 and 40 share no factor, (r * 7) % 40 takes each value from 0 to 39 once. The
        // data therefore run evenly from 3.6 to 6.33 in shuffled order; r = 1 gives 5 + 0.07 * (7
        // - 20) = 4.09.
        for (int r = 1; r <= 40; ++r)
            grid.SetCells(1, r, QString::number(5 + 0.07 * ((r * 7) % 40 - 20)));
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(qel::PrepareHistogramState(grid, 1, qel::HistOpener::MainCommand, dir.path()), QString());
        window = std::make_unique<TQELHistPlot>(nullptr, &grid);
        window->resize(800, 560);
        window->Tag = 1;
        window->DisplayHist();
    }
    // Declared before the window, which is given its address and is destroyed first.
    TQELDataGrid grid;
    QTemporaryDir dir;
    std::unique_ptr<TQELHistPlot> window;
};

} // namespace

TEST_F(HistSessionDialog, AppliedTitleAndLabelsComeBackOnCancel)
{
    const QStringList titles = qel::HistTitlesRef();
    const qel::HistTypeOptionArrays options = qel::HistOptionsRef();
    bool applyOn = false, labelOff = false, firstDefault = false, fourth = false, applied = false;
    QTimer::singleShot(0, [&] {
        TQELHistSession* d = QELHistSession;
        ASSERT_NE(d, nullptr);
        d->TitleCheckBox->setChecked(true);
        d->TitleCheckBox->click();
        d->TitleCheckBox->click();
        // The exit handler is called by hand because setEditText moves no focus. The surrounding
        // blanks must be gone once the title is stored.
        d->TitleEditComboBox->setEditText(QStringLiteral("  New title  "));
        d->TitleEditComboBoxExit();
        applyOn = d->ApplyButton->isEnabled();
        d->ApplyButton->click();
        applied = qel::HistTitlesRef().value(qel::HistOptionsRef().HistTitleIndex[1])
            == QStringLiteral("New title");
        // Clearing the first entry brings the type's default back; entry 4 becomes "Title #4".
        d->TitleEditComboBox->setCurrentIndex(3);
        d->TitleEditComboBox->setEditText(QString());
        d->TitleEditComboBoxExit();
        fourth = d->TitleEditComboBox->itemText(3) == QStringLiteral("Title #4");
        d->TitleEditComboBox->setCurrentIndex(0);
        d->TitleEditComboBox->setEditText(QStringLiteral("   "));
        d->TitleEditComboBoxExit();
        firstDefault = d->TitleEditComboBox->itemText(0) == QStringLiteral("Histogram Plot of @");
        // Unticking every element box with data details leaves no labels to show.
        for (const auto& [b, flag] : d->Elements)
            if (b->isChecked())
                b->click();
        labelOff = !d->LabelCheckBox->isEnabled() && !d->LabelCheckBox->isChecked();
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(d, QStringLiteral("hist-session-dialog"));
        // Apply has already written the new title, so Cancel has to put the old state back, not
        // merely drop pending edits.
        d->reject();
    });
    window->SessionButton->click();
    EXPECT_TRUE(applyOn);
    EXPECT_TRUE(applied);
    EXPECT_TRUE(fourth);
    EXPECT_TRUE(firstDefault);
    EXPECT_TRUE(labelOff);
    EXPECT_EQ(qel::HistTitlesRef(), titles);
    EXPECT_EQ(qel::HistOptionsRef().HistShowTitle[1], options.HistShowTitle[1]);
    EXPECT_EQ(qel::HistOptionsRef().HistShowLabels[1], options.HistShowLabels[1]);
    EXPECT_EQ(QELHistSession, nullptr);
}

TEST_F(HistSessionDialog, OKWithoutChangesKeepsTheOptions)
{
    const qel::HistTypeOptionArrays options = qel::HistOptionsRef();
    bool applyOff = false;
    QTimer::singleShot(0, [&] {
        applyOff = !QELHistSession->ApplyButton->isEnabled() && !QELHistSession->GraphChanged();
        QELHistSession->accept();
    });
    window->SessionButton->click();
    EXPECT_TRUE(applyOff);
    EXPECT_EQ(qel::HistOptionsRef().HistColumnStyle[1], options.HistColumnStyle[1]);
    EXPECT_EQ(qel::HistOptionsRef().HistShading[1], options.HistShading[1]);
    EXPECT_EQ(qel::HistOptionsRef().HistIDStyle[1], options.HistIDStyle[1]);
}
