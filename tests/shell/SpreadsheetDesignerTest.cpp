#include "MainWindowTest.h"
#include "WhenModal.h"

#include "editing/gui/QELDataGridDesignForm.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/gui/FontChooserDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QTest>
#include <QToolButton>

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
                if (entered.pixel(x, y) != before.pixel(x, y))
                    ASSERT_TRUE(cell.adjusted(-2, -2, 2, 2).contains(x, y)) << x << "," << y;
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

} // namespace
