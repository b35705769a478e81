/*
 * Checks the symbols card both as a picture, by reading its pixels, and as a frameless window, by
 * sending it key presses. The window's Tag carries its state from step to step: 0 when new or
 * dismissed, 1 once shown, 2 when closed from the keyboard.
 */
#include <gtest/gtest.h>

#include "numeric/gui/QELSymbolsForm.h"

#include <QDialog>
#include <QSet>
#include <QTest>

TEST(QELSymbols, PictureIsTheCardInThreeColours)
{
    const QImage card = TQELSymbols::SymbolsPicture();
    EXPECT_EQ(card.size(), QSize(620, 310));
    // The mask below drops the alpha byte, so the set compares plain red, green and blue values.
    QSet<QRgb> colours;
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x)
            colours.insert(card.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(colours, (QSet<QRgb> { 0x000000, 0xFFFFFF, 0xFFFF00 }));
    // Pale yellow background: yellow and white pixels alternate.
    EXPECT_NE(card.pixel(2, 300) & 0xFFFFFF, card.pixel(3, 300) & 0xFFFFFF);
    // The dividing line runs from top to bottom.
    int black = 0;
    for (int y = 0; y < card.height(); ++y)
        black += (card.pixel(336, y) & 0xFFFFFF) == 0;
    EXPECT_EQ(black, 310);
}

// Esc with any modifiers or Alt+C closes it with Tag 2; other keys do nothing; showing sets 1.
TEST(QELSymbols, TagFollowsShowingAndKeyboardClosing)
{
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool closes;
    };
    const Row rows[] = {
        { "Esc", Qt::Key_Escape, Qt::NoModifier, true },
        { "Shift+Esc", Qt::Key_Escape, Qt::ShiftModifier, true },
        { "Ctrl+Esc", Qt::Key_Escape, Qt::ControlModifier, true },
        { "Alt+Esc", Qt::Key_Escape, Qt::AltModifier, true },
        { "Alt+C", Qt::Key_C, Qt::AltModifier, true },
        { "C", Qt::Key_C, Qt::NoModifier, false },
        { "Enter", Qt::Key_Return, Qt::NoModifier, false },
    };
    QDialog owner;
    TQELSymbols* s = new TQELSymbols(&owner);
    EXPECT_EQ(s->Tag, 0);
    EXPECT_TRUE(s->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(s->size(), QSize(622, 312));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starting from 2 proves that the 1 read after show() comes from showing and is not left
        // over from an earlier row.
        s->Tag = 2;
        s->show();
        EXPECT_EQ(s->Tag, 1);
        QTest::keyClick(s, row.key, row.mods);
        EXPECT_EQ(s->Tag, row.closes ? 2 : 1);
        EXPECT_EQ(s->isVisible(), !row.closes);
        // After a key that does nothing the window is still open here, after Esc it is already
        // hidden; Dismiss must end at Tag 0 from both states.
        s->Dismiss();
        EXPECT_EQ(s->Tag, 0);
        EXPECT_FALSE(s->isVisible());
    }
}
