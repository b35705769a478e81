/*
 * Opens the dialogs that hold label-position fields, from the quick plot, histogram, LoB, blank
 * histogram, regression and graph windows, and checks that each filled field shows the start of
 * its number. The windows are modal, so a handler is registered first and the click that opens the
 * window returns only after the handler has closed it. Nested windows repeat this inside the outer
 * handler. CheckDialog does one such round and passes the fields to ExpectStartsShown, while a
 * flag set in the handler proves that the window opened at all.
 */
#include "MainWindowTest.h"
#include "TwoFileGraph.h"
#include "WhenModal.h"

#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELGrGraphForm.h"
#include "graphdialogs/gui/QELGrInsetForm.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "datafiles/gui/ImportOptionsDialog.h"
#include "lob/gui/QELBlankHistGraphForm.h"
#include "lob/gui/QELBlankHistPlotForm.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPInsetForms.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELRegDesignForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// Each label-position field the dialog filled (enabled or not) shows its first characters: the
// caret before the first one (a text of one character shows whole wherever the caret is), and,
// drawn as on the screen, the first character at the field's left edge, not scrolled off. A
// dialog without some of the fields (the histogram's table position) passes null for them.
void ExpectStartsShown(const std::vector<QLineEdit*>& fields)
{
    // Counts the fields that really test the caret. Without it a dialog with empty fields, or with
    // single digits only, would pass with nothing checked.
    int filled = 0;
    for (QLineEdit* e : fields) {
        if (!e || e->text().isEmpty())
            continue;
        SCOPED_TRACE(e->objectName().toStdString() + " \"" + e->text().toStdString() + "\"");
        if (e->text().size() > 1) {
            ++filled;
            EXPECT_EQ(e->cursorPosition(), 0);
        }
        e->grab(); // painting scrolls the text to the caret
        const int caret = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        // The caret's x less the width of the text before it is the x of the first character. With
        // the caret at 60 after 90 pixels of text the result is -30: the start is scrolled 30
        // pixels out of sight. With the caret at 0 the width is 0, and the caret's own x is the
        // result.
        const int first = caret - e->fontMetrics().horizontalAdvance(e->text().left(e->cursorPosition()));
        EXPECT_GE(first, 0) << "the text's start lies " << -first << " pixels left of the field";
    }
    EXPECT_GT(filled, 0) << "no field was filled with a number of two or more characters";
}

// Fixture with a shown main window, since the tests click real buttons. It also keeps the global
// histogram options, which ShowHistogramLabels changes, and puts them back after the window is
// gone.
struct LabelPositionFieldsShowStartTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->show();
        keptHistOptions = HistTypeOptions;
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        HistTypeOptions = keptHistOptions;
    }
    qel::HistTypeOptionArrays keptHistOptions;
    void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // The user's preference (kept for the test only): the histograms show their labels.
    static void ShowHistogramLabels()
    {
        for (bool& on : HistTypeOptions.HistShowLabels)
            on = true;
    }
    // A radio button takes a click on its round mark.
    void ClickRadio(QRadioButton* r) { QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2)); }
    // A click on the tool bar's button of the command.
    void Command(const char* button)
    {
        QToolButton* b = main->SpeedButton(QString::fromLatin1(button));
        // A failed ASSERT returns from this helper only, not from the test; the caller's own check
        // of its flag then fails as well.
        ASSERT_NE(b, nullptr) << button;
        Click(b);
    }
    // The dialog D that the button opens in the window, its fields checked, then closed by finish
    // (by default Cancel).
    template <class D>
    static void CheckDialog(QAbstractButton* button, std::function<std::vector<QLineEdit*>(D*)> fields,
        std::function<void(D*)> finish = {})
    {
        bool shown = false;
        // Registered before the click, because the click does not return while the dialog is open.
        // That also keeps the captured references valid for as long as the handler can run.
        qeltest::WhenModal<D>([&](D* d) {
            shown = true;
            ExpectStartsShown(fields(d));
            if (finish)
                finish(d);
            else
                static_cast<QDialog*>(d)->reject();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // The field checks run inside the handler, so a dialog that never opens would otherwise
        // look like a success.
        EXPECT_TRUE(shown) << "the dialog did not open";
    }
};

} // namespace

TEST_F(LabelPositionFieldsShowStartTest, QuickPlotAndItsInset)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    bool ran = false;
    qeltest::WhenModal<TQELQVFPlot>([&](TQELQVFPlot* w) {
        ran = true;
        {
            SCOPED_TRACE("Graph Options");
            // The CV plot is given a label; as the inset plot's base it shows the label's position.
            ClickRadio(w->CVRadioButton);
            // This round has to come first: the label typed here and taken with OK is the one
            // whose position the inset dialog shows below. Cancel would leave that dialog without
            // it.
            CheckDialog<TQELQPGraph>(
                w->GraphButton,
                [](TQELQPGraph* d) {
                    return std::vector<QLineEdit*> { d->XPosEdit, d->YPosEdit };
                },
                [](TQELQPGraph* d) {
                    QTest::keyClicks(d->LabelEdit, QStringLiteral("Analyser A"));
                    QTest::mouseClick(d->OKButton, Qt::LeftButton);
                });
        }
        {
            SCOPED_TRACE("Inset Plot Settings");
            ClickRadio(w->InsetRadioButton);
            CheckDialog<TQELQPInset>(w->DesignButton, [](TQELQPInset* d) {
                return std::vector<QLineEdit*> { d->XPosEdit, d->YPosEdit };
            });
        }
        // Closing the window ends its modal loop, which lets Command below return.
        w->reject();
    });
    Command("SSQVFPlotsSB");
    EXPECT_TRUE(ran);
}

TEST_F(LabelPositionFieldsShowStartTest, Histogram)
{
    ShowHistogramLabels();
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("TSH_Precision.KXD"));
    bool ran = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        ran = true;
        CheckDialog<TQELHistGraph>(w->GraphButton, [](TQELHistGraph* d) {
            // The histogram has two movable items, the label and the table, so four fields are
            // checked.
            return std::vector<QLineEdit*> { d->IDXPosEdit, d->IDYPosEdit, d->TableXPosEdit,
                d->TableYPosEdit };
        });
        w->reject();
    });
    Command("SSHistogramSB");
    EXPECT_TRUE(ran);
}

TEST_F(LabelPositionFieldsShowStartTest, LoBPlot)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    bool ran = false;
    qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* input) {
        // The plot window opens from inside the input window, so its handler is registered here,
        // before Calculate is clicked.
        qeltest::WhenModal<TQELLoBOutput>([&](TQELLoBOutput* w) {
            ran = true;
            CheckDialog<TQELLoBDesign>(w->DesignButton, [](TQELLoBDesign* d) {
                return std::vector<QLineEdit*> { d->IDXPosEdit, d->IDYPosEdit };
            });
            w->reject();
        });
        ClickRadio(input->ExtrapRadioButton);
        Click(input->CalcButton);
        input->reject();
    });
    Command("SSLoBInputSB");
    EXPECT_TRUE(ran);
}

TEST_F(LabelPositionFieldsShowStartTest, BlankHistogram)
{
    ShowHistogramLabels();
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    // 60 nonparametric blank replicates pasted into the LoB window.
    QStringList values;
    // The values run from -0.60 to 2.35 in steps of 0.05.
    for (int i = 0; i < 60; ++i)
        values << QString::number(-0.6 + 0.05 * i, 'f', 2);
    QGuiApplication::clipboard()->setText(values.join(QStringLiteral("\r\n")));
    bool ran = false;
    qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* input) {
        // The import button opens an options dialog of its own, which has to be answered with OK
        // before the histogram button has any blanks to show.
        qeltest::WhenModal<ImportOptionsDialog>(
            [](ImportOptionsDialog* d) { QTest::mouseClick(d->OKButton, Qt::LeftButton); });
        ClickRadio(input->NonparaRadioButton);
        Click(input->NonparaImportButton);
        qeltest::WhenModal<TQELBlankHistPlot>([&](TQELBlankHistPlot* w) {
            ran = true;
            CheckDialog<TQELBlankHistGraph>(w->GraphButton, [](TQELBlankHistGraph* d) {
                return std::vector<QLineEdit*> { d->IDXPosEdit, d->IDYPosEdit };
            });
            w->reject();
        });
        Click(input->SSImportHist);
        // Leaves the panel of imported values first, then closes the input window itself.
        Click(input->ExitButton);
        input->reject();
    });
    Command("SSLoBInputSB");
    EXPECT_TRUE(ran);
}

TEST_F(LabelPositionFieldsShowStartTest, Regression)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("CEA_MethodComparison.KXR"));
    bool ran = false;
    qeltest::WhenModal<TQELRegression>([&](TQELRegression* w) {
        ran = true;
        CheckDialog<TQELRegDesign>(w->DesignButton, [](TQELRegDesign* d) {
            return std::vector<QLineEdit*> { d->XEdit, d->YEdit, d->IDXPosEdit, d->IDYPosEdit, d->XPosEdit,
                d->YPosEdit };
        });
        w->reject();
    });
    Command("SSRegressionSB");
    EXPECT_TRUE(ran);
}

TEST_F(LabelPositionFieldsShowStartTest, GraphWindowAndItsInset)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
    // The graph window is not run as a modal one, so its dialogs are checked straight from the
    // test body with no outer handler.
    TQELGraph* g = QELGraph;
    {
        SCOPED_TRACE("Graph Options");
        CheckDialog<TQELGrGraph>(g->GraphButton, [](TQELGrGraph* d) {
            return std::vector<QLineEdit*> { d->IDXPosEdit, d->IDYPosEdit, d->XPosEdit, d->YPosEdit };
        });
    }
    {
        SCOPED_TRACE("Inset Plot Settings");
        ClickRadio(g->InsetRadioButton);
        CheckDialog<TQELGrInset>(g->DesignButton, [](TQELGrInset* d) {
            return std::vector<QLineEdit*> { d->IDXPosEdit, d->IDYPosEdit, d->XPosEdit, d->YPosEdit };
        });
    }
    // Nothing closes the graph window by itself, so the test returns to the data window and resets
    // the graph's shared state for the tests that follow.
    main->SwitchToDataSBClick();
    graphtest::ResetGraphState();
}

// The program rewrites the open dialog's fields when the system's decimal separator changes while
// it is open: they show their starts again.
TEST_F(LabelPositionFieldsShowStartTest, GraphOptionsAfterASeparatorChange)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
    // On a system with a decimal point, now is the point and old the comma; on a system with a
    // comma it is the other way round. Any other separator counts as a point here.
    const QChar now = QLocale::system().decimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
    const QChar old = now == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    // The program is made to believe in the separator that the system does not use. This must
    // happen before the dialog opens, so that its fields are filled with the old one.
    qel::SetDecimalSeparator(old);
    LocaleChars[1] = old;
    bool shown = false;
    qeltest::WhenModal<TQELGrGraph>([&](TQELGrGraph* d) {
        shown = true;
        ASSERT_TRUE(d->IDXPosEdit->text().contains(old)) << d->IDXPosEdit->text().toStdString();
        // Finds that the system's separator differs from the stored one and rewrites the fields of
        // the dialog that is open at this moment.
        main->CheckSystemSettings();
        // Proves that the fields were rewritten; otherwise the check below would only look at the
        // first filling again.
        EXPECT_FALSE(d->IDXPosEdit->text().contains(old)) << "the separator was not changed";
        ExpectStartsShown({ d->IDXPosEdit, d->IDYPosEdit, d->XPosEdit, d->YPosEdit });
        static_cast<QDialog*>(d)->reject();
    });
    QTest::mouseClick(QELGraph->GraphButton, Qt::LeftButton);
    EXPECT_TRUE(shown);
    main->SwitchToDataSBClick();
    graphtest::ResetGraphState();
}
