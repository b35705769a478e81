/*
 * Takes one preview through showing, closing by key and the owner's activation, and follows its
 * Tag: 0 at rest, 1 while shown, 2 once a key has closed it. OwnerActivated brings it back to 0
 * from either state, hiding the window first if it is still up. The rows share one preview object,
 * so each starts from what the row before left behind.
 */
#include "platform/gui/QELDataTypePreviewForm.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(DataTypePreview, TagFollowsShowingAndClosing)
{
    QDialog owner;
    auto* edit = new QLineEdit(&owner);
    owner.show();
    TQELDataTypePreview preview(&owner);
    EXPECT_EQ(preview.Tag, 0);
    QImage label(120, 30, QImage::Format_RGB32);
    label.fill(Qt::white);

    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Row rows[] = { { "Esc", Qt::Key_Escape, {} }, { "Alt+Esc", Qt::Key_Escape, Qt::AltModifier },
        { "Alt+C", Qt::Key_C, Qt::AltModifier } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        preview.ShowPreview(label, edit);
        EXPECT_TRUE(preview.isVisible());
        EXPECT_EQ(preview.Tag, 1);
        EXPECT_EQ(preview.DTImage->size(), label.size());
        // The frame is added on both sides: a frame width of 1 gives 122 x 32 for the 120 x 30
        // image.
        EXPECT_EQ(preview.size(), label.size() + QSize(2 * preview.frameWidth(), 2 * preview.frameWidth()));
        EXPECT_EQ(preview.pos(), edit->mapToGlobal(QPoint(0, edit->height())));
        QTest::keyClick(&preview, row.key, row.modifiers);
        EXPECT_FALSE(preview.isVisible());
        EXPECT_EQ(preview.Tag, 2);
        preview.OwnerActivated();
        EXPECT_EQ(preview.Tag, 0) << "the owner only resets the tag";
    }

    preview.ShowPreview(label, edit);
    QTest::keyClick(&preview, Qt::Key_C);
    EXPECT_TRUE(preview.isVisible()) << "C alone does not close";
    preview.OwnerActivated();
    EXPECT_FALSE(preview.isVisible()) << "the owner hides a shown preview";
    EXPECT_EQ(preview.Tag, 0);
}
