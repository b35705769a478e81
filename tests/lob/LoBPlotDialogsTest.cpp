#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELLoBSumForm.h"
#include "lob/gui/QELOverrideLTempForm.h"

#include "graphdialogs/gui/PlotPicture.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/gui/FontChooserDialog.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/SummaryWindowHooks.h"
#include "shell/WhenModal.h"
#include "common/FontDialogPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace qel::lob;

namespace {

// A parametric result whose plot needs about -1.8 .. 3.4 on the X axis.
TLoBResults DesignDialogResults()
{
    TLoBResults R;
    R.LoBMethod = 2;
    R.LoBMean = 0;
    R.LoBSD0 = 0.5;
    R.LoBValue = 0.8225;
    R.LoBCI1 = 0.7;
    R.LoBCI2 = 0.95;
    R.LoDValue = 1.65;
    R.LoDSD = 0.5;
    R.LoDCI1 = 1.5;
    R.LoDCI2 = 1.8;
    R.LoBNumCI = 2;
    return R;
}

class LoBPlotDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = WorkingTemplate;
        SetDefaultGraphTemplate(WorkingTemplate);
        WorkingTemplate.DecSep = QStringLiteral("P");
        w = std::make_unique<TQELLoBOutput>(nullptr, DesignDialogResults(), TQELLoBOutput::Services {});
        w->show();
        QApplication::setActiveWindow(w.get());
        w->DisplayLoB();
        w->Tag = 1;
    }
    void TearDown() override
    {
        w.reset();
        WorkingTemplate = saved;
    }
    // The Designer button clicked; action runs on the dialog while it is modal and closes it.
    void RunDesigner(const std::function<void(TQELLoBDesign*)>& action)
    {
        const bool ran
            = qeltest::RunModal<TQELLoBDesign>([this] { QTest::mouseClick(w->DesignButton, Qt::LeftButton); },
                [&action](TQELLoBDesign* d) {
                    // The window manager activates the dialog as it shows.
                    QApplication::setActiveWindow(d);
                    action(d);
                    if (d->isVisible())
                        d->reject();
                });
        EXPECT_TRUE(ran);
        EXPECT_EQ(w->QELLoBDesign, nullptr);
    }
    // Override ticked and Adjust clicked; action runs on the override dialog while it is modal.
    void RunOverride(const std::function<void(TQELOverrideLTemp*)>& action)
    {
        if (!w->OverrideCheckBox->isChecked())
            Click(w->OverrideCheckBox);
        ASSERT_TRUE(w->AdjustButton->isEnabled());
        const bool ran = qeltest::RunModal<TQELOverrideLTemp>([this] { Click(w->AdjustButton); },
            [&action](TQELOverrideLTemp* d) {
                QApplication::setActiveWindow(d);
                action(d);
                if (d->isVisible())
                    d->reject();
            });
        EXPECT_TRUE(ran);
        EXPECT_EQ(w->QELOverrideLTemp, nullptr);
    }
    // The text of an edit replaced as the user types it, then the edit left with Tab.
    static void TypeInto(QLineEdit* e, const QString& text)
    {
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // A click near the left end, where a check or radio button has its box.
    static void Click(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
    }

    const qel::ScopedDecimalSeparator point { QLatin1Char('.') };
    TGraphTemplate saved;
    std::unique_ptr<TQELLoBOutput> w;
};

} // namespace

// A spin step of the manual X maximum or minimum re-validates the intervals as typing does, and OK
// draws the axis the stepped value gives.
TEST_F(LoBPlotDialogs, SteppedXRangeIsTheOneDrawn)
{
    const struct {
        const char* name;
        bool maximum, button;
        double from, to;
    } rows[] = {
        { "maximum by its up button", true, true, -2, 5 },
        { "maximum by the Up key", true, false, -2, 5 },
        { "minimum by its down button", false, true, -3, 4 },
        { "minimum by the Down key", false, false, -3, 4 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const TLoBPlotUnit& U = LoBPlotUnit();
        RunDesigner([&](TQELLoBDesign* d) {
            Click(d->XManualRadioButton);
            ASSERT_LE(d->XminEdit->MinValue(), -3);
            ASSERT_GE(d->XmaxEdit->MaxValue(), 5);
            TypeInto(d->XminEdit, QStringLiteral("-2"));
            TypeInto(d->XmaxEdit, QStringLiteral("4"));
            // -2 .. 4: six intervals of 1 or four of 1.5.
            EXPECT_EQ(d->XTickComboBox->currentText(), QStringLiteral("6 x 1"));
            TQELRealSpinEdit* e = r.maximum ? d->XmaxEdit : d->XminEdit;
            if (r.button) {
                TQELTimerSpeedButton* b = r.maximum ? e->Button()->UpButton() : e->Button()->DownButton();
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            } else {
                QTest::mouseClick(e, Qt::LeftButton);
                QTest::keyClick(e, r.maximum ? Qt::Key_Up : Qt::Key_Down);
            }
            EXPECT_EQ(e->text(), r.maximum ? QStringLiteral("5") : QStringLiteral("-3"));
            // A range of 7 divides only into seven intervals of 1.
            EXPECT_EQ(d->XTickComboBox->count(), 1);
            EXPECT_EQ(d->XTickComboBox->currentText(), QStringLiteral("7 x 1"));
            EXPECT_TRUE(d->OKButton->isEnabled());
            Click(d->OKButton);
        });
        EXPECT_TRUE(U.LoBXManual);
        EXPECT_DOUBLE_EQ(U.G.LoBXMin, r.from);
        EXPECT_DOUBLE_EQ(U.G.LoBXMax, r.to);
        EXPECT_EQ(U.G.LoBXAxis[2], 7);
        // Back to the automatic axis for the next row.
        RunDesigner([&](TQELLoBDesign* d) {
            Click(d->XAutoRadioButton);
            Click(d->OKButton);
        });
        EXPECT_FALSE(U.LoBXManual);
    }
}

// A spun label position is a change at once: Apply is enabled and moves the label.
TEST_F(LoBPlotDialogs, SpunLabelPositionEnablesApply)
{
    const struct {
        const char* name;
        bool x, button;
    } rows[] = {
        { "X by its up button", true, true },
        { "X by the Up key", true, false },
        { "Y by its down button", false, true },
        { "Y by the Down key", false, false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const TLoBPlotUnit& U = LoBPlotUnit();
        double spun = 0;
        RunDesigner([&](TQELLoBDesign* d) {
            TQELRealSpinEdit* e = r.x ? d->IDXPosEdit : d->IDYPosEdit;
            ASSERT_TRUE(e->isEnabled());
            const double before = e->GetValue();
            // A step changes the last shown decimal.
            const qsizetype point = e->text().indexOf(QLatin1Char('.'));
            const double step = point < 0 ? 1 : std::pow(10.0, -double(e->text().size() - point - 1));
            if (r.button) {
                TQELTimerSpeedButton* b = r.x ? e->Button()->UpButton() : e->Button()->DownButton();
                QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
            } else {
                QTest::mouseClick(e, Qt::LeftButton);
                QTest::keyClick(e, r.x ? Qt::Key_Up : Qt::Key_Down);
            }
            spun = e->GetValue();
            EXPECT_NEAR(spun, before + (r.x ? step : -step), 1e-12);
            EXPECT_TRUE(d->ApplyButton->isEnabled());
            Click(d->ApplyButton);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            EXPECT_DOUBLE_EQ((r.x ? U.LoBLabelX : U.LoBLabelY)[1], spun);
            Click(d->OKButton);
        });
        EXPECT_DOUBLE_EQ((r.x ? U.LoBLabelX : U.LoBLabelY)[1], spun);
    }
}

// A label whose drawing leaves no room to move it has equal limits: its position edit keeps
// showing that value whatever is typed or stepped.
TEST_F(LoBPlotDialogs, PositionWithEqualLimitsStaysPinned)
{
    TLoBPlotUnit& U = LoBPlotUnit();
    U.LoBLabelXMin[1] = U.LoBLabelXMax[1] = 0.5;
    RunDesigner([&](TQELLoBDesign* d) {
        TQELRealSpinEdit* e = d->IDXPosEdit;
        ASSERT_TRUE(e->isEnabled());
        EXPECT_EQ(e->text(), QStringLiteral("0.5"));
        TypeInto(e, QStringLiteral("1.25"));
        EXPECT_EQ(e->text(), QStringLiteral("0.5"));
        QTest::keyClick(e, Qt::Key_Up);
        EXPECT_EQ(e->text(), QStringLiteral("0.5"));
        Click(d->CancelButton);
    });
}

// A colour or font chosen in the override dialog takes the values still waiting for Apply with it:
// the plot is drawn with them and Apply is off; Cancel gives the template back as it was.
TEST_F(LoBPlotDialogs, OverrideColourAndFontCommitWhatWaitsForApply)
{
    enum class Way { Colour, FontOK, FontApply };
    const struct {
        const char* name;
        Way way;
    } rows[] = {
        { "graph colour", Way::Colour },
        { "tick font by OK", Way::FontOK },
        { "tick font by the font dialog's Apply", Way::FontApply },
    };
    const TLoBPlotUnit& U = LoBPlotUnit();
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const TGraphTemplate before = WorkingTemplate;
        ASSERT_EQ(before.LineWid, 4);
        ASSERT_NE(w->GraphPPI * 10 / 288, w->GraphPPI * 4 / 288);
        const QColor red(Qt::red);
        RunOverride([&](TQELOverrideLTemp* d) {
            TQELTimerSpeedButton* up = d->AxesWidthSpinEdit->Button()->UpButton();
            for (int i = 0; i < 6; ++i)
                QTest::mouseClick(up, Qt::LeftButton, {}, up->rect().center());
            ASSERT_EQ(d->AxesWidthSpinEdit->GetValue(), 10);
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            ASSERT_EQ(WorkingTemplate.LineWid, 4);
            bool chosen = false;
            if (r.way == Way::Colour) {
                chosen = qeltest::RunModal<QColorDialog>([&] { Click(d->GraphColorButton); },
                    [&](QColorDialog* c) {
                        c->setCurrentColor(red);
                        Click(c->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
                    });
                EXPECT_EQ(qel::ToQColor(WorkingTemplate.GraphColor), red);
            } else {
                chosen = qeltest::RunModal<qel::FontChooserDialog>([&] { Click(d->TickFontButton); },
                    [&](qel::FontChooserDialog* f) {
                        QFont font = f->CurrentFont();
                        font.setPointSize(before.TickSize == 16 ? 18 : 16);
                        f->SetCurrentFont(font);
                        if (r.way == Way::FontOK) {
                            Click(f->OKButton());
                            return;
                        }
                        Click(f->ApplyButton());
                        // Drawn at once with the waiting line width, the override dialog still open.
                        EXPECT_EQ(WorkingTemplate.LineWid, 10);
                        EXPECT_EQ(U.G.LoBRawLineWidth, w->GraphPPI * 10 / 288);
                        EXPECT_FALSE(d->ApplyButton->isEnabled());
                        Click(f->OKButton());
                    });
                EXPECT_EQ(WorkingTemplate.TickSize, before.TickSize == 16 ? 18 : 16);
            }
            EXPECT_TRUE(chosen);
            EXPECT_EQ(WorkingTemplate.LineWid, 10);
            EXPECT_EQ(U.G.LoBRawLineWidth, w->GraphPPI * 10 / 288);
            EXPECT_FALSE(d->ApplyButton->isEnabled());
            Click(d->CancelButton);
        });
        EXPECT_EQ(WorkingTemplate.LineWid, 4);
        EXPECT_EQ(WorkingTemplate.GraphColor, before.GraphColor);
        EXPECT_EQ(WorkingTemplate.TickSize, before.TickSize);
        EXPECT_EQ(U.G.LoBRawLineWidth, w->GraphPPI * 4 / 288);
    }
}

// An item of the plot's pop-up menu opens the design dialog at its group; the Designer button is
// then the window's active control, as after the button itself.
TEST_F(LoBPlotDialogs, PopupItemsOpenTheDesignerAndLeaveItActive)
{
    const struct {
        const char* name;
        Qt::Key key;
        std::function<QWidget*(TQELLoBDesign*)> focus;
    } rows[] = {
        { "Title Text", Qt::Key_T, [](TQELLoBDesign* d) { return d->TitleEdit; } },
        { "X-Axis Range", Qt::Key_X, [](TQELLoBDesign* d) { return d->XAutoRadioButton; } },
        { "X-Axis Label", Qt::Key_A, [](TQELLoBDesign* d) { return d->XLabelEdit; } },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        w->TempBox->setFocus();
        ASSERT_EQ(w->focusWidget(), w->TempBox);
        QWidget* focused = nullptr;
        const bool ran = qeltest::RunModal<TQELLoBDesign>(
            [&] {
                QTest::mouseClick(w->LoBImage, Qt::RightButton, {}, QPoint(30, 30));
                QWidget* menu = QApplication::activePopupWidget();
                ASSERT_EQ(menu, static_cast<QWidget*>(w->LoBPopupMenu));
                QTest::keyClick(menu, r.key);
            },
            [&](TQELLoBDesign* d) {
                QApplication::setActiveWindow(d);
                focused = d->focusWidget();
                EXPECT_EQ(focused, r.focus(d));
                Click(d->CancelButton);
            });
        EXPECT_TRUE(ran);
        EXPECT_EQ(w->focusWidget(), w->DesignButton);
    }
}

// The Adjust button stays the window's active control once the override dialog closes.
TEST_F(LoBPlotDialogs, AdjustStaysActiveAfterTheOverrideDialog)
{
    for (bool ok : { true, false }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        w->OKButton->setFocus();
        RunOverride([&](TQELOverrideLTemp* d) { Click(ok ? d->OKButton : d->CancelButton); });
        EXPECT_EQ(w->focusWidget(), w->AdjustButton);
    }
}

// The summary window shows the main window's progress while it is made: "Constructing summary"
// in steps of 4 up to 100, two steps, then the bar finished at 24 after 100 ms.
TEST_F(LoBPlotDialogs, SummaryShowsItsProgressWhileMade)
{
    QStringList log;
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    const qel::SummaryWindowHooks kept = hooks;
    hooks.SetupProgress = [&log](const QString& caption, int upper, int step) {
        log << QStringLiteral("setup %1 %2 %3").arg(caption).arg(upper).arg(step);
    };
    hooks.FinaliseProgress
        = [&log](int count, int delay) { log << QStringLiteral("finalise %1 %2").arg(count).arg(delay); };
    w->S.UpdateProgressBar = [&log] { log << QStringLiteral("step"); };
    QStringList made;
    const bool ran = qeltest::RunModal<TQELLoBSum>([&] { Click(w->SummaryButton); },
        [&](TQELLoBSum* sum) {
            made = log;
            Click(sum->CloseButton);
        });
    hooks = kept;
    EXPECT_TRUE(ran);
    EXPECT_EQ(made, QStringList({ "setup Constructing summary 100 4", "step", "step", "finalise 24 100" }));
}

// A wheel step over the summary text scrolls it by three text lines, within its range.
TEST_F(LoBPlotDialogs, SummaryWheelScrollsThreeLines)
{
    const bool ran = qeltest::RunModal<TQELLoBSum>([&] { Click(w->SummaryButton); },
        [&](TQELLoBSum* sum) {
            QTextEdit* edit = sum->ShownEdit();
            QScrollBar* bar = edit->verticalScrollBar();
            const int line = sum->LSumScreenLineHeight;
            ASSERT_GT(line, 0);
            ASSERT_GT(bar->maximum(), 6 * line);
            QWidget* area = edit->viewport();
            const auto wheel = [area](int delta) {
                QWheelEvent e(QPointF(20, 20), area->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(area, &e);
            };
            wheel(-120);
            EXPECT_EQ(bar->value(), 3 * line);
            wheel(-240);
            EXPECT_EQ(bar->value(), 9 * line > bar->maximum() ? bar->maximum() : 9 * line);
            wheel(3 * 120 * 100);
            EXPECT_EQ(bar->value(), 0);
            Click(sum->CloseButton);
        });
    EXPECT_TRUE(ran);
}

// The Alt keys scroll the summary whichever of its controls has the focus.
TEST_F(LoBPlotDialogs, SummaryAltKeysScrollFromEveryControl)
{
    const bool ran = qeltest::RunModal<TQELLoBSum>([&] { Click(w->SummaryButton); },
        [&](TQELLoBSum* sum) {
            QApplication::setActiveWindow(sum);
            QScrollBar* bar = sum->ShownEdit()->verticalScrollBar();
            const int line = sum->LSumScreenLineHeight;
            ASSERT_GT(bar->maximum(), 4 * line);
            const std::pair<const char*, QAbstractButton*> controls[]
                = { { "Printer", sum->PrnRadioButton }, { "Clipboard", sum->CBRadioButton },
                      { "Print", sum->PCButton }, { "Close", sum->CloseButton } };
            for (const auto& [name, control] : controls) {
                SCOPED_TRACE(name);
                control->setFocus();
                ASSERT_TRUE(control->hasFocus());
                QTest::keyClick(control, Qt::Key_Home, Qt::AltModifier);
                EXPECT_EQ(bar->value(), 0);
                QTest::keyClick(control, Qt::Key_Down, Qt::AltModifier);
                EXPECT_EQ(bar->value(), line);
                QTest::keyClick(control, Qt::Key_End, Qt::AltModifier);
                EXPECT_EQ(bar->value(), bar->maximum());
                QTest::keyClick(control, Qt::Key_Up, Qt::AltModifier);
                EXPECT_EQ(bar->value(), bar->maximum() - line);
                EXPECT_TRUE(control->hasFocus());
            }
            Click(sum->CloseButton);
        });
    EXPECT_TRUE(ran);
}

// The override's font dialog stands at the screen's right edge, the override dialog's caption and
// frame below the top, or above the bottom for the title font.
TEST_F(LoBPlotDialogs, OverrideFontDialogStandsACaptionOffTheScreenEdge)
{
    RunOverride([&](TQELOverrideLTemp* d) {
        qeltest::ExpectFontDialogsOffTheEdge(
            d, d->TickFontButton, d->AxisFontButton, d->TitleFontButton, d->LabelFontButton);
        Click(d->CancelButton);
    });
}
