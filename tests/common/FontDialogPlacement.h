#pragma once

#include "platform/gui/FontChooserDialog.h"
#include "shell/WhenModal.h"

#include <QAbstractButton>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace qeltest {

// Where a template font button puts the font dialog: its frame against the screen's right edge,
// a caption-and-frame height (the opener's) below the top, or above the bottom for a title font
// that stands at the bottom. Clicks the button, cancels the font dialog and returns the frame,
// with the expected one in expected; nothing when no font dialog showed.
inline std::optional<QRect> FontDialogFrame(
    QWidget* opener, QAbstractButton* button, bool atBottom, QRect& expected)
{
    std::optional<QRect> frame;
    const bool ran = RunModal<qel::FontChooserDialog>(
        [button] { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); },
        [&](qel::FontChooserDialog* f) {
            frame = f->frameGeometry();
            const QRect area = f->screen()->availableGeometry();
            const int edge = opener->frameGeometry().height() - opener->height();
            expected = *frame;
            expected.moveRight(area.right());
            if (atBottom)
                expected.moveBottom(area.bottom() - edge);
            else
                expected.moveTop(area.top() + edge);
            f->reject();
        });
    if (!ran)
        return std::nullopt;
    return frame;
}

// The four font buttons of an override dialog (tick, axis, title, ID/labels), the title font's
// dialog at the bottom.
inline void ExpectFontDialogsOffTheEdge(QWidget* opener, QAbstractButton* tick, QAbstractButton* axis,
    QAbstractButton* title, QAbstractButton* label)
{
    ASSERT_GT(opener->frameGeometry().height(), opener->height()) << "the dialog has no frame to stand off";
    const struct {
        const char* name;
        QAbstractButton* button;
        bool atBottom;
    } rows[] = {
        { "tick labels", tick, false },
        { "axis labels", axis, false },
        { "title", title, true },
        { "ID/labels", label, false },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        QRect expected;
        const std::optional<QRect> frame = FontDialogFrame(opener, r.button, r.atBottom, expected);
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(*frame, expected);
    }
}

} // namespace qeltest
