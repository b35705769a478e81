/*
 * Opens option dialogs as if the screen were 1024 x 768 and checks that the whole frame of each,
 * title bar included, lies inside it. A Row holds a name and an action; RowOf builds the action so
 * that the dialog reports its frame and is then cancelled, and ExpectInside runs the rows in turn.
 * The rows run while the window that owns the buttons is open, so a test first opens that window
 * and closes it after its rows. DesignAndOverride bundles this for windows with one design dialog
 * and one template override.
 */
#include "MainWindowTest.h"
#include "TwoFileGraph.h"
#include "WhenModal.h"

#include "blandaltman/gui/QELBADesignForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "blandaltman/gui/QELOverrideBATempForm.h"
#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELGrInsetDefineForm.h"
#include "graphdialogs/gui/QELStdXRangeForm.h"
#include "graphdialogs/gui/QELStdYRangeForm.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "histograms/gui/QELHistSessionForm.h"
#include "histograms/gui/QELOverrideHTempForm.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELOverrideLTempForm.h"
#include "platform/gui/ScreenPlacement.h"
#include "quickplot/QuickPlotScaling.h"
#include "quickplot/gui/QELOverrideQPTempForm.h"
#include "quickplot/gui/QELQPGraphForm.h"
#include "quickplot/gui/QELQPGroupForm.h"
#include "quickplot/gui/QELQPInsetForms.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "regression/gui/QELOverrideRTempForm.h"
#include "regression/gui/QELRegDesignForm.h"
#include "regression/gui/QELRegressionForm.h"
#include "settings/GraphTemplateText.h"
#include "shell/MainGlobals.h"
#include "templates/TemplateCommands.h"
#include "templates/gui/QELTemplateEditForm.h"
#include "templates/gui/QELTemplatesForm.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Covers x from 0 to 1023 and y from 0 to 767, edges included: a frame 992 wide fits at x = 32, as
// 32 + 992 - 1 = 1023, and no longer fits at x = 33.
const QRect ScreenOf1024(0, 0, 1024, 768);

// The option dialogs that the quick plot and the histogram windows place beside or below
// themselves, opened as a user does on a 1024 x 768 screen.
struct DialogsInsideA1024Screen : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set before the main window opens, so that the windows from here on are placed for this
        // screen and not for the real one.
        qel::SetScreenRectOverride(ScreenOf1024);
        OpenMainWindow();
        qel::ReadStartupHistogramSchemes();
    }

    // A dialog of type D that open shows: its frame when shown, then Cancel.
    struct Row {
        const char* Name;
        std::function<void(QRect&, bool&)> Open;
    };
    // The action arms a handler for D and then calls open, which blocks until D is closed. The
    // frame and the flag are references to variables of ExpectInside and stay valid for that time.
    // The picture's name is kept as a bare pointer, so it has to be a string literal or something
    // that lives as long as the row.
    template <class D>
    static Row RowOf(const char* name, std::function<void()> open, const char* shot = nullptr)
    {
        return { name, [open, shot](QRect& frame, bool& ran) {
                    qeltest::WhenModal<D>([&frame, &ran, shot](D* d) {
                        ran = true;
                        // Taken before the dialog is rejected, while it still stands where it was
                        // placed.
                        frame = d->frameGeometry();
                        // A picture is made just for rows that give a name, and then only when a
                        // screenshot folder is set.
                        if (shot && !qeltest::ScreenshotFolder().isEmpty())
                            SaveScreen(d, QString::fromLatin1(shot));
                        d->reject();
                    });
                    open();
                } };
    }
    // The screen as a person would see it: the window and, over it, its dialog where they stand.
    static void SaveScreen(QWidget* dialog, const QString& name)
    {
        QImage screen(ScreenOf1024.size(), QImage::Format_RGB32);
        screen.fill(Qt::black);
        {
            // The inner block ends the painter before the image is saved.
            QPainter p(&screen);
            // The order matters: the parent window is painted first and the dialog over it. Both
            // are drawn without their frames, at the position of their contents, and the dialog
            // must have a parent.
            for (QWidget* w : { dialog->parentWidget()->window(), dialog })
                p.drawPixmap(w->geometry().topLeft(), w->grab());
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(screen.save(&buffer, "PNG"));
        EXPECT_TRUE(qel::WriteFileAtomically(
            QDir(qeltest::ScreenshotFolder()).filePath(name + QStringLiteral(".png")), bytes));
    }
    // The template override: the box ticked (once), then the button beside it.
    template <class W> static void Override(W* w)
    {
        // A second click would untick the box again; the quick plot test comes here twice with the
        // same window.
        if (!w->OverrideCheckBox->isChecked())
            w->OverrideCheckBox->click();
        w->AdjustButton->click();
    }
    // An assertion in here ends this function and skips the remaining rows, while a frame outside
    // the screen is noted and the next row still runs. The flag is checked first because the frame
    // means nothing if no dialog appeared.
    static void ExpectInside(const std::vector<Row>& rows)
    {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.Name);
            QRect frame;
            bool ran = false;
            r.Open(frame, ran);
            ASSERT_TRUE(ran) << "the dialog did not open";
            EXPECT_TRUE(ScreenOf1024.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                                      << frame.width() << " x " << frame.height();
        }
    }
    // Returns void because it asserts. A failure ends just this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void OpenExample(const char* name)
    {
        const QString example = qeltest::ExampleFilePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFileInfo(example).isFile()) << name << " is missing";
        main->OpenSelectedFile(example);
        ASSERT_TRUE(QELData && QELData->QELDataGrid()) << name << " did not open";
    }
    // The window W that command opens, its design dialog D (from design) and its template override O.
    template <class W, class D, class O>
    static void DesignAndOverride(const std::function<void()>& command, QPushButton* W::*design)
    {
        // The button comes as a pointer to member because its name differs between windows:
        // DesignButton in the regression window, DesignerButton in the Bland-Altman one.
        EXPECT_TRUE(qeltest::RunModal<W>(command, [design](W* w) {
            ExpectInside({
                RowOf<D>("design", [w, design] { (w->*design)->click(); }),
                RowOf<O>("template override", [w] { Override(w); }),
            });
            // Closes the window after both rows, which lets the command return.
            w->reject();
        }));
    }
};

} // namespace

TEST_F(DialogsInsideA1024Screen, QuickPlotDialogs)
{
    ASSERT_NO_FATAL_FAILURE(OpenAndEstimate());
    bool ran = false;
    qeltest::WhenModal<TQELQVFPlot>([&](TQELQVFPlot* w) {
        ran = true;
        // Confirms that the window was sized for the overridden screen, as the dialogs are placed
        // in relation to it.
        EXPECT_EQ(w->width(), qel::QuickPlotWindowSize(1024, 768).Width);
        const std::vector<Row> profiles {
            RowOf<TQELQPGraph>("Graph Options", [w] { w->GraphButton->click(); }),
            RowOf<TQELQPGroup>("Group Options", [w] { w->GroupButton->click(); }),
            RowOf<TQELOverrideQPTemp>("template override", [w] { Override(w); }),
        };
        ExpectInside(profiles);
        // The inset rows need this mode, so the profile rows have to run before the switch.
        w->InsetRadioButton->setChecked(true);
        const std::vector<Row> inset {
            RowOf<TQELQPInsetDefine>(
                "Inset Plot, Configure", [w] { w->DefineButton->click(); }, "quickplot_configure_1024"),
            RowOf<TQELQPInset>("Inset Plot, Settings", [w] { w->DesignButton->click(); }),
            RowOf<TQELOverrideQPTemp>("Inset Plot, template override", [w] { Override(w); }),
        };
        ExpectInside(inset);
        w->CancelButton->click();
    });
    main->SSQVFPlotsSBClick();
    EXPECT_TRUE(ran);
}

TEST_F(DialogsInsideA1024Screen, HistogramDialogs)
{
    const QString example = qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD"));
    ASSERT_TRUE(QFileInfo(example).isFile()) << "TSH_Precision.KXD is missing";
    main->OpenSelectedFile(example);
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    bool ran = false;
    qeltest::WhenModal<TQELHistPlot>([&](TQELHistPlot* w) {
        ran = true;
        // Takes all but 32 of the 1024 pixels, so a dialog placed fully beside the window would
        // leave the screen.
        EXPECT_EQ(w->width(), 992);
        ExpectInside({
            RowOf<TQELHistConfig>("Configure", [w] { w->ConfigButton->click(); }),
            RowOf<TQELHistSession>("Session", [w] { w->SessionButton->click(); }),
            RowOf<TQELHistGraph>("Graph", [w] { w->GraphButton->click(); }),
            RowOf<TQELHistGroup>("Group", [w] { w->GroupButton->click(); }),
            RowOf<TQELOverrideHTemp>("template override", [w] { Override(w); }),
        });
        w->CancelButton->click();
    });
    main->SSHistogramSBClick();
    EXPECT_TRUE(ran);
}

TEST_F(DialogsInsideA1024Screen, LoBPlotDialogs)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    EXPECT_TRUE(qeltest::RunModal<TQELLoBInput>([this] { main->SSLoBInputSBClick(); },
        [](TQELLoBInput* input) {
            // Three modal levels are open at the deepest point: the input window, the plot that
            // Calculate opens, and the dialog of the row. They close from the inside out, the
            // input window last.
            input->ExtrapRadioButton->click();
            DesignAndOverride<TQELLoBOutput, TQELLoBDesign, TQELOverrideLTemp>(
                [input] { input->CalcButton->click(); }, &TQELLoBOutput::DesignButton);
            input->reject();
        }));
}

TEST_F(DialogsInsideA1024Screen, RegressionDialogs)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("CEA_MethodComparison.KXR"));
    DesignAndOverride<TQELRegression, TQELRegDesign, TQELOverrideRTemp>(
        [this] { main->SSRegressionSBClick(); }, &TQELRegression::DesignButton);
}

TEST_F(DialogsInsideA1024Screen, BlandAltmanDialogs)
{
    ASSERT_NO_FATAL_FAILURE(OpenExample("CEA_MethodComparison.KXR"));
    DesignAndOverride<TQELBlandAltman, TQELBADesign, TQELOverrideBATemp>(
        [this] { main->SSBlandAltmanSBClick(); }, &TQELBlandAltman::DesignerButton);
}

TEST_F(DialogsInsideA1024Screen, TemplateEditDialog)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    ASSERT_TRUE(qel::StoreNewTemplate(ProgramFolder, QStringLiteral("Lab A"), qel::MakeGraphTemplateText(t)));
    // The main window is built again once the template is stored, so that the templates window is
    // opened from a program started with that file in place.
    main.reset();
    OpenMainWindow();
    EXPECT_TRUE(qeltest::RunModal<TQELTemplates>([this] { main->QELDataTemplatesMenuClick(); },
        [](TQELTemplates* w) {
            w->TempComboBox->setCurrentIndex(1);
            // Called directly, so that the choice takes effect whether or not setting the index
            // from code triggers the handler.
            w->TempComboBoxChange();
            ExpectInside({ RowOf<TQELTemplateEdit>("Modify", [w] { w->ModTempButton->click(); }) });
            w->close();
        }));
}

TEST_F(DialogsInsideA1024Screen, GraphWindowInsetAndAxisDialogs)
{
    ASSERT_NO_FATAL_FAILURE(qeltest::ShowTwoFileGraph(*main, folder));
    // The graph window is not modal, so its rows run straight from the test and not from a
    // handler.
    TQELGraph* g = QELGraph;
    ExpectInside({
        RowOf<TQELStdXRange>("X axis", [g] { g->XRangeButton->click(); }),
        RowOf<TQELStdYRange>("Y axis", [g] { g->YRangeButton->click(); }),
    });
    // The Configure button belongs to the inset, so this mode is chosen after the axis rows and
    // before the inset row.
    g->InsetRadioButton->click();
    ExpectInside({ RowOf<TQELGrInsetDefine>("Inset Plot, Configure", [g] { g->DefineButton->click(); }) });
    // The graph state is shared between tests, so it is reset after the switch back to the data
    // window.
    main->SwitchToDataSBClick();
    graphtest::ResetGraphState();
}
