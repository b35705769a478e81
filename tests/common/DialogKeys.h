#pragma once

#include <QDialog>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace qeltest {

// Return and Enter pressed in each named control of a shown dialog (scrolled into view and
// focused first); each key that leaves the dialog open counts. Stops at the first that closes it.
inline int EntersKeepingDialogOpen(
    QDialog* dialog, QScrollArea* box, const std::vector<std::pair<const char*, QWidget*>>& controls)
{
    int kept = 0;
    for (const auto& [name, w] : controls) {
        SCOPED_TRACE(name);
        if (box)
            box->ensureWidgetVisible(w);
        w->setFocus();
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            QTest::keyClick(w, key);
            EXPECT_TRUE(dialog->isVisible());
            if (!dialog->isVisible())
                return kept;
            ++kept;
        }
    }
    return kept;
}

// Enter on a focused push button of a shown dialog (scrolled into view first) runs the button
// and leaves the dialog open.
inline void EnterOnButton(QDialog* dialog, QScrollArea* box, QWidget* button, Qt::Key key)
{
    if (box)
        box->ensureWidgetVisible(button);
    button->setFocus();
    QTest::keyClick(button, key);
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace qeltest
