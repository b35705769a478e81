/*
 * Checks that captions and count boxes in two dialogs are drawn whole, not cut off by their own
 * width, by the window or by a neighbouring control. The helpers measure text with the widget's
 * own font, ask the style where it places a caption and look at rendered pixels. The fixture
 * resets the graph state and opens the main window at a fixed size. Each test then reaches its
 * dialog through the commands a user would click and measures it from a modal handler while it is
 * on screen.
 */
#include "MainWindowTest.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "common/Screenshot.h"
#include "datafiles/gui/QELDataForm.h"
#include "graph/GraphDocsSupport.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELNewGraphForm.h"
#include "graphdialogs/gui/QELProfBrowseForm.h"
#include "grid/QELDataGrids.h"
#include "lob/gui/QELLoBInputForm.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace {

// Where the box's style draws its caption, from the box's own font.
QRect CaptionRectOf(const QGroupBox* box)
{
    // QGroupBox keeps its own method for filling this option protected, so the fields that affect
    // the caption are set here by hand.
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.textAlignment = box->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.lineWidth = 1;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
}

// The widget's rectangle in its window's coordinates.
QRect CaptionsRectInWindow(const QWidget* w)
{
    // Widgets with different parents can be compared only in a shared coordinate system, here that
    // of their window.
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

void ExpectCaptionWhole(const QGroupBox* box)
{
    const QRect caption = CaptionRectOf(box);
    // Four limits are tested: the text fits the contents width, the style's caption rectangle lies
    // inside the box, the box is not below its minimum hint, and the box lies inside the window.
    EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(box->title()));
    EXPECT_TRUE(box->rect().contains(caption)) << caption.right() << " in a box " << box->width() << " wide";
    EXPECT_GE(box->width(), box->minimumSizeHint().width());
    EXPECT_TRUE(box->window()->rect().contains(CaptionsRectInWindow(box)))
        << CaptionsRectInWindow(box).right() << " in a window " << box->window()->width() << " wide";
}

// A count box shows its text and its whole frame inside its window, clear of the other controls.
void ExpectCountBoxWhole(QLabel* panel)
{
    SCOPED_TRACE(panel->text().toStdString());
    // Empty text has zero width and would pass the width check below. The assertion leaves this
    // helper only, so the caller goes on to its next box.
    ASSERT_FALSE(panel->text().isEmpty());
    EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text()));
    EXPECT_GE(panel->contentsRect().height(), panel->fontMetrics().height());
    // Every edge of the box's frame shows against its white fill.
    const QImage image = panel->grab().toImage();
    // The outermost pixel at the middle of the right, bottom and left edges must differ from the
    // fill. Positions come from the image size, since on a scaled display the image has more
    // pixels than the widget has units.
    const QRgb fill = panel->palette().color(QPalette::Window).rgb();
    EXPECT_NE(image.pixel(image.width() - 1, image.height() / 2), fill) << "right edge";
    EXPECT_NE(image.pixel(image.width() / 2, image.height() - 1), fill) << "bottom edge";
    EXPECT_NE(image.pixel(0, image.height() / 2), fill) << "left edge";
    const QRect at = CaptionsRectInWindow(panel);
    EXPECT_TRUE(panel->window()->rect().contains(at)) << at.right() << " in " << panel->window()->width();
    for (const QWidget* other : panel->window()->findChildren<QWidget*>()) {
        // findChildren descends through the whole window, so only visible siblings are kept. The
        // panel's ancestors necessarily overlap it, and controls in other containers are left out.
        if (other == panel || other->parentWidget() != panel->parentWidget() || !other->isVisible())
            continue;
        EXPECT_FALSE(CaptionsRectInWindow(other).intersects(at))
            << other->metaObject()->className() << " " << other->objectName().toStdString();
    }
}

void CaptionsShot(QWidget* w, const char* name)
{
    // Runs even when no screenshot folder is set, so pending layout and paint events are handled
    // before the callers measure anything.
    QApplication::processEvents();
    if (!qeltest::ScreenshotFolder().isEmpty())
        qeltest::SaveScreenshot(w, QString::fromLatin1(name));
}

struct CaptionsShowWholeTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Graph state, reopen lists and template are program-wide, so they are set before the main
        // window opens and sees them.
        graphtest::ResetGraphState();
        ProgramMode = QLatin1Char('D');
        GraphReopenList.clear();
        DataReopenList.clear();
        GraphStartFile = QLatin1Char('N');
        SetDefaultGraphTemplate(WorkingTemplate);
        OpenMainWindow();
        main->resize(1024, 768);
        main->show();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        // Cleared again after the window is gone, so that later tests in the same process do not
        // inherit this graph state.
        graphtest::ResetGraphState();
    }
};

} // namespace

TEST_F(CaptionsShowWholeTest, LoBInputImportGroupCaptionsShowWhole)
{
    const QString copy = folder.file("Ferritin_Precision.KXS");
    // Works on a copy in the scratch folder, leaving the example file out of the estimation.
    ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS")), copy));
    OpenAndEstimate(copy);
    bool ran = false;
    qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
        ran = true;
        CaptionsShot(w, "lob_input_captions");
        for (QGroupBox* box : { w->ParaBlankGroupBox, w->NonparaBlankGroupBox, w->LoBGroupBox }) {
            // Names the box in a failure message, since the three share the same checks.
            SCOPED_TRACE(box->title().toStdString());
            ExpectCaptionWhole(box);
        }
        EXPECT_EQ(w->ParaBlankGroupBox->title(), QStringLiteral(" Import Blank Specimen Data "));
        // Still whole with the other method chosen.
        w->NonparaRadioButton->click();
        ExpectCaptionWhole(w->NonparaBlankGroupBox);
        w->reject();
    });
    main->SSLoBInputSBClick();
    EXPECT_TRUE(ran);
}

TEST_F(CaptionsShowWholeTest, VarianceFunctionBrowserCountBoxesShowWhole)
{
    graphdocs::DataFileSpec spec;
    spec.Sets = graphdocs::RegularSets(10, 4, 0.05, 60);
    const QString data = folder.file("fa.KXD");
    ASSERT_TRUE(graphdocs::WriteDataFile(data, spec));
    ASSERT_TRUE(graphdocs::WriteDataFile(folder.file("fb.KXD"), spec));
    // SetUp emptied this list; the file is put in before the switch to the graph side.
    DataReopenList = QStringList { data };
    main->SwitchToGraphSBClick();
    // Accepts the new-graph dialog with its preset choices. The graph window must exist before its
    // VFButton can open the browser.
    qeltest::WhenModal<TQELNewGraph>([](TQELNewGraph* d) { d->OKButton->click(); });
    main->GraphNewSBClick();
    ASSERT_TRUE(QELGraph);
    bool ran = false;
    qeltest::WhenModal<TQELProfBrowse>([&](TQELProfBrowse* b) {
        ran = true;
        CaptionsShot(b, "variance_function_browser_counts");
        for (QLabel* panel : { b->AvailablePanel, b->SelectedPanel, b->TotalSetsPanel })
            ExpectCountBoxWhole(panel);
        b->reject();
    });
    QELGraph->VFButton->click();
    // Fails if the browser never opened, as the checks in the handler would then have been skipped
    // without notice.
    EXPECT_TRUE(ran);
}
