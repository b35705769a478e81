#pragma once

#include "grid/gui/QELDataGridView.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace qeltest {

// The cell is current and shown whole, and the text typed next into the main window opens the
// in-place editor over it.
inline void ExpectTypedIntoShownCell(
    QWidget* window, TQELDataGridView* view, int col, int row, const QString& text)
{
    const TQELDataGrid& g = view->Document();
    ASSERT_EQ(g.Col(), col);
    ASSERT_EQ(g.Row(), row);
    const QRect cell = view->CellRect(col, row);
    EXPECT_FALSE(cell.isEmpty());
    EXPECT_TRUE(view->viewport()->rect().contains(cell));
    QApplication::setActiveWindow(window);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : view;
    QTest::keyClicks(target, text);
    ASSERT_NE(view->QELEditor(), nullptr);
    EXPECT_TRUE(view->QELEditor()->isVisible());
    EXPECT_EQ(view->QELEditor()->text(), text);
    EXPECT_TRUE(view->viewport()->rect().contains(view->QELEditor()->geometry()));
    EXPECT_TRUE(cell.intersects(view->QELEditor()->geometry()));
}

} // namespace qeltest
