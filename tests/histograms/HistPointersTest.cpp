#include "histograms/HistTestSets.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "platform/gui/QELListBox.h"
#include "settings/GraphTemplateStorage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// The multiple histogram of the first two sets, whose data-detail labels offer two pointers.
class HistPointers : public histtest::FourSetWindow {
protected:
    void SetUp() override
    {
        // A stored template besides the program default in the window's template box.
        TGraphTemplate t;
        SetDefaultGraphTemplate(t);
        t.Aspect = 60;
        const QString folder = dir.path() + QLatin1Char('/');
        ASSERT_TRUE(AddGraphTemplateName(folder, QStringLiteral("Wide")));
        ASSERT_TRUE(WriteGraphTemplate(folder, QStringLiteral("Wide"), qel::MakeGraphTemplateText(t)));
        histtest::FourSetWindow::SetUp();
        ASSERT_EQ(window->TempBox->count(), 2);
        window->show();
        QApplication::setActiveWindow(window.get());
        histtest::WhenConfigShown([](TQELHistConfig* d) {
            histtest::AddFirstAvailableSet(d);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(window->ConfigButton, Qt::LeftButton);
        ASSERT_EQ(qel::HistDesignCodeRef(), 500);
        ASSERT_EQ(window->MaxPointers, 2);
    }
    TQELQPImage* Picture() const { return window->HistImage; }
    // A point of the plot area at the fractions fx across and fy up, clear of the labels.
    QPoint InPlot(double fx, double fy) const
    {
        const qel::HistBox& b = window->PlotRectForLabels;
        const QPoint p(b.Left + int((b.Right - b.Left) * fx), b.Bottom - int((b.Bottom - b.Top) * fy));
        for (int n = 1; n <= qel::HistMaxLabels; ++n)
            EXPECT_FALSE(window->HEID[std::size_t(n)]->isVisible()
                && window->HEID[std::size_t(n)]->geometry().contains(p))
                << "label " << n;
        return p;
    }
    static void Send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // A left-button stroke over the picture through the points, in steps of a few pixels.
    void Stroke(QPoint from, QPoint to)
    {
        Send(Picture(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        const int steps = 24;
        for (int i = 1; i <= steps; ++i)
            Send(Picture(), QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
        Send(Picture(), QEvent::MouseButtonRelease, to, Qt::NoButton);
        QApplication::processEvents();
    }
    // The pointer button down, then a line drawn over the plot from one point to the other.
    void DrawPointer(QPoint from, QPoint to)
    {
        QTest::mouseClick(window->LPointerSpeedButton, Qt::LeftButton);
        ASSERT_TRUE(window->StartPointer);
        Stroke(from, to);
    }
};

} // namespace

// A pointer drawn over the plot is stored in data units and selected; a press beside it only lets
// it go, and the stroke that press starts changes nothing. The same stroke with no pointer selected
// takes the next wider bins.
TEST_F(HistPointers, APressBesideTheSelectedPointerOnlyLetsItGo)
{
    ASSERT_NO_FATAL_FAILURE(DrawPointer(InPlot(0.2, 0.3), InPlot(0.45, 0.6)));
    const qel::THistPlotUnit& U = qel::HistUnit();
    ASSERT_EQ(U.NumPointers, 1);
    EXPECT_TRUE(window->PointerSelected);
    EXPECT_TRUE(window->StartLabel->isVisible());
    EXPECT_EQ(window->RemoveButton->text(), QStringLiteral("Re&move"));
    const int bins = HistNumBins, index = HistBinIndex;
    ASSERT_GT(index, 0) << "no wider bin to take";

    Stroke(InPlot(0.7, 0.75), InPlot(0.7, 0.15));
    EXPECT_FALSE(window->PointerSelected);
    EXPECT_FALSE(window->StartLabel->isVisible());
    EXPECT_EQ(U.NumPointers, 1);
    EXPECT_EQ(HistNumBins, bins);
    EXPECT_EQ(HistBinIndex, index);

    Stroke(InPlot(0.7, 0.75), InPlot(0.7, 0.15));
    EXPECT_EQ(HistBinIndex, index - 1);
    EXPECT_EQ(U.NumPointers, 0);
}

// The weight of the pointers is stepped with the arrows, never typed; a click on it, like a choice in
// the template box, ends the pointer action: the selected pointer is let go.
TEST_F(HistPointers, TheWeightAndTheTemplateBoxEndThePointerAction)
{
    ASSERT_NO_FATAL_FAILURE(DrawPointer(InPlot(0.2, 0.3), InPlot(0.45, 0.6)));
    ASSERT_TRUE(window->PointerSelected);
    QSpinBox* weight = window->WeightSpinEdit;
    ASSERT_TRUE(weight->isEnabled());
    auto* text = weight->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    EXPECT_FALSE(window->PointerSelected);
    EXPECT_FALSE(window->EndLabel->isVisible());
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(text, QStringLiteral("9"));
    EXPECT_EQ(weight->value(), 6);
    EXPECT_EQ(weight->text(), QStringLiteral("6"));
    QTest::keyClick(text, Qt::Key_Up);
    EXPECT_EQ(weight->value(), 7);
    EXPECT_EQ(qel::HistUnit().PointerWeight, 7);

    // Selected again with a press on it, then a choice in the template box.
    const qel::HistPointer& ptr = qel::HistUnit().Pointers[1];
    const QPoint middle = (qel::HistDataToPixel(qel::HistUnit().G, ptr.x1, ptr.y1)
                              + qel::HistDataToPixel(qel::HistUnit().G, ptr.x2, ptr.y2))
        / 2;
    Send(Picture(), QEvent::MouseMove, middle, Qt::NoButton);
    ASSERT_TRUE(window->StartSelectPointer);
    Send(Picture(), QEvent::MouseButtonPress, middle, Qt::LeftButton);
    Send(Picture(), QEvent::MouseButtonRelease, middle, Qt::NoButton);
    ASSERT_TRUE(window->PointerSelected);
    window->TempBox->setFocus();
    QTest::keyClick(window->TempBox, Qt::Key_Down);
    EXPECT_EQ(window->TempBox->currentIndex(), 1);
    EXPECT_FALSE(window->PointerSelected);
    EXPECT_FALSE(window->StartLabel->isVisible());
    EXPECT_EQ(qel::HistUnit().NumPointers, 1);
}
