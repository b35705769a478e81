/*
 * Opens the regression window's modal dialogs by simulated clicks and checks what each one shows
 * first: which control has the focus, how far the options are scrolled, what the title edit holds.
 * Each check registers a WhenModal callback before the click that opens the dialog. The callback
 * copies what it finds into locals of the test and rejects the dialog, and the expectations run
 * once the click has returned.
 */
#include "RegressionWindowFixture.h"

#include "regression/gui/QELOverrideRTempForm.h"
#include "regression/gui/QELRegDesignForm.h"
#include "regression/gui/QELRegKSForm.h"

#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "shell/WhenModal.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <tuple>

using namespace regtest;

namespace {

class RegWindowPagesTest : public RegressionWindowFixture {
protected:
    using Control = QWidget* (*)(TQELRegDesign&);
    // The plot options dialog as the Designer button (Item null) or the plot menu's Item opens
    // it: whether the control Focus has the focus, and the top of Group in the options' view
    // (-1 when the options are scrolled to their end or there is no Group).
    struct Page {
        // Both start false, so a dialog that never opens is told apart from one that opens with
        // the wrong focus.
        bool shown = false, focused = false;
        int groupTop = -1, margin = 0;
    };
    // Group and Focus are functions of the dialog rather than widgets, because the caller has no
    // dialog to take the controls from until the click opens it.
    Page OpenAt(QAction* Item, Control Group, Control Focus)
    {
        Page page;
        qeltest::WhenModal<TQELRegDesign>([&page, Group, Focus](TQELRegDesign* d) {
            // Once the dialog has run what it queued when it showed.
            QTimer::singleShot(0, d, [&page, Group, Focus, d] {
                page.shown = true;
                page.focused = d->focusWidget() == Focus(*d);
                QScrollBar* bar = d->GraphScrollBox->verticalScrollBar();
                // Half the gap between the first two groups. With the X group at 10 and 100 high
                // and the Y group at 122, this is (122 - 10 - 100) / 2 = 6.
                page.margin
                    = (d->YAxisGroupBox->y() - d->XAxisGroupBox->y() - d->XAxisGroupBox->height()) / 2;
                // Once the scroll bar is at its maximum, a group near the bottom cannot be brought
                // up to the top, so its position proves nothing and groupTop stays -1.
                if (Group && bar->value() < bar->maximum())
                    page.groupTop = Group(*d)->mapTo(d->GraphScrollBox->viewport(), QPoint(0, 0)).y();
                // Rejecting comes last, while everything read above is still on show, and it lets
                // the click that opened the dialog return.
                d->reject();
            });
        });
        if (!Item) {
            QTest::mouseClick(window->DesignButton, Qt::LeftButton);
            return page;
        }
        // popup returns at once, where exec would wait for a choice, so the lines below can click
        // the item at its place in the open menu.
        window->RPopupMenu->popup(window->RegImage->mapToGlobal(QPoint(200, 150)));
        EXPECT_TRUE(Item->isEnabled()) << Item->text().toStdString();
        QTest::mouseClick(
            window->RPopupMenu, Qt::LeftButton, {}, window->RPopupMenu->actionGeometry(Item).center());
        return page;
    }
};

} // namespace

TEST_F(RegWindowPagesTest, ThePlotMenuOpensTheOptionsAtItsGroupWithItsControlFocused)
{
    // The file shows two lines with a manual X range (the automatic one).
    Open([](qel::RegressionWindowState& f) {
        f.RegShowLine(2) = true;
        f.RegNumLines() = 2;
        f.RegXManual() = true;
        AxisStore[1] = PlotAxes[0];
    });
    struct Row {
        const char* name;
        QAction* item;
        Control group, focus;
    };
    using D = TQELRegDesign&;
    const Row rows[] = {
        // The X-axis group's controls keep the options at their start.
        { "Designer", nullptr, nullptr, [](D d) -> QWidget* { return d.XManualRadioButton; } },
        { "X range", window->RPM_XRange, nullptr, [](D d) -> QWidget* { return d.XManualRadioButton; } },
        { "Y range", window->RPM_YRange, [](D d) -> QWidget* { return d.YAxisGroupBox; },
            [](D d) -> QWidget* { return d.YAutoRadioButton; } },
        { "label text", window->RPM_Label, [](D d) -> QWidget* { return d.TitleGroupBox; },
            [](D d) -> QWidget* { return d.LabelEdit; } },
        { "character IDs", window->RPM_CharIDStyle, [](D d) -> QWidget* { return d.CharIDGroupBox; },
            [](D d) -> QWidget* { return d.NumIDRadioButton; } },
        { "ID positions", window->RPM_IDPos, [](D d) -> QWidget* { return d.IDPosGroupBox; },
            [](D d) -> QWidget* { return d.IDNoSpinEdit; } },
        { "ID table", window->RPM_TableOnOff, [](D d) -> QWidget* { return d.IDPosGroupBox; },
            [](D d) -> QWidget* { return d.TableCheckBox; } },
        { "minor ticks", window->RPM_MTicks, [](D d) -> QWidget* { return d.TickLabel; },
            [](D d) -> QWidget* { return d.XTickCheckBox; } },
        { "data size", window->RPM_DataSize, [](D d) -> QWidget* { return d.DataGroupBox; },
            [](D d) -> QWidget* { return d.DataSizeSpinEdit; } },
        { "graph ID style", window->RPM_GraphIDStyle, nullptr,
            [](D d) -> QWidget* { return d.CharIDRadioButton; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Page page = OpenAt(row.item, row.group, row.focus);
        ASSERT_TRUE(page.shown);
        EXPECT_TRUE(page.focused);
        if (page.groupTop >= 0) {
            EXPECT_EQ(page.groupTop, page.margin);
        }
    }
}

TEST_F(RegWindowPagesTest, TheResidualPlotsOptionsShowTheTemplatesTitleInADisabledEdit)
{
    Open();
    QTest::mouseClick(window->ResidRadioButton, Qt::LeftButton);
    ASSERT_EQ(qel::RegWindow().RegGraphKind, 3);
    for (const auto& [name, button, title] :
        { std::tuple { "raw residuals", window->RawRadioButton, &TGraphTemplate::ResTitle },
            std::tuple { "Q-Q plot", window->QQRadioButton, &TGraphTemplate::ResQQTitle } }) {
        SCOPED_TRACE(name);
        // Choosing the Q-Q plot brings up a dialog of its own, which needs its own callback before
        // the click. The raw row has no click and takes the plot that the residual button opened.
        if (button == window->QQRadioButton) {
            qeltest::WhenModal<TQELRegKS>([](TQELRegKS* ks) { ks->reject(); });
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // The flags start at the opposite of what is expected, so the checks below fail if the
        // options never open.
        bool enabled = true, titleBoxEnabled = false;
        QString text;
        qeltest::WhenModal<TQELRegDesign>([&](TQELRegDesign* d) {
            enabled = d->TitleEdit->isEnabled();
            titleBoxEnabled = d->TitleCheckBox->isEnabled();
            text = d->TitleEdit->text();
            d->reject();
        });
        QTest::mouseClick(window->DesignButton, Qt::LeftButton);
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(titleBoxEnabled);
        EXPECT_EQ(text, WorkingTemplate.*title);
    }
}

TEST_F(RegWindowPagesTest, TheTemplateOverrideOpensAtItsBackgroundColourButton)
{
    Open();
    QTest::mouseClick(window->OverrideCheckBox, Qt::LeftButton);
    bool shown = false;
    QWidget* focus = nullptr;
    QWidget* background = nullptr;
    qeltest::WhenModal<TQELOverrideRTemp>([&](TQELOverrideRTemp* d) {
        shown = true;
        focus = d->focusWidget();
        background = d->BGColorButton;
        d->reject();
    });
    QTest::mouseClick(window->AdjustButton, Qt::LeftButton);
    // Without this check a dialog that never opened would pass, since both pointers would still be
    // null and compare equal. They are only compared, not followed, after the dialog has closed.
    ASSERT_TRUE(shown);
    EXPECT_EQ(focus, background);
}
