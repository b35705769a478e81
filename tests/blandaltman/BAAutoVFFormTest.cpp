/*
 * Drives the dialog that estimates the candidate variance functions, first on the raw pairs and
 * then on grouped ones, and lets the user choose one. The tests press its buttons or call their
 * handlers, then compare rows, list and selection with the global BlandAltmanAutoVF record, which
 * outlives a dialog and lets a second one show the same state. OK writes the choice to
 * BlandAltmanState, while Cancel leaves that record alone. Windows that open modally are examined
 * by a watch installed before the click, because the click does not return until they close.
 */
#include "BAFixture.h"
#include "common/ModalWatch.h"
#include "common/Screenshot.h"
#include "shell/ScreenResize.h"

#include "analysis/gui/QELAutoDiagnosticsForm.h"
#include "blandaltman/BAAutoEstRun.h"
#include "blandaltman/BAAutoVFChoice.h"
#include "blandaltman/gui/QELBAAutoVFForm.h"
#include "blandaltman/gui/QELBAEstAbortForm.h"
#include "blandaltman/gui/QELBAPreviewForm.h"
#include "numeric/Distributions.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTest>

#include <random>

namespace {

class BAAutoVFForm : public batest::BAStateTest {
protected:
    void SetUp() override
    {
        BAStateTest::SetUp();
        // The dialog works on global records, so they are reset before and after each test;
        // otherwise a finished run would leave its entries used up for the next test.
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        AbortFlag = 0;
        MakePairs(60);
    }
    void TearDown() override
    {
        AbortFlag = 0;
        InitBlandAltmanAutoVF(BlandAltmanAutoVF);
        BAStateTest::TearDown();
    }
    // n pairs whose difference variance grows with the level, as the Bland-Altman window holds them.
    void MakePairs(int n)
    {
        // The seed is fixed, but the standard does not prescribe the numbers a normal_distribution
        // draws from it. The tests therefore compare the dialog with the record instead of with
        // literal statistics.
        std::mt19937_64 gen(17);
        std::normal_distribution<double> z;
        std::vector<double> x, y;
        for (int i = 1; i <= n; ++i) {
            // The levels are midpoints of n equal steps from 10 to 500. For 60 pairs u runs from
            // about 14.1 to 495.9 and the SD from about 2.4 to 49.6, so the variance is far from
            // constant.
            const double u = 10 + 490.0 * (i - 0.5) / n, sd = std::sqrt(4 + 0.01 * u * u);
            x.push_back(u + sd * z(gen));
            y.push_back(u + sd * z(gen));
            BAMeans[std::size_t(i)] = (x.back() + y.back()) / 2;
            BADiffs[std::size_t(i)] = y.back() - x.back();
        }
        grid = batest::PairGrid(x, y);
        EstimationSets.Resize(std::max(n, 10));
        EstimationSets.NSets = n;
    }
    static QColor PanelColour(const TQELBAAutoVF& d, int e)
    {
        return d.ResPanel[std::size_t(e)]->palette().color(QPalette::Window);
    }
    static QStringList Items(const TQELBAAutoVF& d)
    {
        QStringList items;
        for (int i = 0; i < d.SelectComboBox->count(); ++i)
            items << d.SelectComboBox->itemText(i);
        return items;
    }
    // The rows e..e+5 against the record: green with its texts, red without, the list holding
    // exactly the listed entries in order.
    static void ExpectRowsFromRecord(const TQELBAAutoVF& d, int first)
    {
        const TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
        for (int e = first; e < first + 6; ++e) {
            SCOPED_TRACE(e);
            EXPECT_FALSE(A.Approved[e]);
            // BACandidateSucceeded takes a function number from 1 to 6 and a grouped flag, so row
            // 9 is asked for as function 3 of the grouped run.
            const bool ok = qel::BACandidateSucceeded(A, e <= 6 ? e : e - 6, e > 6);
            EXPECT_EQ(PanelColour(d, e), ok ? TQELAutoVF::GreenColour() : TQELAutoVF::RedColour());
            const qel::BAStatisticTexts t = qel::BAEntryTexts(A, e, QLatin1Char('.'));
            EXPECT_EQ(d.BPLabelA[std::size_t(e)]->text(), ok ? t.Statistic : QString());
            EXPECT_EQ(d.BPLabelB[std::size_t(e)]->text(), ok ? t.P : QString());
            if (ok) {
                const QString s = d.BPLabelA[std::size_t(e)]->text();
                // The text ends in a semicolon, which is cut off before the conversion. The
                // tolerance is relative above 1 and absolute below it, to allow for the rounding
                // of the shown statistic.
                EXPECT_NEAR(s.left(s.size() - 1).toDouble(), qel::BAEntryStatistic(A, e),
                    1e-4 * std::max(1.0, qel::BAEntryStatistic(A, e)));
            }
        }
    }
    // The position among the listed entries of the least statistic, ties to the earlier.
    static int BestListed()
    {
        int pos = -1, best = -1;
        double least = 0;
        for (int e = 1; e <= 12; ++e) {
            // Unlisted entries hold 1e200, so they are skipped without advancing pos, and the
            // result is an index into the list rather than an entry number. With nothing listed it
            // stays -1.
            if (BlandAltmanAutoVF.BPValue[e] > 1e199)
                continue;
            ++pos;
            // A later entry must be smaller by more than rounding noise to take over, so of two
            // equal statistics the earlier stays selected.
            if (best < 0 || BlandAltmanAutoVF.BPValue[e] < least * (1 - 1e-10)) {
                best = pos;
                least = BlandAltmanAutoVF.BPValue[e];
            }
        }
        return best;
    }
    // The fixture owns the grid and the dialogs borrow it. They are locals of the test bodies and
    // so are gone before the grid is destroyed.
    std::unique_ptr<TQELDataGrid> grid;
};

} // namespace

TEST_F(BAAutoVFForm, RawThenGroupedRunsFillTheRowsAndOkWritesTheChoice)
{
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0);
    EXPECT_EQ(d.GroupsSpinEdit->maximum(), 10);
    EXPECT_EQ(d.GroupsSpinEdit->value(), 5);
    EXPECT_FALSE(d.OKButton->isEnabled());
    EXPECT_FALSE(d.ShiftLabel->isEnabled());
    d.CommenceButton1Click();
    ExpectRowsFromRecord(d, 1);
    EXPECT_FALSE(d.CommenceButton1->isEnabled());
    QStringList raw = Items(d);
    ASSERT_FALSE(raw.isEmpty());
    // Candidate numbers must rise strictly along the list, which also rules out a candidate listed
    // twice.
    for (int i = 1; i < raw.size(); ++i)
        EXPECT_LT(qel::BACandidateOfItem(raw[i - 1]), qel::BACandidateOfItem(raw[i]));
    EXPECT_EQ(d.SelectComboBox->currentIndex(), BestListed());
    for (QWidget* w : std::initializer_list<QWidget*> { d.OKButton, d.PreviewButton, d.SelectComboBox })
        EXPECT_TRUE(w->isEnabled());
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(&d, QStringLiteral("ba-autovf-raw"));

    d.GroupsSpinEdit->setValue(10);
    EXPECT_TRUE(d.CommenceButton2->isEnabled());
    d.CommenceButton2Click();
    EXPECT_EQ(BlandAltmanAutoVF.GroupNum, 10);
    // Ten groups of the 60 pairs leave 60 - 10 = 50 degrees of freedom within groups.
    EXPECT_EQ(BlandAltmanAutoVF.GroupDF, 50);
    ExpectRowsFromRecord(d, 7);
    EXPECT_FALSE(d.CommenceButton2->isEnabled());
    const QStringList all = Items(d);
    EXPECT_EQ(all.mid(0, raw.size()), raw);
    ASSERT_GT(all.size(), raw.size());
    EXPECT_EQ(d.SelectComboBox->currentIndex(), BestListed());

    // The first grouped candidate becomes the normalising function with 50 less its parameters.
    d.SelectComboBox->setCurrentIndex(int(raw.size()));
    const int c = qel::BACandidateOfItem(all[raw.size()]);
    ASSERT_GT(c, 6);
    d.OKButton->click();
    EXPECT_EQ(d.Tag, 1);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The number of sets is that of the pairs again, although the grouped run worked with ten
    // groups.
    EXPECT_EQ(EstimationSets.NSets, 60);
    const TBlandAltman& B = BlandAltmanState;
    EXPECT_EQ(B.MModel, BlandAltmanAutoVF.VFModel[c]);
    EXPECT_EQ(B.FileName, QStringLiteral("?10"));
    EXPECT_EQ(B.VFDF, 50 - qel::BAFittedParameters(B.MModel));
    EXPECT_EQ(B.VFT, StudentTQuantile(B.VFDF, 0.05));
    // The list is kept as one string with character 0x7F between the items, and the selection as
    // an index into it, so that the next dialog can rebuild both.
    EXPECT_EQ(BlandAltmanAutoVF.SelItems, all.join(QChar(0x7F)));
    EXPECT_EQ(BlandAltmanAutoVF.SelI, int(raw.size()));
    EXPECT_TRUE(BlandAltmanAutoVF.OKB && BlandAltmanAutoVF.SelC && !BlandAltmanAutoVF.C1B);

    // A second opening shows the same rows, list and choice.
    TQELBAAutoVF again(grid.get());
    again.SetUp(60, 0);
    ExpectRowsFromRecord(again, 1);
    ExpectRowsFromRecord(again, 7);
    EXPECT_EQ(Items(again), all);
    EXPECT_EQ(again.SelectComboBox->currentIndex(), int(raw.size()));
    EXPECT_EQ(again.GroupsSpinEdit->value(), 10);
    EXPECT_FALSE(again.CommenceButton1->isEnabled());
    EXPECT_TRUE(again.OKButton->isEnabled());
}

TEST_F(BAAutoVFForm, NewGroupCountClearsOnlyTheGroupedRows)
{
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0);
    d.CommenceButton1Click();
    const QStringList raw = Items(d);
    d.CommenceButton2Click();
    ASSERT_GT(Items(d).size(), raw.size());
    // Select a grouped item, then clear the grouped run: the selection moves to the best raw one.
    d.SelectComboBox->setCurrentIndex(d.SelectComboBox->count() - 1);
    d.GroupsSpinEdit->setValue(6);
    EXPECT_TRUE(d.CommenceButton2->isEnabled());
    // ClearBP puts rows 7 to 12 and their record entries back to waiting; ClearSelect then brings
    // the list and the selection into line. The raw rows must come through both calls unchanged.
    d.ClearBP();
    d.ClearSelect();
    EXPECT_EQ(Items(d), raw);
    EXPECT_EQ(d.SelectComboBox->currentIndex(), BestListed());
    for (int e = 7; e <= 12; ++e) {
        EXPECT_EQ(PanelColour(d, e), TQELBAAutoVF::FaceColour()) << e;
        EXPECT_TRUE(d.BPLabelA[std::size_t(e)]->text().isEmpty()) << e;
        EXPECT_TRUE(BlandAltmanAutoVF.Approved[e]) << e;
        EXPECT_EQ(BlandAltmanAutoVF.BPValue[e], 1e200) << e;
    }
    ExpectRowsFromRecord(d, 1);
    EXPECT_TRUE(d.OKButton->isEnabled());

    // Only a grouped run listed: clearing it leaves an empty list and nothing to choose.
    InitBlandAltmanAutoVF(BlandAltmanAutoVF);
    // A fresh record and a new dialog are needed here, because the raw run above has already used
    // up entries 1 to 6.
    EstimationSets.NSets = 60;
    TQELBAAutoVF g(grid.get());
    g.SetUp(60, 0);
    g.CommenceButton2Click();
    ASSERT_GT(g.SelectComboBox->count(), 0);
    EXPECT_TRUE(g.OKButton->isEnabled());
    g.ClearBP();
    g.ClearSelect();
    EXPECT_EQ(g.SelectComboBox->count(), 0);
    for (QWidget* w :
        std::initializer_list<QWidget*> { g.OKButton, g.PreviewButton, g.SelectComboBox, g.SelectLabel })
        EXPECT_FALSE(w->isEnabled());
    // The spin edit's own count again with no candidates left: nothing to commence.
    g.GroupsSpinEdit->setValue(6);
    g.GroupsSpinEdit->setValue(5);
    // A cleared approval on the last entry is what a completed grouped run leaves behind. Even
    // after the count has gone to 6 and back to 5, the button must then stay disabled.
    BlandAltmanAutoVF.Approved[12] = false;
    g.GroupsSpinEditChange();
    EXPECT_FALSE(g.CommenceButton2->isEnabled());
}

TEST_F(BAAutoVFForm, GroupCountFollowsThePairsAndTheShiftDisablesFunctionTwo)
{
    // The largest group count is the number of pairs divided by five, rounded down and capped at
    // 10: 29 pairs give 5, 49 give 9 and 400 give 10. Below 25 pairs fewer than five groups would
    // be possible, and the whole grouped part is disabled.
    const struct {
        int pairs, most;
    } cases[] = { { 24, 0 }, { 25, 5 }, { 29, 5 }, { 30, 6 }, { 49, 9 }, { 50, 10 }, { 400, 10 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        TQELBAAutoVF d(grid.get());
        d.SetUp(c.pairs, 0);
        const bool grouped = c.most > 0;
        for (QWidget* w : std::initializer_list<QWidget*> { d.GroupsLabel, d.GroupsSpinEdit,
                 d.CommenceButton2, d.BPHeadingLabel2, d.VFLabel[7], d.VFLabel[12] })
            EXPECT_EQ(w->isEnabled(), grouped);
        EXPECT_EQ(d.GroupsSpinEdit->value(), 5);
        if (grouped) {
            EXPECT_EQ(d.GroupsSpinEdit->maximum(), c.most);
        }
    }
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0.25);
    // Both runs lose the function B1*(U**2) when the data are shifted: it is entry 2 in the raw
    // run and 2 + 6 = 8 in the grouped one.
    EXPECT_FALSE(d.VFLabel[2]->isEnabled());
    EXPECT_FALSE(d.VFLabel[8]->isEnabled());
    EXPECT_TRUE(d.VFLabel[3]->isEnabled());
    EXPECT_TRUE(d.ShiftLabel->isEnabled());
    EXPECT_EQ(d.ShiftEdit->text(), QStringLiteral("0.25"));
    // The shift reads in the system's decimal separator, at ten significant digits.
    struct Row {
        const char* name;
        double shift;
        const char* text;
    };
    const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    for (const Row& r : { Row { "a quarter", 0.25, "0,25" },
             Row { "ten digits", 12.345678912, "12,34567891" }, Row { "whole", 3, "3" } }) {
        SCOPED_TRACE(r.name);
        // A new dialog is made for each row, after the comma has been set, so that SetUp writes
        // the shift with it.
        TQELBAAutoVF e(grid.get());
        e.SetUp(60, r.shift);
        EXPECT_EQ(e.ShiftEdit->text(), QString::fromLatin1(r.text));
    }
}

TEST_F(BAAutoVFForm, CancelEndsTheRunAndTheNextCommenceContinues)
{
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0);
    std::vector<int> shown;
    // The signal arrives while the run is still going on, so the cancel button of the progress
    // window can be pressed from inside it, right after the second result. In the second run k
    // starts at 3 and nothing is cancelled.
    const auto c = QObject::connect(&d, &TQELBAAutoVF::ResultShown, [&](int k) {
        shown.push_back(k);
        if (k == 2 && QELBAEstAbort)
            QELBAEstAbort->CancelButtonClick();
    });
    d.CommenceButton1Click();
    EXPECT_EQ(shown, (std::vector<int> { 1, 2 }));
    EXPECT_TRUE(d.CommenceButton1->isEnabled());
    for (int e = 3; e <= 6; ++e) {
        EXPECT_TRUE(BlandAltmanAutoVF.Approved[e]) << e;
        EXPECT_EQ(BlandAltmanAutoVF.VFModel[e], 0) << e;
        EXPECT_EQ(PanelColour(d, e), TQELBAAutoVF::FaceColour()) << e;
    }
    shown.clear();
    // The flag is cleared by hand before going on. The first two entries have lost their approval,
    // so the second run starts at function 3.
    AbortFlag = 0;
    d.CommenceButton1Click();
    // The lambda holds a reference to shown, which is declared after d and therefore destroyed
    // before it.
    QObject::disconnect(c);
    EXPECT_EQ(shown, (std::vector<int> { 3, 4, 5, 6 }));
    ExpectRowsFromRecord(d, 1);
    EXPECT_FALSE(d.CommenceButton1->isEnabled());
    EXPECT_EQ(d.SelectComboBox->currentIndex(), BestListed());
}

TEST_F(BAAutoVFForm, CancelOfTheDialogKeepsTheFunctionAndAFailedPreparationSaysSo)
{
    const TBlandAltman before = BlandAltmanState;
    {
        TQELBAAutoVF d(grid.get());
        d.SetUp(60, 0);
        d.CommenceButton1Click();
        d.CancelButton->click();
        EXPECT_EQ(d.Tag, 0);
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(BlandAltmanState, before);

    // Unreadable pairs: the Part's message, beeping with BeepOnError, and nothing run.
    InitBlandAltmanAutoVF(BlandAltmanAutoVF);
    // One cell that is not a number is enough to stop the preparation. The record was reset just
    // before, so the run has candidates to start on and the failure comes from the data.
    grid->SetCells(1, 3, QStringLiteral("abc"));
    // Declared before the scoped installation so that it outlives it; the message is recorded
    // instead of opening a box that would wait for an answer.
    qel::RecordingMessageService messages;
    const qel::ScopedMessageService scoped(messages);
    TQELBAAutoVF d(grid.get());
    d.BeepOnError = true;
    d.SetUp(60, 0);
    d.CommenceButton1Click();
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests[0].text,
        QStringLiteral(
            "Memory problem during data organisation.  Try freeing up some memory by closing other "
            "applications."));
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_TRUE(d.isEnabled());
    EXPECT_EQ(BlandAltmanAutoVF.VFModel[1], 0);
    EXPECT_TRUE(d.CommenceButton1->isEnabled());
}

TEST_F(BAAutoVFForm, DecimalChangeRewritesTheShownStatistics)
{
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0);
    d.CommenceButton1Click();
    int green = 0;
    {
        const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
        // The separator changes after the rows were written. This call has to notice it and
        // rewrite the texts from the record, without estimating again.
        d.CheckFormSize();
        for (int e = 1; e <= 6; ++e) {
            if (PanelColour(d, e) != TQELAutoVF::GreenColour())
                continue;
            ++green;
            const qel::BAStatisticTexts t = qel::BAEntryTexts(BlandAltmanAutoVF, e, QLatin1Char(','));
            EXPECT_EQ(d.BPLabelA[std::size_t(e)]->text(), t.Statistic) << e;
            EXPECT_EQ(d.BPLabelB[std::size_t(e)]->text(), t.P) << e;
            EXPECT_FALSE(t.P.contains(QLatin1Char('.'))) << e;
        }
    }
    // Guards against a loop that checked nothing because no row was green.
    EXPECT_GT(green, 0);
}

TEST_F(BAAutoVFForm, DiagnosticsWindowShowsTheReportWithItsOwnHelp)
{
    BAShift = 0.25; // function 2 refused
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0.25);
    d.CommenceButton1Click();
    ASSERT_TRUE(d.DiagButton->isEnabled());
    // The refusal leaves a code but is not shown as a failed estimate: the row keeps the face
    // colour instead of turning red.
    EXPECT_EQ(BlandAltmanAutoVF.VFDiagnostic[2], -10);
    EXPECT_EQ(PanelColour(d, 2), TQELBAAutoVF::FaceColour());
    QString report;
    bool bold = false;
    int topic = 0;
    TQELAutoDiagnostics* seen = nullptr;
    // The lambda is offered windows until it returns true, so it answers false for those of
    // another class. Results are copied into locals because the window is gone when the click
    // returns.
    new qeltest::ModalWatch([&](QWidget* w) {
        auto* v = qobject_cast<TQELAutoDiagnostics*>(w);
        if (!v)
            return false;
        // The window's class is shared, but it is reached here through QELBADiagnostics; the other
        // global of that class must stay null while it is open.
        seen = QELBADiagnostics;
        EXPECT_EQ(QELAutoDiagnostics, nullptr);
        EXPECT_EQ(v->windowTitle(), QStringLiteral("Variance function diagnostics"));
        EXPECT_EQ(qel::HelpContextOf(v->DetailsRichEdit), 4992);
        EXPECT_EQ(qel::HelpContextOf(v->HelpButton), 4994);
        report = v->DetailsRichEdit->toPlainText();
        QTextCursor c(v->DetailsRichEdit->document()->findBlockByNumber(1));
        // Qt's charFormat describes the character before the cursor, so the cursor steps over the
        // first character of the caption. Block 1 is the caption because block 0 is the blank line
        // that opens each entry.
        c.movePosition(QTextCursor::NextCharacter);
        bold = c.charFormat().fontWeight() == QFont::Bold;
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(v, QStringLiteral("ba-autovf-diagnostics"));
        v->HelpButton->click();
        for (QWidget* h : QApplication::allWidgets())
            if (h->objectName() == QLatin1String("HelpWindow"))
                topic = h->property("HelpTopic").toInt();
        qel::CloseHelpWindow();
        // Carries out deletions queued with deleteLater at once, so that no widget waiting for one
        // is still around when the diagnostics window closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        v->CloseButton->click();
        return true;
    });
    d.DiagButtonClick();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(QELBADiagnostics, nullptr);
    EXPECT_EQ(DiagnosticLines, qel::MakeBADiagLines(BlandAltmanAutoVF, 0.25));
    EXPECT_EQ(report, DiagnosticLines.join(QLatin1Char('\n')));
    EXPECT_TRUE(report.contains(QStringLiteral(" 2.  V = B1*(U**2)\n     This function is not permitted")));
    EXPECT_TRUE(bold);
    EXPECT_EQ(topic, 4990);
}

// The diagnostics window is as high as the report plus one line and its button panel, so the
// report shows whole without a scroll bar.
TEST_F(BAAutoVFForm, DiagnosticsWindowFitsItsReport)
{
    BAShift = 0.25; // function 2 refused
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0.25);
    d.show();
    d.CommenceButton1Click();
    ASSERT_TRUE(d.DiagButton->isEnabled());
    int height = 0, expected = 0, lines = 0, scrollRange = -1, panel = 0;
    new qeltest::ModalWatch([&](QWidget* w) {
        auto* v = qobject_cast<TQELAutoDiagnostics*>(w);
        if (!v)
            return false;
        QApplication::processEvents();
        lines = int(DiagnosticLines.size());
        // A report of four lines, for instance, needs five line heights plus the 46 pixels of the
        // button panel. The height depends on the font in use, so it is computed here rather than
        // fixed.
        expected = (lines + 1) * QFontMetrics(v->DetailsRichEdit->font()).height() + 46;
        height = v->height();
        panel = v->DetailsPanel->height();
        scrollRange = v->DetailsRichEdit->verticalScrollBar()->maximum();
        QTest::mouseClick(v->CloseButton, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(d.DiagButton, Qt::LeftButton);
    ASSERT_GE(lines, 2);
    EXPECT_EQ(height, expected);
    EXPECT_EQ(panel, 46);
    // The start value of -1 makes this fail too if the watch never saw the window.
    EXPECT_EQ(scrollRange, 0);
}

// After the screen changes size the open diagnostics window stands centred on the new screen,
// though its own size stays.
TEST_F(BAAutoVFForm, DiagnosticsWindowIsCentredAgainAfterAScreenChange)
{
    BAShift = 0.25;
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0.25);
    d.show();
    d.CommenceButton1Click();
    ASSERT_TRUE(d.DiagButton->isEnabled());
    qeltest::ScreenResize screen;
    const QRect wider(0, 0, 1600, 1000);
    QSize before, after;
    QPoint at;
    new qeltest::ModalWatch([&](QWidget* w) {
        auto* v = qobject_cast<TQELAutoDiagnostics*>(w);
        if (!v)
            return false;
        QApplication::processEvents();
        before = v->size();
        screen.To(wider);
        d.CheckFormSize(); // as the main window does after a display change
        after = v->size();
        at = v->pos();
        QTest::mouseClick(v->CloseButton, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(d.DiagButton, Qt::LeftButton);
    // A default QSize is invalid, so this shows that the watch really ran before the sizes are
    // compared.
    ASSERT_TRUE(before.isValid());
    EXPECT_EQ(after, before);
    // The new screen starts at 0, 0, so half the space left over is the position itself: a window
    // 600 wide would stand at (1600 - 600) / 2 = 500.
    EXPECT_EQ(at, QPoint((1600 - after.width()) / 2, (1000 - after.height()) / 2));
}

TEST_F(BAAutoVFForm, PreviewOpensOnTheSelectedCandidateAndEscapeInTheSpinEditCancels)
{
    TQELBAAutoVF d(grid.get());
    d.SetUp(60, 0);
    d.CommenceButton1Click();
    ASSERT_GT(d.SelectComboBox->count(), 1);
    d.SelectComboBox->setCurrentIndex(1);
    const int c = qel::BACandidateOfItem(d.SelectComboBox->currentText());
    int shownOn = 0;
    bool ownerEnabled = false;
    new qeltest::ModalWatch([&](QWidget* w) {
        auto* p = qobject_cast<TQELBAPreview*>(w);
        if (!p)
            return false;
        shownOn = p->GetVFIndex();
        // The owner must stay enabled while the preview is open, unlike a window blocked by hand.
        ownerEnabled = d.isEnabled();
        p->reject();
        return true;
    });
    d.PreviewButton->click();
    EXPECT_EQ(shownOn, c);
    EXPECT_TRUE(ownerEnabled);
    EXPECT_TRUE(d.isEnabled());

    d.show();
    d.GroupsSpinEdit->setFocus();
    // Return typed in the spin edit must not close the dialog by way of a default button, whereas
    // Escape must still cancel it and leave Tag at 0.
    QTest::keyClick(d.GroupsSpinEdit, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    QTest::keyClick(d.GroupsSpinEdit, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.Tag, 0);
}
