#include "MainWindowTest.h"
#include "RecordedErrors.h"
#include "WhenModal.h"

#include "datafiles/gui/QELDataForm.h"
#include "editing/gui/QELDataGridDesignForm.h"
#include "estimation/gui/QELEstOptionsForm.h"
#include "grid/QELDataGrids.h"
#include "grid/gui/QELDataGridView.h"
#include "grid/gui/QELNumEdit.h"
#include "platform/FormatSettings.h"
#include "platform/gui/ContextHelp.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The separator the program took at its start and the system's decimal point since.
struct Direction {
    const char* name;
    QChar old;
    const char* systemPoint;
    QChar now; // the separator the program takes from it
};

const Direction Directions[] = {
    { "point to comma", QLatin1Char('.'), ",", QLatin1Char(',') },
    { "comma to point", QLatin1Char(','), ".", QLatin1Char('.') },
    { "comma to a semicolon, taken as a point", QLatin1Char(','), ";", QLatin1Char('.') },
};

// The main window as the start-up leaves it: shown, checking the system settings whenever one of
// its windows is activated.
struct SeparatorChangeCellsTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        QuietEstimations();
        TQELMain* m = main.get();
        qel::InstallContextHelp(m, 2510, false);
        qel::SetActivationHandler([m] { m->CheckSystemSettings(); });
        main->show();
    }
    void TearDown() override
    {
        qel::SetActivationHandler({});
        qel::SetSystemDecimalPointOverride(QString());
        MainWindowTest::TearDown();
    }
    // The program in use with the separator of the row's start.
    void StartWith(const Direction& d)
    {
        qel::SetSystemDecimalPointOverride(QString(d.old));
        qel::SetDecimalSeparator(d.old);
        LocaleChars[1] = d.old;
    }
    // The user changes the regional settings and comes back to a window of the program.
    static void ChangeAndActivate(const Direction& d, QWidget* window)
    {
        qel::SetSystemDecimalPointOverride(QString::fromLatin1(d.systemPoint));
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(window, &activate);
    }
    static QString With(const char* text, QChar separator)
    {
        return QString::fromLatin1(text).replace(QLatin1Char('#'), separator);
    }
    QList<qel::MessageRequest> Errors() const { return qeltest::RecordedErrors(messages); }
};

} // namespace

// The cells of the open document take the new separator: only the first separator of a cell, and
// an entry still being typed is taken with the separator it was typed with.
TEST_F(SeparatorChangeCellsTest, TheOpenDocumentsCellsTakeTheNewSeparator)
{
    for (const Direction& d : Directions) {
        SCOPED_TRACE(d.name);
        StartWith(d);
        if (QELData)
            main->MenuItem(QStringLiteral("DataFile_Close"))->trigger();
        ASSERT_EQ(QELData, nullptr);
        messages.requests.clear();
        main->NewDataFileClick();
        ASSERT_NE(QELData, nullptr);
        TQELDataGrid& g = *QELData->QELDataGrid();
        g.SetCells(1, 1, With("2#5", d.old));
        g.SetCells(1, 2, With("1#2#3", d.old));
        g.SetCells(2, 1, QStringLiteral("7"));
        g.SetDataModified(false);
        g.FocusCell(3, 1, true);
        TQELDataGridView* view = QELData->GridView();
        view->setFocus();
        QTest::keyClicks(view, QStringLiteral("7"));
        ASSERT_TRUE(view->QELEditor() && view->QELEditor()->isVisible());
        QTest::keyClicks(view->QELEditor(), With("#5", d.old));

        ChangeAndActivate(d, main.get());
        EXPECT_EQ(LocaleChars[1], d.now);
        EXPECT_EQ(qel::DecimalSeparator(), d.now);
        EXPECT_EQ(g.Cells(1, 1), With("2#5", d.now));
        EXPECT_EQ(g.Cells(1, 2), With("1#2", d.now) + With("#3", d.old));
        EXPECT_EQ(g.Cells(2, 1), QStringLiteral("7"));
        EXPECT_EQ(g.Cells(3, 1), With("7#5", d.now));
        // The entry goes on with the new separator and is taken as it shows.
        if (view->QELEditor()->isVisible())
            QTest::keyClick(view->QELEditor(), Qt::Key_Return);
        EXPECT_EQ(g.Cells(3, 1), With("7#5", d.now));
        for (const qel::MessageRequest& m : messages.requests)
            ADD_FAILURE() << m.text.toStdString();
        messages.answer = QMessageBox::No;
    }
}

// A system separator of ';' counts as '.': with '.' in use nothing changes.
TEST_F(SeparatorChangeCellsTest, ASemicolonIsNoChangeFromAPoint)
{
    const Direction d { "point to a semicolon", QLatin1Char('.'), ";", QLatin1Char('.') };
    StartWith(d);
    main->NewDataFileClick();
    TQELDataGrid& g = *QELData->QELDataGrid();
    g.SetCells(1, 1, QStringLiteral("2.5"));
    g.SetCells(1, 2, QStringLiteral("1,5"));
    ChangeAndActivate(d, main.get());
    EXPECT_EQ(LocaleChars[1], QLatin1Char('.'));
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("2.5"));
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("1,5"));
}

// In an SD document the N line keeps its text, transposed or not; means and SDs take the new
// separator.
TEST_F(SeparatorChangeCellsTest, AnSDDocumentsNLineIsLeftAsItIs)
{
    const Direction& d = Directions[0];
    for (const bool transposed : { false, true }) {
        SCOPED_TRACE(transposed ? "transposed" : "sets across");
        StartWith(d);
        if (QELData)
            main->MenuItem(QStringLiteral("DataFile_Close"))->trigger();
        main->NewSDFileClick();
        ASSERT_NE(QELData, nullptr);
        TQELDataGrid& g = *QELData->QELDataGrid();
        g.SetTransposed(transposed);
        // Set 1: N at position 1, the mean at 2, the SD at 3.
        const auto cell
            = [&](int position) { return transposed ? QPoint(position, 1) : QPoint(1, position); };
        const QString texts[] = { QStringLiteral("3.0"), QStringLiteral("12.5"), QStringLiteral("0.75") };
        for (int p = 1; p <= 3; ++p)
            g.SetCells(cell(p).x(), cell(p).y(), texts[p - 1]);
        g.SetDataModified(false);
        ChangeAndActivate(d, main.get());
        EXPECT_EQ(g.Cells(cell(1).x(), cell(1).y()), QStringLiteral("3.0"));
        EXPECT_EQ(g.Cells(cell(2).x(), cell(2).y()), QStringLiteral("12,5"));
        EXPECT_EQ(g.Cells(cell(3).x(), cell(3).y()), QStringLiteral("0,75"));
        messages.answer = QMessageBox::No;
    }
}

// After the change the example estimates without a failure, and once saved and opened again it
// holds the new separator and estimates again.
TEST_F(SeparatorChangeCellsTest, TheDocumentEstimatesAndIsSavedWithTheNewSeparator)
{
    for (const Direction& d : { Directions[0], Directions[1] }) {
        SCOPED_TRACE(d.name);
        StartWith(d);
        const QString copy
            = QDir(folder.path()).filePath(QStringLiteral("TSH_%1.KXD").arg(d.old == '.' ? 1 : 2));
        ASSERT_TRUE(QFile::copy(qeltest::ExampleFilePath(QStringLiteral("TSH_Precision.KXD")), copy));
        if (QELData)
            main->MenuItem(QStringLiteral("DataFile_Close"))->trigger();
        main->OpenSelectedFile(copy);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        const TQELDataGrid* g = QELData->QELDataGrid();
        ASSERT_TRUE(g->Cells(1, 1).contains(d.old)) << g->Cells(1, 1).toStdString();

        ChangeAndActivate(d, main.get());
        QStringList cells;
        for (int c = 1; c < g->ColCount(); ++c)
            for (int r = 1; r < g->RowCount(); ++r)
                cells << g->Cells(c, r);
        EXPECT_FALSE(cells.join(QString()).contains(d.old));
        QTest::mouseClick(main->SpeedButton(QStringLiteral("SSEstFreeVFSB")), Qt::LeftButton);
        EXPECT_TRUE(QELData->QELDataGrid()->VFEstimated());
        EXPECT_TRUE(Errors().isEmpty()) << (Errors().isEmpty() ? "" : Errors().first().text.toStdString());

        QTest::mouseClick(main->SpeedButton(QStringLiteral("SSDataSaveSB")), Qt::LeftButton);
        main->MenuItem(QStringLiteral("DataFile_Close"))->trigger();
        ASSERT_EQ(QELData, nullptr);
        main->OpenSelectedFile(copy);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        QStringList reopened;
        for (int c = 1; c < QELData->QELDataGrid()->ColCount(); ++c)
            for (int r = 1; r < QELData->QELDataGrid()->RowCount(); ++r)
                reopened << QELData->QELDataGrid()->Cells(c, r);
        EXPECT_EQ(reopened, cells);
        EXPECT_TRUE(QELData->QELDataGrid()->VFEstimated());
        QTest::mouseClick(main->SpeedButton(QStringLiteral("SSEstFreeVFSB")), Qt::LeftButton);
        EXPECT_TRUE(QELData->QELDataGrid()->VFEstimated());
        EXPECT_TRUE(Errors().isEmpty()) << (Errors().isEmpty() ? "" : Errors().first().text.toStdString());
        messages.answer = QMessageBox::No;
    }
}

// The spreadsheet designer's preview follows the new separator when the designer is activated.
TEST_F(SeparatorChangeCellsTest, TheDesignersPreviewTakesTheNewSeparator)
{
    for (const Direction& d : { Directions[0], Directions[1] }) {
        SCOPED_TRACE(d.name);
        StartWith(d);
        if (QELData)
            main->MenuItem(QStringLiteral("DataFile_Close"))->trigger();
        ASSERT_NO_FATAL_FAILURE(OpenDataDocument());
        QStringList before, after;
        qeltest::WhenModal<TQELDataGridDesign>([&](TQELDataGridDesign* w) {
            for (int c = 1; c <= 4; ++c)
                for (int r = 1; r <= 15; ++r)
                    before << w->QELDataGridPrev->Cells(c, r);
            ChangeAndActivate(d, w);
            for (int c = 1; c <= 4; ++c)
                for (int r = 1; r <= 15; ++r)
                    after << w->QELDataGridPrev->Cells(c, r);
            w->reject();
        });
        QTest::mouseClick(main->SpeedButton(QStringLiteral("SSDataDesignerSB")), Qt::LeftButton);
        ASSERT_FALSE(before.isEmpty());
        EXPECT_TRUE(before.join(QString()).contains(d.old));
        QStringList expected;
        for (QString text : std::as_const(before)) {
            const int at = text.indexOf(d.old);
            if (at >= 0)
                text[at] = d.now;
            expected << text;
        }
        EXPECT_EQ(after, expected);
        messages.answer = QMessageBox::No;
    }
}

// The estimation options dialog shows its factors with the new separator when it is activated.
TEST_F(SeparatorChangeCellsTest, TheEstimationOptionsFollowTheNewSeparator)
{
    const Direction& d = Directions[0];
    StartWith(d);
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("TSH_Precision.KXD"));
    QString before, after;
    qeltest::WhenModal<TQELEstOptions>([&](TQELEstOptions* w) {
        before = w->FactorCList->itemText(0);
        ChangeAndActivate(d, w);
        after = w->FactorCList->itemText(0);
        w->reject();
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSEstOptionsSB")), Qt::LeftButton);
    EXPECT_EQ(before, QStringLiteral("1.0"));
    EXPECT_EQ(after, QStringLiteral("1,0"));
}
