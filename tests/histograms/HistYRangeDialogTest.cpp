/*
 * Exercises the dialog for the count axis at two levels. The first tests build it directly on a
 * known automatic axis and call its handlers by hand after changing the text; the later ones open
 * it from the histogram window through two nested modal dialogs and use real mouse and key events.
 * The maximum decides which partitions are listed and whether OK is on. The axis lives in the
 * shared HistUnit, so a test that depends on it sets or reads it first.
 */
#include "common/Screenshot.h"
#include "histograms/HistogramUnit.h"
#include "histograms/HistTestSets.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistYRangeForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "graphdialogs/TickPartitions.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QApplication>
#include <QScreen>
#include <QTest>

#include <functional>

namespace {

QStringList Items(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// The automatic axis 4 x 20: the maximum may run from 80 to the top for 112 counts.
void AutomaticAxis()
{
    qel::HistDesignCodeRef() = 100;
    qel::HistData& D = qel::HistUnit().D;
    // The same axis is entered twice, as the automatic one in the unit and as the current
    // HistYScale: 4 intervals of 20, so its top is 80.
    D.AutoYIntervals = 4;
    D.AutoYStep = 20;
    D.AutoYMinor = 4;
    HistYScale = { 4, 20, 0, 4, 2, 0 };
}

} // namespace

TEST(HistYRangeDialog, TypedMaximaListTheirPartitions)
{
    AutomaticAxis();
    TQELHistYRange d(nullptr, nullptr);
    d.SetLimits();
    ASSERT_EQ(d.YmaxEdit->MinValue(), 80);
    ASSERT_GE(d.YmaxEdit->MaxValue(), 100);
    d.AutoRadioButton->setChecked(true);
    d.UpdateYControls();
    d.Tag = 1;
    EXPECT_EQ(Items(d.TickComboBox), (QStringList { "4 x 20" }));
    EXPECT_FALSE(d.YmaxEdit->isEnabled());
    // Switching to Manual for the first time starts from the automatic axis.
    EXPECT_EQ(qel::HistUnit().UserY.Intervals, 4);
    d.ManualRadioButton->click();
    EXPECT_TRUE(d.YmaxEdit->isEnabled());
    EXPECT_EQ(d.YmaxEdit->Value(), 80);
    struct Row {
        const char* typed;
        QStringList items;
        bool listEnabled, ok;
    };
    // 100 is offered as 5 x 20 or 4 x 25 and 90 only as 6 x 15, while the prime 97 has no equal
    // whole steps. One partition leaves nothing to choose, so the list is off but OK stays on;
    // without a partition OK goes off too.
    const Row rows[] = {
        { "100", { "5 x 20", "4 x 25" }, true, true },
        { "90", { "6 x 15" }, false, true },
        { "97", {}, false, false },
        { "", {}, false, false },
    };
    for (const Row& r : rows) {
        QLineEdit* e = d.YmaxEdit;
        e->setText(QString::fromLatin1(r.typed));
        d.YmaxEditChange();
        EXPECT_EQ(Items(d.TickComboBox), r.items) << r.typed;
        EXPECT_EQ(d.TickComboBox->isEnabled(), r.listEnabled) << r.typed;
        EXPECT_EQ(d.TickLabel->isEnabled(), r.listEnabled) << r.typed;
        EXPECT_EQ(d.OKButton->isEnabled(), r.ok) << r.typed;
        if (!r.items.isEmpty()) {
            EXPECT_EQ(d.TickComboBox->currentText(), r.items.front()) << r.typed;
        }
    }
    // Leaving the emptied maximum puts the automatic maximum back.
    d.YmaxEditExit();
    EXPECT_EQ(d.YmaxEdit->Value(), 80);
}

TEST(HistYRangeDialog, ManualAxisIsTakenAndTheAutomaticOneRestored)
{
    AutomaticAxis();
    qel::HistUnit().NumPointers = 2;
    TQELHistYRange d(nullptr, nullptr);
    d.SetLimits();
    d.ManualRadioButton->setChecked(true);
    // The axis kept for Manual ends at 80, so the 100 typed below is a real change.
    qel::HistUnit().UserY = { false, 4, 20, 4 };
    d.UpdateYControls();
    d.Tag = 1;
    d.YmaxEdit->setText(QStringLiteral("100"));
    d.YmaxEditChange();
    ASSERT_TRUE(d.GraphChanged());
    d.UpdateSettings();
    const qel::HistUserYScale& U = qel::HistUnit().UserY;
    EXPECT_TRUE(U.On);
    // 5 x 20 comes before 4 x 25 in the list for 100, and the first entry counts when no other is
    // picked.
    EXPECT_EQ(U.Intervals, 5);
    EXPECT_EQ(U.Step, 20);
    EXPECT_EQ(qel::HistUnit().NumPointers, 0);
    if (!qeltest::ScreenshotFolder().isEmpty()) {
        d.show();
        qeltest::SaveScreenshot(&d, QStringLiteral("hist-yrange-dialog"));
    }
    d.AutoRadioButton->click();
    d.UpdateSettings();
    EXPECT_FALSE(qel::HistUnit().UserY.On);
}

TEST(HistYRangeDialog, AutoAfterAnUnusableManualMaximumEnablesOKAgain)
{
    AutomaticAxis();
    TQELHistYRange d(nullptr, nullptr);
    d.SetLimits();
    d.AutoRadioButton->setChecked(true);
    d.UpdateYControls();
    d.Tag = 1;
    d.ManualRadioButton->click();
    QLineEdit* e = d.YmaxEdit;
    e->setText(QStringLiteral("97"));
    d.YmaxEditChange();
    ASSERT_FALSE(d.OKButton->isEnabled());
    d.AutoRadioButton->click();
    EXPECT_TRUE(d.OKButton->isEnabled());
    // The dialog is back in the mode it opened with, so it can be closed with OK but has nothing
    // new to apply.
    EXPECT_FALSE(d.ApplyButton->isEnabled());
    EXPECT_EQ(Items(d.TickComboBox), (QStringList { "4 x 20" }));
    // Manual again starts valid from the axis kept for it.
    d.ManualRadioButton->click();
    EXPECT_TRUE(d.OKButton->isEnabled());
}

namespace {

// The window's Graph button, its Y-Axis button: Step runs on the Y-axis dialog once it shows.
void InYAxisDialog(TQELHistPlot& window, const std::function<void(TQELHistYRange*)>& Step)
{
    // The calls are nested because the second dialog is opened from inside the first: the outer
    // step runs while the graph dialog is up and presses its Y-axis button. Step is captured by
    // reference, which holds as long as it runs before the outer call returns.
    EXPECT_TRUE(histtest::InModal<TQELHistGraph>(window.GraphButton,
        [&Step](TQELHistGraph* g) { EXPECT_TRUE(histtest::InModal<TQELHistYRange>(g->YAxisButton, Step)); }));
}

class HistYAxisFromWindow : public histtest::FourSetWindow { };

} // namespace

TEST_F(HistYAxisFromWindow, AnEmptiedOrTooSmallMaximumTakesTheAutomaticTopOnLeaving)
{
    window->show();
    // A widget has the focus only in the active window, and both the typing and the correction on
    // leaving the field depend on focus.
    QApplication::setActiveWindow(window.get());
    const qel::HistData& D = qel::HistUnit().D;
    const int automatic = D.AutoYIntervals * D.AutoYStep;
    ASSERT_GT(automatic, 0);
    const struct {
        const char* what;
        QString typed;
    } rows[] = { { "emptied", QString() }, { "below the automatic top", QStringLiteral("1") } };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // A failed ASSERT in here leaves only this lambda, so the loop still goes on to the next
        // row.
        InYAxisDialog(*window, [&](TQELHistYRange* y) {
            QTest::mouseClick(y->ManualRadioButton, Qt::LeftButton);
            QLineEdit* e = y->YmaxEdit;
            ASSERT_TRUE(e->isEnabled());
            // A usable top of its own first, so that the previous value is not the automatic one.
            const int top = y->YmaxEdit->MaxValue();
            ASSERT_GT(top, automatic);
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, QString::number(top));
            ASSERT_TRUE(y->OKButton->isEnabled());
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Backspace);
            if (!r.typed.isEmpty())
                QTest::keyClicks(e, r.typed);
            // During typing an unusable maximum is refused but not replaced; the replacement waits
            // until Tab moves the focus away.
            EXPECT_FALSE(y->OKButton->isEnabled());
            QTest::keyClick(e, Qt::Key_Tab);
            EXPECT_FALSE(e->hasFocus());
            EXPECT_EQ(e->text(), QString::number(automatic));
            EXPECT_TRUE(y->OKButton->isEnabled()) << "only Cancel is left";
            EXPECT_GT(y->TickComboBox->count(), 0);
        });
    }
}

TEST_F(HistYAxisFromWindow, ASteppedMaximumListsItsTicksAtOnce)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    const qel::HistData& D = qel::HistUnit().D;
    // The first set's 30 values: at most 4 in a bin, the count axis 4 x 1 (hand count).
    ASSERT_EQ(D.AutoYIntervals * D.AutoYStep, 4);
    InYAxisDialog(*window, [&](TQELHistYRange* y) {
        QTest::mouseClick(y->ManualRadioButton, Qt::LeftButton);
        QLineEdit* e = y->YmaxEdit;
        ASSERT_GE(y->YmaxEdit->MaxValue(), 6);
        e->setFocus();
        const struct {
            Qt::Key key;
            const char* text;
            QStringList items;
        } steps[] = { { Qt::Key_Up, "5", { "5 x 1" } }, { Qt::Key_Up, "6", { "6 x 1" } },
            { Qt::Key_Down, "5", { "5 x 1" } } };
        // The maximum moves by one with each key, from 4 to 5 to 6 and back to 5, and the list has
        // to follow while the field keeps the focus.
        for (const auto& s : steps) {
            SCOPED_TRACE(s.text);
            QTest::keyClick(e, s.key);
            EXPECT_EQ(e->text(), QLatin1String(s.text));
            EXPECT_EQ(Items(y->TickComboBox), s.items);
            EXPECT_TRUE(y->OKButton->isEnabled());
            EXPECT_TRUE(y->ApplyButton->isEnabled());
        }
    });
}

TEST_F(HistYAxisFromWindow, TheDialogCentresOverTheGraphDialogWithinTheScreen)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(histtest::InModal<TQELHistGraph>(window->GraphButton, [](TQELHistGraph* g) {
        const QRect s = g->screen()->geometry();
        // Only the top and the bottom keep this margin; at the left and right the dialog may touch
        // the screen edge. A button 30 high gives 36.
        const int m = g->ApplyButton->height() * 6 / 5;
        const QSize size(330, 200);
        const int gw = g->frameGeometry().width(), gh = g->frameGeometry().height();
        const int midX = s.x() + (s.width() - gw) / 2, midY = s.y() + (s.height() - gh) / 2;
        // Take a screen of 800 x 600 at 0,0, a graph dialog of 400 x 300 and a margin of 36. In
        // the middle, 200,150 leads to 200 + 35 and 150 + 50, so 235,200. Off the left, centring
        // gives -365, held at 0; off the right 835, held at 470; above -250, held at 36; below
        // 650, held at 364. QRect::right() and bottom() are the last pixel inside, hence the + 1.
        const struct {
            const char* where;
            QPoint graph, expected;
        } rows[] = {
            { "in the middle", { midX, midY },
                { midX + (gw - size.width()) / 2, midY + (gh - size.height()) / 2 } },
            { "beyond the left edge", { s.x() - gw, midY }, { s.x(), midY + (gh - size.height()) / 2 } },
            { "beyond the right edge", { s.right() + 1, midY },
                { s.x() + s.width() - size.width(), midY + (gh - size.height()) / 2 } },
            { "above the top", { midX, s.y() - gh }, { midX + (gw - size.width()) / 2, s.y() + m } },
            { "below the foot", { midX, s.bottom() + 1 },
                { midX + (gw - size.width()) / 2, s.y() + s.height() - m - size.height() } },
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.where);
            g->move(r.graph);
            // The expected positions follow from this move, so going on makes no sense if the
            // window ended up elsewhere.
            ASSERT_EQ(g->frameGeometry().topLeft(), r.graph);
            EXPECT_TRUE(histtest::InModal<TQELHistYRange>(g->YAxisButton, [&](TQELHistYRange* y) {
                EXPECT_EQ(y->size(), size);
                EXPECT_EQ(y->frameGeometry().topLeft(), r.expected);
            }));
        }
    }));
}
