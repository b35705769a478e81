// The diagnostics window of the estimate-all dialog: the wheel over any part of it scrolls the text.
#include "analysis/gui/QELAutoDiagnosticsForm.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Sends wheel events straight to each part of the shown diagnostics window and checks through the
// text's scroll bar that one notch, an angle delta of 120, moves the text by three line heights.
void TurnWheel(QWidget* over, int dy)
{
    const QPointF at(3, 3);
    QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &e);
}

TEST(AutoDiagnosticsWindow, TheWheelOverAnyPartScrollsThreeLines)
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("Line %1 of the diagnostics").arg(i);
    const qel::AutoDiagnosticsLook look = qel::DefaultAutoDiagnosticsLook();
    TQELAutoDiagnostics w(lines, look);
    w.show();
    // The pending show and layout events must run first, or the scroll bar may not have its range
    // yet.
    QApplication::processEvents();
    QScrollBar* bar = w.DetailsRichEdit->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QFont font(look.TextFont);
    font.setPointSize(look.TextSize);
    const int step = 3 * QFontMetrics(font).height();
    // Leaves room for the move from step to 2 * step; otherwise the bar would stop at its maximum
    // and hide a wrong distance.
    ASSERT_LT(2 * step, bar->maximum());
    struct Row {
        const char* name;
        QWidget* over;
    };
    const Row rows[] = { { "text", w.DetailsRichEdit->viewport() }, { "close button", w.CloseButton },
        { "help button", w.HelpButton }, { "button panel", w.DetailsPanel }, { "scroll bar", bar } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        bar->setValue(step);
        TurnWheel(r.over, -120);
        EXPECT_EQ(bar->value(), 2 * step);
        TurnWheel(r.over, 120);
        // Two notches up lead from 2 * step back to 0.
        TurnWheel(r.over, 120);
        EXPECT_EQ(bar->value(), 0);
    }
}

} // namespace
