/*
 * Labels the sets of a grid with their numbers and names, and lets the user pick one from such a
 * list, where an item's number is its set number.
 */
#include "editing/gui/SetPickers.h"

#include "editing/gui/EditingDialog.h"
#include "editing/gui/QELSRSelectForm.h"
#include "grid/QELDataGrids.h"
#include "numeric/MessagesAndDates.h"
#include "platform/gui/ContextHelp.h"

#include <QApplication>
#include <QFrame>
#include <QTableWidget>

namespace qel {

QStringList SetPickerItems(const TQELDataGrid& g, bool transposedSets, int count)
{
    QStringList items;
    for (int k = 1; k <= count; ++k)
        items.append(
            QString::number(k) + QStringLiteral(": ") + (transposedSets ? g.Cells(0, k) : g.Cells(k, 0)));
    return items;
}

int PickOneSet(QWidget* owner, const QStringList& items, int current, const QString& caption, int helpContext)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WaitMilliseconds(300);
    QApplication::processEvents();
    TQELSRInsert picker(owner);
    picker.setWindowTitle(caption);
    SetHelpContext(picker.SelectionGrid, helpContext);
    SetHelpContext(picker.TopPanel, helpContext);
    picker.SetItems(items);
    picker.PlaceButtonsWithoutHelp();
    // State and tag go together: the tag tells ItemClicked which item to unmark when another one
    // is clicked.
    picker.SetState(current, 1);
    picker.TopPanelTag = current;
    // Restored before the dialog runs, or the user would choose under the busy cursor.
    QApplication::restoreOverrideCursor();
    const bool ok = RunInnerDialog(picker) == QDialog::Accepted;
    return ok && picker.TopPanelTag > 0 && picker.TopPanelTag != current ? picker.TopPanelTag : 0;
}

} // namespace qel
