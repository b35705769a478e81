#include "MainWindowTest.h"
#include "TwoFileGraph.h"
#include "WhenModal.h"

#include "blandaltman/BADesignChoices.h"
#include "blandaltman/BAState.h"
#include "blandaltman/gui/QELBADesignForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "common/ExampleFiles.h"
#include "datafiles/DataFiles.h"
#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graphdialogs/gui/QELGrGraphForm.h"
#include "graphdialogs/gui/QELGrGroupForm.h"
#include "graphdialogs/gui/QELGrInsetForm.h"
#include "grid/DataGridStream.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistogramState.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "lob/LoBPlot.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "platform/AtomicFile.h"
#include "platform/gui/QELListBox.h"
#include "quickplot/QuickPlotSettings.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPInsetForms.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/QELDataStyleForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Choices in controls that are enabled only for some plots, taken by OK alone (no Apply): the
// window disables itself, and with it the closed dialog, before it reads them.
struct ChoicesKeptByOKAfterClose : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        qel::ReadStartupHistogramSchemes();
    }

    // The histogram command; action runs in the window and closes it.
    void RunHistogram(const std::function<void(TQELHistPlot*)>& action)
    {
        EXPECT_TRUE(qeltest::RunModal<TQELHistPlot>([this] { main->SSHistogramSBClick(); }, action));
        EXPECT_EQ(QELHistPlot, nullptr);
    }

    // The dialog D that opener opens, step run in it.
    template <class D> static void InDialog(QAbstractButton* opener, const std::function<void(D*)>& step)
    {
        EXPECT_TRUE(qeltest::RunModal<D>([opener] { opener->click(); }, step));
    }
};

// A method comparison file of 21 X, Y pairs whose means run from about 10 to 40: a mean ratio for
// which the Bland-Altman plot offers a zero origin on its linear mean axis.
void WritePairsFromTenToForty(const QString& path)
{
    TQELDataGrid g;
    ASSERT_TRUE(qel::SetupNewDocument(g, QStringLiteral("NewReg")));
    g.FileName = path;
    g.DataType = QStringLiteral("CEA");
    constexpr int count = 21;
    g.SetColCount(3);
    g.SetRowCount(count + 1);
    for (int j = 1; j <= count; ++j) {
        const double x = 10 + 1.5 * (j - 1);
        g.SetCells(1, j, QString::number(x));
        g.SetCells(2, j, QString::number(x * (1 + 0.02 * (j % 3 - 1)) + 0.1 * (j % 2)));
    }
    ASSERT_TRUE(qel::WriteFileAtomically(path, qel::WriteDataGridStream(g)));
}

} // namespace

TEST_F(ChoicesKeptByOKAfterClose, HistogramGroupReplicationAndTableTexts)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    bool ran = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        ran = true;
        ASSERT_EQ(qel::HistDesignCodeRef(), 330);
        bool shown = false;
        qeltest::WhenModal<TQELHistGroup>([&](TQELHistGroup* d) {
            shown = true;
            ASSERT_TRUE(d->ReplSpinEdit->isEnabled());
            ASSERT_TRUE(d->TableGroupBox->isEnabled());
            d->ReplSpinEdit->setValue(2);
            d->CurrEdit->setText(QStringLiteral("Laboratory A"));
            d->OKButton->click();
        });
        w->GroupButton->click();
        EXPECT_TRUE(shown);
        EXPECT_EQ(qel::HistUnit().GroupAdjustRep, 2);
        EXPECT_EQ(CurrTableText, QStringLiteral("Laboratory A"));
        w->CancelButton->click();
    });
    main->SSHistogramSBClick();
    EXPECT_TRUE(ran);
}

TEST_F(ChoicesKeptByOKAfterClose, QuickPlotInsetBaseLabelPosition)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    bool ran = false;
    qeltest::WhenModal<TQELQVFPlot>([&](TQELQVFPlot* w) {
        ran = true;
        // The CV profile gets a graph label, then the inset plot shows it as its base.
        w->CVRadioButton->setChecked(true);
        qeltest::WhenModal<TQELQPGraph>([](TQELQPGraph* d) {
            d->LabelEdit->setText(QStringLiteral("TSH"));
            d->OKButton->click();
        });
        w->GraphButton->click();
        w->InsetRadioButton->setChecked(true);
        ASSERT_EQ(QPWork.QPInset / 10, 3);
        double x = 0;
        qeltest::WhenModal<TQELQPInset>([&](TQELQPInset* d) {
            ASSERT_TRUE(d->XPosEdit->isEnabled()) << "the base label is off";
            EXPECT_DOUBLE_EQ(d->XPosEdit->MaxValue(), qel::QPPaint().BaseLabelXMax);
            d->XPosEdit->setFocus();
            d->XPosEdit->SetValue(d->XPosEdit->MaxValue());
            x = d->XPosEdit->GetValue();
            d->OKButton->click();
        });
        w->DesignButton->click();
        EXPECT_NE(x, 0);
        EXPECT_DOUBLE_EQ(QPWork.QPCVLabelX, x);
        w->CancelButton->click();
    });
    main->SSQVFPlotsSBClick();
    EXPECT_TRUE(ran);
}

// The group dialog's replication is drawn at once: the SD of the mean of n replicates is the single
// result's SD over the root of n, and Cancel after an Apply draws the plot it started from again.
TEST_F(ChoicesKeptByOKAfterClose, HistogramGroupReplicationRedrawsTheCurves)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    RunHistogram([&](TQELHistPlot* w) {
        ASSERT_EQ(qel::HistDesignCodeRef(), 330);
        const auto drawnSD = [] { return qel::HistUnit().D.ErrorCurveTable[1].SD; };
        const double single = drawnSD();
        ASSERT_GT(single, 0);
        const double ofTwo = single / std::sqrt(2.0);
        {
            SCOPED_TRACE("replication 2, OK");
            InDialog<TQELHistGroup>(w->GroupButton, [](TQELHistGroup* d) {
                d->ReplSpinEdit->setValue(2);
                d->OKButton->click();
            });
            EXPECT_EQ(qel::HistUnit().GroupAdjustRep, 2);
            EXPECT_NEAR(drawnSD(), ofTwo, 1e-12 * ofTwo);
        }
        {
            SCOPED_TRACE("replication 1, Apply, Cancel");
            InDialog<TQELHistGroup>(w->GroupButton, [&](TQELHistGroup* d) {
                d->ReplSpinEdit->setFocus();
                d->ReplSpinEdit->setValue(1);
                ASSERT_TRUE(d->ApplyButton->isEnabled());
                d->ApplyButton->click();
                EXPECT_NEAR(drawnSD(), single, 1e-12 * single);
                d->CancelButton->click();
            });
            EXPECT_EQ(qel::HistUnit().GroupAdjustRep, 2);
            EXPECT_NEAR(drawnSD(), ofTwo, 1e-12 * ofTwo);
        }
        w->CancelButton->click();
    });
}

// A new plot applied from the configure dialog starts from the window's own layout: the mean arrows
// set in the graph dialog go, whether the change is taken by Apply (then OK) or by OK alone.
TEST_F(ChoicesKeptByOKAfterClose, HistogramConfigureApplyResetsTheLayout)
{
    const QString example = qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD"));
    ASSERT_TRUE(QFileInfo(example).isFile()) << "TSH_Precision.KXD is missing";
    main->OpenSelectedFile(example);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    struct Row {
        const char* Name;
        bool Apply;
    };
    for (const Row row : { Row { "Apply, OK", true }, Row { "OK", false } }) {
        SCOPED_TRACE(row.Name);
        RunHistogram([&](TQELHistPlot* w) {
            InDialog<TQELHistGraph>(w->GraphButton, [](TQELHistGraph* d) {
                d->ArrowCheckBox[1]->click();
                d->OKButton->click();
            });
            ASSERT_TRUE(qel::HistUnit().MeanArrows[1]) << "the graph dialog set no arrow";
            InDialog<TQELHistConfig>(w->ConfigButton, [&](TQELHistConfig* d) {
                d->AvailListBox->setFocus();
                d->AvailListBox->clearSelection();
                d->AvailListBox->SetRowSelected(1, true);
                d->AddButton->click();
                if (row.Apply) {
                    ASSERT_TRUE(d->ApplyButton->isEnabled());
                    d->ApplyButton->click();
                    EXPECT_FALSE(qel::HistUnit().MeanArrows[1]);
                }
                d->OKButton->click();
            });
            EXPECT_EQ(HistNumSets, 2);
            EXPECT_FALSE(qel::HistUnit().MeanArrows[1]);
            w->CancelButton->click();
        });
    }
}

// The LoB plot's "Show Title" switch, taken by OK alone.
TEST_F(ChoicesKeptByOKAfterClose, LoBDesignTitleSwitch)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    const auto inPlot = [](TQELLoBInput* input) {
        EXPECT_TRUE(qeltest::RunModal<TQELLoBOutput>([input] { input->CalcButton->click(); },
            [](TQELLoBOutput* p) {
                for (const bool shown : { true, false }) {
                    SCOPED_TRACE(shown ? "ticked, OK" : "unticked, OK");
                    InDialog<TQELLoBDesign>(p->DesignButton, [shown](TQELLoBDesign* d) {
                        d->TitleEdit->setText(QStringLiteral("Ferritin blanks"));
                        ASSERT_TRUE(d->TitleCheckBox->isEnabled());
                        if (d->TitleCheckBox->isChecked() != shown)
                            d->TitleCheckBox->click();
                        d->OKButton->click();
                    });
                    EXPECT_EQ(qel::lob::LoBPlotUnit().LoBShowTitle, shown);
                    EXPECT_EQ(qel::lob::LoBPlotUnit().LoBTitle, QStringLiteral("Ferritin blanks"));
                }
                p->reject();
            }));
    };
    EXPECT_TRUE(qeltest::RunModal<TQELLoBInput>([this] { main->SSLoBInputSBClick(); },
        [&](TQELLoBInput* input) {
            input->ExtrapRadioButton->click();
            inPlot(input);
            input->reject();
        }));
}

// The graph window's inset settings: the position typed for the selected base curve's label.
TEST_F(ChoicesKeptByOKAfterClose, GraphInsetSelectedLabelPosition)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
    TQELGraph* g = QELGraph;
    g->InsetRadioButton->click();
    const int b = qel::InsetBaseType();
    double x = 0;
    InDialog<TQELGrInset>(g->DesignButton, [&](TQELGrInset* d) {
        ASSERT_TRUE(d->LabelGroupEnabled()) << "the base plot has no labels to place";
        d->IDNoSpinEdit->SetValue(1);
        ASSERT_TRUE(d->IDXPosEdit->isEnabled());
        d->IDXPosEdit->setFocus();
        d->IDXPosEdit->SetValue(d->IDXPosEdit->MaxValue());
        x = d->IDXPosEdit->Value();
        d->OKButton->click();
    });
    EXPECT_NE(x, 0);
    EXPECT_DOUBLE_EQ(CurveLabelX[b][1], x);
    main->SwitchToDataSBClick();
    graphtest::ResetGraphState();
}

// The graph window's graph options: the ID table switch, both ways, taken by OK alone.
TEST_F(ChoicesKeptByOKAfterClose, GraphIDTableSwitch)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
    TQELGraph* g = QELGraph;
    const int t = GraphType;
    const bool before = GraphIDTableOn[t];
    for (const bool on : { !before, before }) {
        SCOPED_TRACE(on ? "ticked, OK" : "unticked, OK");
        InDialog<TQELGrGraph>(g->GraphButton, [](TQELGrGraph* d) {
            ASSERT_TRUE(d->TableCheckBox->isEnabled()) << "the plot offers no ID table";
            d->TableCheckBox->click();
            d->OKButton->click();
        });
        EXPECT_EQ(GraphIDTableOn[t], on);
    }
    main->SwitchToDataSBClick();
    graphtest::ResetGraphState();
}

// The Bland-Altman design's "Zero Origin", changed alone and taken by OK: the mean axis is drawn
// from 0 with it, and from a tick above 0 but not above the smallest pair mean without it.
TEST_F(ChoicesKeptByOKAfterClose, BlandAltmanDesignZeroOrigin)
{
    const QString pairs = folder.file(QStringLiteral("pairs.KXR"));
    ASSERT_NO_FATAL_FAILURE(WritePairsFromTenToForty(pairs));
    main->OpenSelectedFile(pairs);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    EXPECT_TRUE(qeltest::RunModal<TQELBlandAltman>([this] { main->SSBlandAltmanSBClick(); },
        [](TQELBlandAltman* w) {
            const qel::BAPlotGeometry& g = w->Geometry();
            const double minMean = BlandAltmanState.MinX;
            ASSERT_TRUE(w->DesignSettings().LinearX);
            ASSERT_EQ(BAShift, 0);
            ASSERT_TRUE(qel::BAZeroOriginOffered(w->MeanRatio())) << w->MeanRatio();
            const bool before = w->DesignSettings().ZeroOrigin;
            for (const bool zero : { !before, before }) {
                SCOPED_TRACE(zero ? "ticked, OK" : "unticked, OK");
                InDialog<TQELBADesign>(w->DesignerButton, [](TQELBADesign* d) {
                    EXPECT_TRUE(d->OriginCheckBox->isEnabled()) << "the plot offers no zero origin";
                    d->OriginCheckBox->click();
                    d->OKButton->click();
                });
                EXPECT_EQ(w->DesignSettings().ZeroOrigin, zero);
                if (zero) {
                    EXPECT_EQ(g.BAXStart, 0);
                } else {
                    EXPECT_GT(g.BAXStart, 0);
                    EXPECT_LE(g.BAXStart, minMean);
                }
            }
            w->CancelButton->click();
        }));
}

// The graph window's group options: data symbol styles chosen through "Modify", taken by OK alone.
// Removing position 1's symbol moves every position up one and the symbol added fills position 12;
// the graph is then marked as changed.
TEST_F(ChoicesKeptByOKAfterClose, GraphGroupDataStyles)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
    TQELGraph* g = QELGraph;
    ASSERT_TRUE(GraphRawData && qel::TypeDataFlag(GraphType)) << "the graph shows no data";
    const qel::PerFunction<int> before = GraphSymbolStyles;
    ASSERT_FALSE(GraphModifiedFlag);
    int added = 0;
    InDialog<TQELGrGroup>(g->GroupButton, [&](TQELGrGroup* d) {
        EXPECT_TRUE(d->DataStyleButton->isEnabled()) << "the group options offer no data styles";
        qeltest::WhenModal<TQELDataStyle>([&](TQELDataStyle* s) {
            s->activateWindow();
            QApplication::processEvents();
            EXPECT_TRUE(s->isActiveWindow()) << "the clicks below reach no list";
            const auto clickRow = [](QListWidget* list, int row) {
                QTest::mouseClick(
                    list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            };
            clickRow(s->SelListBox, 1);
            s->RemoveButton->click();
            const int last = s->AvailListBox->count() - 1;
            clickRow(s->AvailListBox, last);
            added = s->AvailListBox->item(last)->text().toInt() + 1;
            s->AddButton->click();
            if (s->OKButton->isEnabled())
                s->OKButton->click();
            else
                s->CloseButton->click();
        });
        d->DataStyleButton->click();
        d->OKButton->click();
    });
    ASSERT_NE(added, 0) << "the data styles dialog did not open";
    ASSERT_NE(added, before[1]);
    for (int k = 1; k <= 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(GraphSymbolStyles[k], k < 12 ? before[k + 1] : added);
    }
    EXPECT_TRUE(GraphModifiedFlag) << "the graph is not marked for saving";
    main->SwitchToDataSBClick();
    graphtest::ResetGraphState();
}
