#include "MainWindowTest.h"
#include "ScreenResize.h"
#include "WhenModal.h"

#include "editing/gui/QELDataGridDesignForm.h"
#include "grid/gui/QELDataGridView.h"
#include "numeric/gui/QELFullColorDialogForm.h"
#include "platform/gui/FontChooserDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The designer opened from its tool button over a data window whose header is long.
struct SpreadsheetDesignerTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        savedDesign = GridDesign;
        qel::SetSchemeDefaults(GridDesign);
        OpenMainWindow();
        main->NewDataFileClick();
        ASSERT_NE(QELData, nullptr);
        main->resize(700, 560);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        GridDesign = savedDesign;
    }
    QLabel* Header() const { return QELData->findChild<QLabel*>(QStringLiteral("HeaderLabel")); }
    // Opens the designer with its tool button and runs `act` in it before OK is clicked.
    void RunDesigner(const std::function<void(TQELDataGridDesign*)>& act)
    {
        bool shown = false;
        qeltest::WhenModal<TQELDataGridDesign>([&](TQELDataGridDesign* d) {
            shown = true;
            act(d);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QToolButton* b = main->SpeedButton(QStringLiteral("SSDataDesignerSB"));
        ASSERT_NE(b, nullptr);
        b->setEnabled(true);
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(shown);
    }
    qel::GridDesignScheme savedDesign;
    // The header font dialog answered with the family and size, then OK.
    static void ChooseHeaderFont(TQELDataGridDesign* d, const QString& family, int size)
    {
        bool shown = false;
        qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* f) {
            shown = true;
            QFont font(family);
            font.setPointSize(size);
            f->SetCurrentFont(font);
            QTest::mouseClick(f->OKButton(), Qt::LeftButton);
        });
        QTest::mouseClick(d->HeaderFontButton, Qt::LeftButton);
        EXPECT_TRUE(shown);
    }
};

// The text a label of this width shows: whole when it fits, else cut with "..." to 98 % of it.
void ExpectFitted(const QLabel* label, const QString& whole)
{
    const QFontMetrics fm(label->font());
    const int limit = label->width() * 98 / 100;
    const QString shown = label->text();
    if (fm.horizontalAdvance(whole) < limit) {
        EXPECT_EQ(shown, whole);
        return;
    }
    ASSERT_TRUE(shown.endsWith(QLatin1String("..."))) << shown.toStdString();
    EXPECT_TRUE(whole.startsWith(shown.chopped(3))) << shown.toStdString();
    EXPECT_LE(fm.horizontalAdvance(shown), limit);
    // One character more would not fit.
    const QString longer = whole.left(shown.size() - 3 + 1) + QStringLiteral("...");
    EXPECT_GT(fm.horizontalAdvance(longer), limit);
}

// After OK the data window's header is fitted to the new header font.
TEST_F(SpreadsheetDesignerTest, HeaderIsFittedAgainToTheNewFont)
{
    const QString header = QStringLiteral("Thyroid stimulating hormone precision study, second analyser, "
                                          "lot 4711, all runs");
    QELData->QELDataGrid()->DataHeader = header;
    QELData->UpdateHeader();
    const int width = Header()->width();
    for (int size : { 16, 8 }) {
        SCOPED_TRACE(size);
        RunDesigner(
            [&](TQELDataGridDesign* d) { ChooseHeaderFont(d, QStringLiteral("Liberation Sans"), size); });
        EXPECT_EQ(Header()->font().pointSize(), size);
        EXPECT_EQ(Header()->width(), width);
        ExpectFitted(Header(), QStringLiteral(" ") + header);
    }
}

// The preview's caption takes the panel's width and is fitted to it, also when the designer is
// made narrower than the caption in a large header font.
TEST_F(SpreadsheetDesignerTest, PreviewCaptionIsFittedToItsPanel)
{
    const QString caption = QStringLiteral(" Descriptive file header");
    RunDesigner([&](TQELDataGridDesign* d) {
        ExpectFitted(d->HeaderPrevLabel, caption);
        ChooseHeaderFont(d, QStringLiteral("Liberation Sans"), 16);
        d->resize(320, d->height());
        QApplication::processEvents();
        EXPECT_EQ(d->HeaderPrevLabel->width(), d->HeaderPrevPanel->contentsRect().width());
        EXPECT_TRUE(d->HeaderPrevLabel->text().endsWith(QLatin1String("...")));
        ExpectFitted(d->HeaderPrevLabel, caption);
        ChooseHeaderFont(d, QStringLiteral("Liberation Sans"), 8);
        ExpectFitted(d->HeaderPrevLabel, caption);
    });
}

// While the index style list has the focus the preview's current cell shows its focus frame.
TEST_F(SpreadsheetDesignerTest, StyleListShowsThePreviewFocusFrame)
{
    RunDesigner([&](TQELDataGridDesign* d) {
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        const QImage before = d->PreviewView->grab().toImage();
        QTest::keyClick(d, Qt::Key_N, Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), d->NSFontStyleBox);
        const QImage entered = d->PreviewView->grab().toImage();
        QTest::keyClick(d->NSFontStyleBox, Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), d->NSFontStyleBox);
        const QImage left = d->PreviewView->grab().toImage();
        EXPECT_NE(entered, before);
        EXPECT_EQ(left, before);
        // The frame stands on cell (1, 1) only.
        const TQELDataGrid& g = *d->QELDataGridPrev;
        const QRect cell = QRect(g.ColWidths(0), g.RowHeights(0), g.ColWidths(1), g.RowHeights(1))
                               .translated(d->PreviewView->viewport()->pos());
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (entered.pixel(x, y) != before.pixel(x, y)) {
                    ASSERT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(x, y)) << x << "," << y;
                }
    });
}

// The sample values are written as plain number texts, without trailing zeros.
TEST_F(SpreadsheetDesignerTest, SampleValuesAreWrittenAsTheyAre)
{
    RunDesigner([&](TQELDataGridDesign* d) {
        const TQELDataGrid& p = *d->QELDataGridPrev;
        EXPECT_EQ(p.Cells(1, 1), QStringLiteral("9874.128"));
        EXPECT_EQ(p.Cells(3, 1), QStringLiteral("574.614"));
        EXPECT_EQ(p.Cells(4, 1), QStringLiteral("110.23"));
        EXPECT_EQ(p.Cells(4, 4), QStringLiteral("138.8"));
        for (int c = 1; c <= 4; ++c)
            for (int r = 1; r <= 15; ++r) {
                const QString t = p.Cells(c, r);
                const qsizetype point = t.indexOf(QLatin1Char('.'));
                if (point >= 0) {
                    EXPECT_LE(t.size() - point - 1, 3) << t.toStdString();
                    EXPECT_FALSE(t.endsWith(QLatin1Char('0'))) << t.toStdString();
                }
            }
    });
}

// The distance of a window's centre from the centre of the screen's work area.
int OffCentre(const QWidget* w, const QRect& area)
{
    return (w->frameGeometry().center() - area.center()).manhattanLength();
}

// The designer stands in the middle of the screen when it opens and again after a font dialog
// has moved it aside.
TEST_F(SpreadsheetDesignerTest, DesignerIsCentredOnTheScreen)
{
    qeltest::ScreenResize screen;
    const QRect area(0, 0, 1600, 1200);
    screen.To(area);
    main->move(0, 0);
    RunDesigner([&](TQELDataGridDesign* d) {
        EXPECT_LE(OffCentre(d, area), 2);
        QPoint during;
        qeltest::WhenModal<qel::FontChooserDialog>([&](qel::FontChooserDialog* f) {
            during = d->frameGeometry().center();
            QTest::mouseClick(f->CancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(d->HeaderFontButton, Qt::LeftButton);
        // Moved aside for the font dialog, and back afterwards.
        EXPECT_GT((during - area.center()).manhattanLength(), 2);
        EXPECT_LE(OffCentre(d, area), 2);
    });
}

// The colour chooser stands right of the preview, which stays in view while colours are tried.
TEST_F(SpreadsheetDesignerTest, ColourChooserStandsBesideThePreview)
{
    qeltest::ScreenResize screen;
    const QRect area(0, 0, 1600, 1200);
    screen.To(area);
    RunDesigner([&](TQELDataGridDesign* d) {
        QRect chooser;
        qeltest::WhenModal<TQELFullColorDialog>([&](TQELFullColorDialog* c) {
            chooser = c->frameGeometry();
            QTest::mouseClick(c->CancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(d->NSColorButton, Qt::LeftButton);
        const QRect preview(d->PreviewGroup->mapToGlobal(QPoint(0, 0)), d->PreviewGroup->size());
        const QPoint corner = d->mapToGlobal(
            QPoint(d->PreviewGroup->geometry().right() + d->PreviewGroup->y(), d->PreviewGroup->y()));
        EXPECT_EQ(chooser.topLeft(), corner);
        EXPECT_FALSE(chooser.intersects(preview));
        EXPECT_LE(OffCentre(d, area), 2);
    });
}

// The wheel over the preview scrolls it by two lines and leaves its current cell.
TEST_F(SpreadsheetDesignerTest, WheelOverThePreviewScrollsTwoLines)
{
    RunDesigner([&](TQELDataGridDesign* d) {
        QWidget* viewport = d->PreviewView->viewport();
        const TQELDataGrid& g = *d->QELDataGridPrev;
        const int top = g.TopRow();
        QWheelEvent wheel(QPointF(20, 40), viewport->mapToGlobal(QPointF(20, 40)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_EQ(d->QELDataGridPrev->TopRow(), top + 2);
        EXPECT_EQ(d->QELDataGridPrev->Current.X, 1);
        EXPECT_EQ(d->QELDataGridPrev->Current.Y, 1);
    });
}

} // namespace
