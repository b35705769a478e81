/*
 * Drives the weighting plot window with simulated mouse and keyboard input after opening it
 * through the Plot button of the weights dialog. The fixture loads 20 data pairs, installs static
 * hooks on both windows and hands the open plot to a test body through InPlot. The bodies use
 * clicks, keys, label drags and strokes, then compare the widgets with the WgtPlot globals that
 * hold the settings. Drawings are observed through the DataType hook, which runs the drawing
 * callback before it returns the title. Hooks and globals outlive a fixture, so the constructor
 * sets them up and the destructor clears the hooks.
 */
#include "RegressionFixture.h"

#include "graph/GraphDocuments.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "numeric/StrokeRecogniser.h"
#include "regression/RegWeights.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/QELRegWeightsForm.h"
#include "regression/gui/QELRegWgtPlotForm.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/GraphTemplateText.h"

#include "common/TestSupport.h"
#include "grid/gui/QELNumEdit.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "shell/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace regtest;

namespace {

// The weighting plot as the weights dialog's Plot button opens it, over X and Y functions typed in.
class RegWgtPlotFromWeightsTest : public ::testing::Test {
protected:
    RegWgtPlotFromWeightsTest()
        : messages(recorder)
    {
        std::vector<double> x, y;
        for (int i = 1; i <= 20; ++i) {
            x.push_back(5.0 * i);
            // The remainder term makes the points scatter about a line: i = 1 gives (5, 5.7) and i
            // = 4 gives (20, 20.8).
            y.push_back(5.2 * i + 0.5 * (i % 4));
        }
        LoadPairs(x, y);
        // The settings are globals, so a test could otherwise start with the graph type or minor
        // ticks that the one before it left.
        qel::ResetRegressionWindowState();
        SetDefaultGraphTemplate(WorkingTemplate);
        TQELRegWeights::OpenDataType = [] { return QStringLiteral("CEA ug/L"); };
        TQELRegWgtPlot::ProgramFolder = [this] { return qel::WithTrailingSlash(folder.path()); };
        TQELRegWgtPlot::DataType = [this] {
            // Empty unless a test sets it; calling an empty std::function would throw.
            if (drawing)
                drawing();
            return QStringLiteral("CEA ug/L");
        };
    }
    ~RegWgtPlotFromWeightsTest() override
    {
        // The plot's lambdas capture this and would dangle once the fixture is gone.
        TQELRegWeights::OpenDataType = nullptr;
        TQELRegWgtPlot::ProgramFolder = nullptr;
        TQELRegWgtPlot::DataType = nullptr;
        qel::CloseHelpPopup();
        qel::CloseHelpWindow();
    }
    static void Type(TQELNumEdit* e, const QString& text)
    {
        e->setFocus();
        // Without selecting and deleting the old text first, the typed digits would be added to
        // it.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Opens the plot from the weights dialog and runs body in it; the plot closes afterwards.
    void InPlot(const std::function<void(TQELRegWgtPlot*)>& body)
    {
        TQELRegWeights d(nullptr);
        d.show();
        // Group 1 gets 0.3 and 0.04, group 2 gets 0.5 and 0.05; the index is g - 1 because groups
        // count from 1.
        const double b1[] = { 0.3, 0.5 }, b2[] = { 0.04, 0.05 };
        for (int g : { 1, 2 }) {
            Type(d.G(g).B1Edit, QString::number(b1[g - 1]));
            Type(d.G(g).B2Edit, QString::number(b2[g - 1]));
            Type(d.G(g).JEdit, QStringLiteral("2"));
            ASSERT_TRUE(d.Valid(g)) << "group " << g;
        }
        bool opened = false;
        // Registered before the click, because body has to run while that click is still being
        // handled and the plot is open.
        qeltest::WhenModal<TQELRegWgtPlot>([&](TQELRegWgtPlot* plot) {
            opened = true;
            QApplication::setActiveWindow(plot);
            body(plot);
            // Still reached when an ASSERT in body fails, since that returns from body alone.
            plot->reject();
        });
        QTest::mouseClick(d.PlotButton(), Qt::LeftButton);
        ASSERT_TRUE(opened);
    }
    // A click on a check box's or radio button's indicator.
    static void ClickIndicator(QWidget* button)
    {
        // A point 8 pixels from the left edge hits the indicator; the centre of a wide button can
        // lie outside the area that reacts to clicks.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
    }
    // A stroke of the mouse over the plot picture along a standard shape fitted into box.
    static void Stroke(TQELRegWgtPlot* plot, int id, const QRect& box)
    {
        QWidget* image = plot->findChild<TQELQPImage*>();
        const QList<QPointF> shape = qel::StandardGestureTemplate(id).Points;
        // The shape is scaled by its own bounds, so box alone decides where the stroke runs and
        // how large it is.
        const QRectF from = qel::StrokeBounds(shape);
        std::vector<QPoint> points;
        for (const QPointF& p : shape) {
            // A shape without width or height would divide by zero; fraction 0 keeps its points on
            // the left or top edge of box. In a box 80 wide starting at x = 200, fraction 0.5
            // lands on 240.
            const double fx = from.width() > 0 ? (p.x() - from.left()) / from.width() : 0;
            const double fy = from.height() > 0 ? (p.y() - from.top()) / from.height() : 0;
            points.emplace_back(int(std::lround(box.left() + fx * box.width())),
                int(std::lround(box.top() + fy * box.height())));
        }
        QTest::mousePress(image, Qt::LeftButton, Qt::NoModifier, points.front());
        for (const QPoint& p : points)
            QTest::mouseMove(image, p);
        QTest::mouseRelease(image, Qt::LeftButton, Qt::NoModifier, points.back());
    }

    qeltest::ScratchFolder folder;
    // Has to stay declared before messages, which is built on it and must be destroyed first.
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
    // Runs inside every drawing of the plot (the painter asks for the X-axis title).
    std::function<void()> drawing;
};

} // namespace

// Opening the plot must replace the template name left by another window with the program default.
// The window's own topic is 452, while its Help button leads to page 3700.
TEST_F(RegWgtPlotFromWeightsTest, OpensWithItsHelpNumbersAndTheVarianceButtonFocused)
{
    CurrentTemplateName = QStringLiteral("Another window's template");
    InPlot([&](TQELRegWgtPlot* plot) {
        EXPECT_EQ(plot->property("HelpTopic").toInt(), 452);
        EXPECT_EQ(CurrentTemplateName, QStringLiteral("Program default"));
        EXPECT_EQ(plot->focusWidget(), plot->VarRadioButton);
        const struct {
            const char* name;
            QWidget* control;
            int context;
        } rows[] = { { "YCheckBox", plot->YCheckBox, 3710 }, { "XCheckBox", plot->XCheckBox, 3712 },
            { "YonTopCheckBox", plot->YonTopCheckBox, 3714 }, { "VarRadioButton", plot->VarRadioButton, 454 },
            { "SDRadioButton", plot->SDRadioButton, 456 }, { "CVRadioButton", plot->CVRadioButton, 458 },
            { "CVmaxComboBox", plot->CVmaxComboBox, 524 }, { "LogMeanCheckBox", plot->LogMeanCheckBox, 3716 },
            { "LogSDCheckBox", plot->LogSDCheckBox, 3718 },
            { "ZeroOriginCheckBox", plot->ZeroOriginCheckBox, 3720 },
            { "MinorTicksCheckBox", plot->MinorTicksCheckBox, 3722 },
            { "LabelsCheckBox", plot->LabelsCheckBox, 3724 }, { "TitleCheckBox", plot->TitleCheckBox, 3726 },
            { "TempBox", plot->TempBox, 460 }, { "OutputButton", plot->OutputButton, 470 },
            { "CancelButton", plot->CancelButton, 3728 }, { "HelpButton", plot->HelpButton, 3730 } };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(qel::HelpContextOf(row.control), row.context);
        }
        // F1 on a control shows its own text; the Help button the window's page.
        QTest::keyClick(plot->VarRadioButton, Qt::Key_F1);
        EXPECT_EQ(qel::ShownHelpPopupText(), qel::HelpPopupText(454));
        qel::CloseHelpPopup();
        QTest::mouseClick(plot->HelpButton, Qt::LeftButton);
        int shownTopic = 0;
        // The help window is found by object name among the application's widgets; shownTopic
        // stays 0 if there is none, and the check then fails.
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("HelpWindow"))
                shownTopic = w->property("HelpTopic").toInt();
        EXPECT_EQ(shownTopic, 3700);
        // Close and Help stand side by side under the output button.
        EXPECT_EQ(plot->CancelButton->y(), plot->HelpButton->y());
        EXPECT_LT(plot->CancelButton->x(), plot->HelpButton->x());
        EXPECT_LT(plot->OutputButton->y(), plot->CancelButton->y());
    });
}

TEST_F(RegWgtPlotFromWeightsTest, ChevronsAcrossAnAxisBeepAndChangeNothing)
{
    InPlot([&](TQELRegWgtPlot* plot) {
        const qel::WgtPlotGeometry& g = plot->Geometry();
        // The boxes below reach 40 pixels to either side of B or L when they cross an axis; midX
        // and midY keep the strokes away from the other axis.
        const int L = g.PlotLeft, B = g.PlotBottom, midX = g.PlotLeft + g.PlotWid / 3,
                  midY = g.PlotBottom - g.PlotHgt / 2;
        const struct {
            const char* name;
            int id;
            QRect box;
            int beeps;
        } rows[] = {
            { "right across the X axis", qel::sgiChevronRight, QRect(midX, B - 40, 40, 80), 1 },
            { "left across the X axis", qel::sgiChevronLeft, QRect(midX, B - 40, 40, 80), 1 },
            { "up across the Y axis", qel::sgiChevronUp, QRect(L - 40, midY - 20, 80, 40), 1 },
            { "down across the Y axis", qel::sgiChevronDown, QRect(L - 40, midY - 20, 80, 40), 1 },
            { "right inside the plot", qel::sgiChevronRight, QRect(midX, midY - 40, 40, 80), 0 },
            { "up inside the plot", qel::sgiChevronUp, QRect(midX, midY - 20, 80, 40), 0 },
        };
        const QImage before = plot->Picture();
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            // Makes sure the shape is recognised at all; otherwise a stroke inside the plot could
            // pass merely because it meant nothing to the recogniser.
            ASSERT_EQ(
                qel::PlotRecogniser().Recognise(qel::StandardGestureTemplate(row.id).Points).Id, row.id);
            recorder.beeps = 0;
            Stroke(plot, row.id, row.box);
            EXPECT_EQ(recorder.beeps, row.beeps);
            EXPECT_EQ(plot->Picture(), before);
            EXPECT_EQ(WgtPlotGraphType, 1);
            EXPECT_TRUE(WgtPlotMinorTicks);
        }
    });
}

// Four kinds of change are held to one contract: the window is disabled under a wait cursor during
// every drawing, and afterwards both are undone and the focus is back. The steps share one plot
// and run in order.
TEST_F(RegWgtPlotFromWeightsTest, RedrawsTheWindowStartsAreBusyAndGiveTheFocusBack)
{
    TGraphTemplate dark;
    SetDefaultGraphTemplate(dark);
    dark.Colors[0] = qel::clRed;
    // Stored before InPlot, because the template list is expected to hold Dark as item 1 once the
    // plot is open.
    ASSERT_TRUE(AddGraphTemplateName(folder.path(), QStringLiteral("Dark")));
    ASSERT_TRUE(WriteGraphTemplate(folder.path(), QStringLiteral("Dark"), qel::MakeGraphTemplateText(dark)));
    InPlot([&](TQELRegWgtPlot* plot) {
        int drawings = 0;
        bool allBusy = true;
        drawing = [&] {
            ++drawings;
            const QCursor* c = QApplication::overrideCursor();
            // Latches at false, so one drawing outside the busy state fails the step even if later
            // ones are right.
            allBusy = allBusy && !plot->isEnabled() && c && c->shape() == Qt::WaitCursor;
        };
        const auto expectDrawnBusy = [&](QWidget* focused) {
            EXPECT_GE(drawings, 1);
            EXPECT_TRUE(allBusy);
            EXPECT_TRUE(plot->isEnabled());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            // Qt takes the focus from a control when its window is disabled, so the redraw has to
            // put it back.
            EXPECT_EQ(QApplication::focusWidget(), focused);
            drawings = 0;
            allBusy = true;
        };
        {
            SCOPED_TRACE("graph type");
            ClickIndicator(plot->CVRadioButton);
            ASSERT_EQ(WgtPlotGraphType, 3);
            expectDrawnBusy(plot->CVRadioButton);
        }
        {
            SCOPED_TRACE("CV maximum");
            plot->CVmaxComboBox->setFocus();
            const int before = WgtPlotCVMax;
            QTest::keyClick(plot->CVmaxComboBox, Qt::Key_Down);
            ASSERT_NE(WgtPlotCVMax, before);
            EXPECT_EQ(QString::number(WgtPlotCVMax), plot->CVmaxComboBox->currentText());
            EXPECT_TRUE(plot->CVmaxComboBox->isEnabled());
            expectDrawnBusy(plot->CVmaxComboBox);
        }
        {
            SCOPED_TRACE("template");
            ASSERT_EQ(plot->TempBox->itemText(1), QStringLiteral("Dark"));
            plot->TempBox->setFocus();
            QTest::keyClick(plot->TempBox, Qt::Key_Down);
            EXPECT_EQ(CurrentTemplateName, QStringLiteral("Dark"));
            // Colors[0] of the stored template arrives here, which shows that its contents were
            // applied and not just its name.
            EXPECT_EQ(WgtPlotColorX, qel::clRed);
            expectDrawnBusy(plot->TempBox);
        }
        {
            SCOPED_TRACE("label drop");
            ClickIndicator(plot->VarRadioButton);
            // Drops what the click on the radio button drew, so that the check below judges the
            // label drop alone.
            drawings = 0;
            allBusy = true;
            TQELQPHandle* label = plot->RWLabelY;
            ASSERT_TRUE(label->isVisible());
            const qel::WgtPlotGeometry& g = plot->Geometry();
            const QPoint target(g.PlotLeft + g.PlotWid / 4, g.PlotBottom - g.PlotHgt / 2);
            // Mouse positions are relative to the label. Held at its centre and moved by shift,
            // its top left corner ends up at target.
            const QPoint grip(label->width() / 2, label->height() / 2), shift = target - label->pos();
            QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, grip);
            QTest::mouseMove(label, grip + shift / 2);
            QTest::mouseMove(label, grip + shift);
            QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, grip + shift);
            EXPECT_LE((plot->RWLabelY->pos() - target).manhattanLength(), 2);
            expectDrawnBusy(plot->VarRadioButton);
        }
        // The callback refers to locals of this body, which end before InPlot closes the plot; a
        // later drawing would touch dead variables.
        drawing = nullptr;
    });
}

TEST_F(RegWgtPlotFromWeightsTest, ThePressOutlineStaysWhileTheDottedRectangleFollowsTheMouse)
{
    // Pure black on white lets the outlines be counted as exact black pixels; set before the plot
    // opens so that it is drawn in these colours.
    WorkingTemplate.BGColor = qel::clWhite;
    WorkingTemplate.GraphColor = qel::clBlack;
    InPlot([&](TQELRegWgtPlot* plot) {
        TQELQPHandle* label = plot->RWLabelX;
        ASSERT_TRUE(label->isVisible());
        QWidget* image = plot->findChild<TQELQPImage*>();
        const QRect pressed = label->geometry();
        const QPoint grip(label->width() / 2, label->height() / 2);
        // Three label sizes up and to the left keep the two rectangles apart, so neither adds
        // pixels to the other's count.
        const QPoint shift(-3 * pressed.width(), -3 * pressed.height());
        QTest::mousePress(label, Qt::LeftButton, Qt::NoModifier, grip);
        QTest::mouseMove(label, grip + shift / 2);
        QTest::mouseMove(label, grip + shift);
        // Grabbed with the button still down, since both rectangles are part of the drag.
        const QImage shown = image->grab().toImage();
        const QRgb black = QColor(Qt::black).rgb();
        // The top edge of each rectangle: solid where the label was pressed, dotted where it is.
        const auto edge = [&](const QRect& r) {
            int on = 0;
            // right() is inclusive in QRect, so a solid edge of a label 40 wide counts 40.
            for (int x = r.left(); x <= r.right(); ++x)
                on += shown.pixel(x, r.top()) == black;
            return on;
        };
        const QRect moved = pressed.translated(shift);
        EXPECT_EQ(edge(pressed), pressed.width());
        const int dots = edge(moved);
        EXPECT_GT(dots, 0);
        EXPECT_LT(dots, moved.width());
        QTest::mouseRelease(label, Qt::LeftButton, Qt::NoModifier, grip + shift);
    });
}

TEST_F(RegWgtPlotFromWeightsTest, StrokesOverThePlotActWhereTheyAreDrawn)
{
    InPlot([&](TQELRegWgtPlot* plot) {
        const qel::WgtPlotGeometry& g = plot->Geometry();
        const int midX = g.PlotLeft + g.PlotWid / 3, midY = g.PlotBottom - g.PlotHgt / 2;
        {
            SCOPED_TRACE("down and right, from the plot across the X axis");
            ASSERT_TRUE(WgtPlotLinearMean);
            recorder.beeps = 0;
            // Starts 60 pixels above the X axis and ends 10 below it. Unlike the chevrons across
            // this axis, the stroke is accepted without a beep and makes the mean axis
            // logarithmic.
            Stroke(plot, qel::sgiDownRight, QRect(midX, g.PlotBottom - 60, 70, 70));
            EXPECT_EQ(recorder.beeps, 0);
            EXPECT_TRUE(plot->LogMeanCheckBox->isChecked());
            EXPECT_FALSE(WgtPlotLinearMean);
        }
        {
            SCOPED_TRACE("up and down across the X axis");
            ASSERT_TRUE(WgtPlotMinorTicks);
            // A box of zero width gives a vertical line from 40 pixels above the axis to 40 below.
            Stroke(plot, qel::sgiUpDown, QRect(midX, g.PlotBottom - 40, 0, 80));
            EXPECT_FALSE(plot->MinorTicksCheckBox->isChecked());
            EXPECT_FALSE(WgtPlotMinorTicks);
        }
        {
            SCOPED_TRACE("right inside the plot");
            // Zero height keeps the stroke level inside the plot, where it moves the graph type on
            // to 2.
            Stroke(plot, qel::sgiRight, QRect(midX, midY, 80, 0));
            EXPECT_TRUE(plot->SDRadioButton->isChecked());
            EXPECT_EQ(WgtPlotGraphType, 2);
        }
    });
}
