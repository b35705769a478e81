#include "MainWindowTest.h"

#include "platform/gui/ContextHelp.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"
#include "summaries/gui/QELPrinting.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

const QString NoPrinterText = QStringLiteral(
    "There is no printer installed.  To access printing functions in the Qelmarin Dispersion Suite you "
    "will need to close the program, install one or more printers, then restart the program.");

struct StartUpShutDownTest : qeltest::MainWindowTest<> {
    void TearDown() override
    {
        qel::SetSystemPrinterPresence({});
        qel::SetPrinterCheck({});
        qel::SetActivationHandler({});
        MainWindowTest::TearDown();
    }
    // The start-up of the program up to its first document, with no argument.
    void StartUp()
    {
        OpenMainWindow();
        main->FormCreate(QDir(folder.path()).filePath(QStringLiteral("qelmarin")),
            QDir(folder.path()).filePath(QStringLiteral("share")));
        main->InitialSetup(QString());
        main->OpenStartDocument(QString());
    }
    static QWidget* ShownHelpWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible())
                return w;
        return nullptr;
    }
    int Warnings() const
    {
        int n = 0;
        for (const qel::MessageRequest& m : messages.requests)
            if (m.icon == qel::MessageIcon::Warning && m.text == NoPrinterText)
                ++n;
        return n;
    }
};

} // namespace

// A system printer that cannot be used is found at the start, and the user is told once, after the
// first document; with a usable printer, or with none at all (printouts go to PDF files), nothing is
// said.
TEST_F(StartUpShutDownTest, AnUnusablePrinterIsReportedOnceAfterTheFirstDocument)
{
    struct Row {
        const char* name;
        bool systemPrinter;
        int check;
        int warnings;
    };
    const Row rows[] = {
        { "unusable printer", true, 0, 1 },
        { "usable printer", true, 1, 0 },
        { "default printer taken instead", true, -1, 0 },
        { "no printer: PDF files", false, 0, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        messages.requests.clear();
        qel::SetSystemPrinterPresence([&row] { return row.systemPrinter; });
        qel::SetPrinterCheck([&row] { return row.check; });
        ASSERT_NO_FATAL_FAILURE(StartUp());
        EXPECT_EQ(PrinterOK, row.warnings == 0);
        EXPECT_EQ(Warnings(), row.warnings);
        EXPECT_TRUE(NoModalDialog);
        messages.answer = QMessageBox::No;
        delete QELData;
        QELData = nullptr;
        main.reset();
    }
}

// The help window F1 opened from the main window goes with it, and nothing is left to keep the
// program running.
TEST_F(StartUpShutDownTest, ClosingTheMainWindowClosesTheHelpWindow)
{
    qel::SetSystemPrinterPresence([] { return false; });
    ASSERT_NO_FATAL_FAILURE(StartUp());
    main->setEnabled(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    QTest::keyClick(main->windowHandle(), Qt::Key_F1);
    QPointer<QWidget> help = ShownHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->parentWidget(), nullptr);
    ASSERT_TRUE(main->windowHandle()->close());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(!help || !help->isVisible());
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->parentWidget() && w->testAttribute(Qt::WA_QuitOnClose))
            open << w->objectName();
    EXPECT_TRUE(open.isEmpty()) << open.join(QLatin1Char(' ')).toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
