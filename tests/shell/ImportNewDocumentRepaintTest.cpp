// An import whose zero values go to a new document after the question: the main window draws the
// new document, as after any other command, and not only once something else repaints it.
#include "MainWindowTest.h"

#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELDataForm.h"
#include "datafiles/gui/QELPasteCBForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "shell/ShellState.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class ImportNewDocumentRepaint : public qeltest::MainWindowTest<> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->resize(1024, 768);
        main->show();
        QApplication::setActiveWindow(main.get());
        while (!main->windowHandle() || !main->windowHandle()->isExposed())
            QApplication::processEvents();
    }
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
};

TEST_F(ImportNewDocumentRepaint, TheNewDocumentIsDrawn)
{
    ASSERT_NO_FATAL_FAILURE(OpenDataDocument());
    QApplication::processEvents();
    const TQELDataGrid* before = QELData->QELDataGrid();
    QApplication::clipboard()->setText(QStringLiteral("0\t2\r\n3\t4\r\n"));
    ImportOptionsDialog::SetRunner([](QDialog& d) {
        auto& p = dynamic_cast<TQELPasteCB&>(d);
        p.AddRadioButton->setChecked(true);
        p.done(QDialog::Accepted);
        return p.result();
    });
    messages.answer = QMessageBox::Yes;
    QToolButton* paste = main->SpeedButton(QStringLiteral("SSPasteCBSB"));
    ASSERT_NE(paste, nullptr);
    QTest::mouseClick(paste, Qt::LeftButton, {}, paste->rect().center());
    QApplication::processEvents();
    ASSERT_FALSE(messages.requests.isEmpty());
    EXPECT_TRUE(
        messages.requests.front().text.startsWith(QStringLiteral("The incoming data includes one or more zero")));
    ASSERT_TRUE(QELData && QELData->QELDataGrid() && QELData->GridView());
    ASSERT_NE(QELData->QELDataGrid(), before);
    EXPECT_EQ(QELData->QELDataGrid()->Cells(1, 1), QStringLiteral("0.00000000000000"));

    // The user's next look at the window: the grid and the menu bar draw when asked to.
    QWidget* viewport = QELData->GridView()->viewport();
    PaintCounter grid(viewport);
    PaintCounter window(main.get());
    viewport->update();
    main->update();
    for (int i = 0; i < 20 && (grid.count == 0 || window.count == 0); ++i)
        QApplication::processEvents();
    EXPECT_GT(grid.count, 0) << "the new document's grid is never drawn";
    EXPECT_GT(window.count, 0) << "the main window is never drawn";
}

} // namespace
