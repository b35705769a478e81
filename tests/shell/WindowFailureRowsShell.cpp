#include "OpenButtonPick.h"
#include "WindowFailureGuard.h"
#include "WindowFailureRowParts.h"
#include "WhenModal.h"

#include "common/FailureThroughQt.h"
#include "common/TestSupport.h"
#include "editing/gui/QELDataGridDesignForm.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELHomogeneityForm.h"
#include "datafiles/gui/QELViewDataForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/FailurePoints.h"
#include "platform/gui/ContextHelp.h"
#include "shell/ShellState.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace qeltest {

using failurerows::FocusedGrid;
using failurerows::TypeEntry;

std::vector<FailureGuardRow> ShellFailureRows()
{
    return {
        // The net under every event: a Help button has no guard of its own; the help page that
        // cannot be shown is reported over the window it was asked for in.
        { "net_under_an_unguarded_help_button",
            [](WindowFailureGuardTest& t) {
                ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
                WhenModal<TQELHomogeneity>([&t](TQELHomogeneity* w) {
                    qel::FailNextAt(QStringLiteral("help topic"));
                    {
                        const FailureThroughQt failing;
                        Click(w->HelpButton());
                    }
                    t.ExpectGuarded(w->windowTitle(), w, [w] { Click(w->HelpButton()); });
                    qel::CloseHelpWindow();
                    Click(w->CloseButton());
                });
                Click(t.main->SpeedButton(QStringLiteral("SSHomogeneitySB")));
            } },
        // The sorted listing's Reverse.
        { "reverse_data",
            [](WindowFailureGuardTest& t) {
                ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
                WhenModal<TQELViewData>([&t](TQELViewData* w) {
                    qel::FailNextAt(QStringLiteral("reverse data"));
                    Click(w->ReverseButton());
                    t.ExpectGuarded(QStringLiteral("Reverse"), w, [w] { Click(w->ReverseButton()); });
                    Click(w->ExitButton());
                });
                Click(t.main->SpeedButton(QStringLiteral("SSDataListSB")));
            } },
        // The sorted listing's Reverse whose first progress step fails: the button panel it made
        // busy is given back.
        { "reverse_data_progress_step",
            [](WindowFailureGuardTest& t) {
                t.main->show(); // the progress panel shows only over a shown window
                ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
                WhenModal<TQELViewData>([&t](TQELViewData* w) {
                    qel::FailNextAt(QStringLiteral("progress step"));
                    Click(w->ReverseButton());
                    t.ExpectGuarded(QStringLiteral("Reverse"), w, [w] {
                        EXPECT_TRUE(w->ExitButton()->isEnabled()) << "the button panel was left disabled";
                        Click(w->ReverseButton());
                    });
                    Click(w->ExitButton());
                    if (w->isVisible())
                        w->reject(); // only where the row has failed: the panel's buttons are dead
                });
                Click(t.main->SpeedButton(QStringLiteral("SSDataListSB")));
            } },
        // The sorted listing drawn again in the design its designer returned: no guard of its own;
        // the net reports it and gives back the button panel the redraw had listed busy.
        { "listing_design",
            [](WindowFailureGuardTest& t) {
                ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
                int designs = 0;
                TQELViewData::OpenDesigner = [&designs](TQELViewData*, qel::DVDesignScheme& s) {
                    ++designs;
                    s.DVTextSize += 2;
                    return true;
                };
                WhenModal<TQELViewData>([&t, &designs](TQELViewData* w) {
                    qel::FailNextAt(QStringLiteral("listing design"));
                    {
                        const FailureThroughQt failing;
                        Click(w->DesignButton());
                    }
                    EXPECT_EQ(designs, 1);
                    t.ExpectGuarded(w->windowTitle(), w, [w, &designs] {
                        Click(w->DesignButton());
                        EXPECT_EQ(designs, 2) << "the Design button was left disabled";
                    });
                    Click(w->ExitButton());
                });
                Click(t.main->SpeedButton(QStringLiteral("SSDataListSB")));
                TQELViewData::OpenDesigner = nullptr;
            } },
        // The spreadsheet designer's index style, chosen with a key, while the preview's view
        // cannot be made again: the dialog goes on without a preview, the next choice shows one,
        // and the dialog closes (the old view is not left behind deleted, to be deleted again).
        { "spreadsheet_designer_preview",
            [](WindowFailureGuardTest& t) {
                ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
                bool shown = false;
                WhenModal<TQELDataGridDesign>([&t, &shown](TQELDataGridDesign* w) {
                    shown = true;
                    QComboBox* box = w->NSFontStyleBox;
                    ASSERT_NE(box, nullptr);
                    ASSERT_NE(w->findChild<QWidget*>(QStringLiteral("QELDataGridPrev")), nullptr);
                    const int first = box->currentIndex();
                    const int key = first + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up;
                    qel::FailNextAt(QStringLiteral("grid view"));
                    {
                        const FailureThroughQt failing;
                        QTest::keyClick(box, Qt::Key(key));
                    }
                    ASSERT_NE(box->currentIndex(), first) << "the key did not choose another style";
                    t.ExpectGuarded(w->windowTitle(), w, [w, box, key] {
                        QTest::keyClick(box, Qt::Key(key == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down));
                        EXPECT_NE(w->findChild<QWidget*>(QStringLiteral("QELDataGridPrev")), nullptr)
                            << "the next choice shows no preview";
                    });
                    QTest::keyClick(w, Qt::Key_Escape);
                });
                Click(t.main->SpeedButton(QStringLiteral("SSDataDesignerSB")));
                EXPECT_TRUE(shown) << "the spreadsheet designer did not show";
            } },
        // The data window's header line, shown when a file opens.
        { "data_header",
            [](WindowFailureGuardTest& t) {
                const QString first = ExampleCopy(t.folder, "TSH_Precision.KXD");
                const QString second = ExampleCopy(t.folder, "Ferritin_Precision.KXS");
                t.main->show();
                qel::FailNextAt(QStringLiteral("data header"));
                OpenThroughTheOpenButton(*t.main, first);
                ASSERT_NE(QELData, nullptr);
                t.ExpectGuarded(QStringLiteral("Show the Data File Header"), QELData, [&t, second] {
                    OpenThroughTheOpenButton(*t.main, second);
                    ASSERT_NE(QELData, nullptr);
                    EXPECT_EQ(QELData->QELDataGrid()->FileName, second);
                });
            } },
        // The undo buttons after a value typed into a cell.
        { "undo_state",
            [](WindowFailureGuardTest& t) {
                ASSERT_NO_FATAL_FAILURE(t.OpenDataDocument());
                TQELDataGridView* v = FocusedGrid(t);
                const auto type = [v](int col, const char* text) { TypeEntry(v, col, text); };
                qel::FailNextAt(QStringLiteral("undo state"));
                type(1, "7");
                t.ExpectGuarded(QStringLiteral("Show the Undo State"), QELData, [&t, type] {
                    type(2, "8");
                    EXPECT_TRUE(t.main->SpeedButton(QStringLiteral("SSUndoSB"))->isEnabled());
                });
            } },
        // The status bar's read-out of the focused cell, after the focus moved with a key.
        { "focused_cell",
            [](WindowFailureGuardTest& t) {
                ASSERT_NO_FATAL_FAILURE(t.OpenDataDocument());
                TQELDataGridView* v = FocusedGrid(t);
                v->FocusCell(1, 1, true);
                QApplication::processEvents();
                ASSERT_TRUE(FocusCellDisplay);
                qel::FailNextAt(QStringLiteral("focused cell"));
                QTest::keyClick(v, Qt::Key_Right);
                ASSERT_EQ(QELData->QELDataGrid()->Col(), 2) << "the key did not move the focus";
                // The grid paints the new focus; the read-out that follows the painting fails.
                QApplication::processEvents();
                t.ExpectGuarded(QStringLiteral("Show the Focused Cell"), t.main.get(),
                    [v] { QTest::keyClick(v, Qt::Key_Down); });
            } },
    };
}

} // namespace qeltest
