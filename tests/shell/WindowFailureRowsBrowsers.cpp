#include "WindowFailureGuard.h"

#include "TwoFileGraph.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "common/FailureThroughQt.h"
#include "graph/GraphDocsSupport.h"
#include "graph/GraphState.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/QELDataBrowseForm.h"
#include "graphdialogs/gui/QELGraphBrowseForm.h"
#include "graphdialogs/gui/QELProfBrowseForm.h"
#include "platform/FailurePoints.h"
#include "platform/gui/QELListBox.h"
#include "datafiles/FileState.h"
#include "graph/GraphDocuments.h"
#include "settings/ProcGlobals.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace qeltest {

namespace {

// The file names a browser's list shows, in its order (its blank first and last rows left out).
QStringList ListedNames(const TQELListBox* list)
{
    QStringList names;
    for (int r = 1; r + 1 < list->count(); ++r)
        names << QFileInfo(list->RowText(r).trimmed()).fileName();
    return names;
}

// Runs Body in the modal browser B that Open shows (a browser the body left open is closed as with
// Esc afterwards).
template <typename B> void InBrowser(const std::function<void()>& open, const std::function<void(B*)>& body)
{
    bool shown = false;
    WhenModal<B>([&shown, body](B* b) {
        shown = true;
        const auto close = qScopeGuard([b] {
            if (b->isVisible())
                static_cast<QDialog*>(b)->reject();
        });
        body(b);
    });
    open();
    EXPECT_TRUE(shown) << "the browser did not open";
}

// After a failed list action: the browser repaints, its lower panel's buttons answer and the main
// window's progress bar is gone.
void ExpectBrowserUsable(WindowFailureGuardTest& t, QWidget* browser, std::initializer_list<QWidget*> buttons)
{
    EXPECT_TRUE(browser->updatesEnabled()) << "the browser no longer repaints";
    for (QWidget* b : buttons)
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString() << " " << b->property("text").toString().toStdString()
                                    << " is left disabled";
    EXPECT_FALSE(t.main->ProgressState().Shown) << "the progress bar is left on the status bar";
}

// Three data files of the examples in the program's data folder.
void ExampleDataFolder(WindowFailureGuardTest& t)
{
    QDir(t.folder.path()).mkdir(QStringLiteral("Data"));
    for (const char* name : { "TSH_Precision.KXD", "Ferritin_Precision.KXS", "CEA_MethodComparison.KXR" })
        ASSERT_TRUE(QFile::copy(
            ExampleFilePath(QString::fromLatin1(name)), t.folder.file(QStringLiteral("Data/") + name)));
}

// The data browser, sorted in descending order: the list's rebuild fails once; the next Apply
// shows the order.
void DataBrowserSortFails(WindowFailureGuardTest& t)
{
    t.main->show();
    ASSERT_NO_FATAL_FAILURE(ExampleDataFolder(t));
    InBrowser<TQELDataBrowse>(
        [&t] { t.main->MenuItem(QStringLiteral("DataFile_OpenBrowser"))->trigger(); },
        [&t](TQELDataBrowse* b) {
            ASSERT_EQ(ListedNames(b->FileListBox()),
                QStringList({ "CEA_MethodComparison.KXR", "Ferritin_Precision.KXS", "TSH_Precision.KXD" }));
            Click(b->DesRadioButton());
            ASSERT_TRUE(b->ApplyButton()->isEnabled());
            qel::FailNextAt(QStringLiteral("browser list"));
            Click(b->ApplyButton());
            t.ExpectGuarded(b->windowTitle(), b, [&] {
                ExpectBrowserUsable(t, b, { b->RefreshButton(), b->CloseButton(), b->AscRadioButton() });
                ASSERT_TRUE(b->ApplyButton()->isEnabled()) << "the order not shown is no longer offered";
                Click(b->ApplyButton());
                EXPECT_EQ(ListedNames(b->FileListBox()),
                    QStringList({ "TSH_Precision.KXD", "Ferritin_Precision.KXS", "CEA_MethodComparison.KXR" }));
                EXPECT_FALSE(b->ApplyButton()->isEnabled());
            });
        });
}

// The graph browser, sorted in descending order: the list's rebuild fails once; the next Apply
// shows the order.
void GraphBrowserSortFails(WindowFailureGuardTest& t)
{
    t.main->show();
    const QString data = t.folder.file(QStringLiteral("fa.KXD"));
    graphdocs::DataFileSpec spec;
    spec.Sets = graphdocs::RegularSets(10, 4, 0.05, 60);
    ASSERT_TRUE(graphdocs::WriteDataFile(data, spec));
    for (const char* name : { "alpha.KXG", "beta.KXG", "gamma.KXG" })
        ASSERT_TRUE(graphdocs::WriteUnlockedGraph(t.folder.file(QString::fromLatin1(name)), { data }));
    t.main->SwitchToGraphSBClick();
    const auto back = qScopeGuard([&t] {
        qel::FailNextAt(QString());
        if (ProgramMode == QLatin1Char('G'))
            t.main->SwitchToDataSBClick();
        graphtest::ResetGraphState();
    });
    InBrowser<TQELGraphBrowse>(
        [&t] { t.main->MenuItem(QStringLiteral("Graph_OpenBrowser"))->trigger(); },
        [&t](TQELGraphBrowse* b) {
            ASSERT_EQ(ListedNames(b->FileListBox), QStringList({ "alpha.KXG", "beta.KXG", "gamma.KXG" }));
            Click(b->DesRadioButton);
            ASSERT_TRUE(b->ApplyButton->isEnabled());
            qel::FailNextAt(QStringLiteral("browser list"));
            Click(b->ApplyButton);
            t.ExpectGuarded(b->windowTitle(), b, [&] {
                ExpectBrowserUsable(t, b, { b->RefreshButton, b->CloseButton, b->AscRadioButton });
                ASSERT_TRUE(b->ApplyButton->isEnabled()) << "the order not shown is no longer offered";
                Click(b->ApplyButton);
                EXPECT_EQ(ListedNames(b->FileListBox), QStringList({ "gamma.KXG", "beta.KXG", "alpha.KXG" }));
                EXPECT_FALSE(b->ApplyButton->isEnabled());
            });
        });
}

// The graph of two functions on show, for the row's life.
struct TwoFileGraph {
    explicit TwoFileGraph(WindowFailureGuardTest& t)
        : main(*t.main)
    {
        ShowTwoFileGraph(main, t.folder);
    }
    ~TwoFileGraph()
    {
        qel::FailNextAt(QString());
        if (ProgramMode == QLatin1Char('G'))
            main.SwitchToDataSBClick();
        graphtest::ResetGraphState();
    }
    TwoFileGraph(const TwoFileGraph&) = delete;
    TwoFileGraph& operator=(const TwoFileGraph&) = delete;
    TQELMain& main;
};

// The functions' browser, its available files sorted in descending order: the list's rebuild
// fails once; the next Apply shows the order and the moves are offered again.
void FunctionBrowserSortFails(WindowFailureGuardTest& t)
{
    TwoFileGraph graph(t);
    ASSERT_NE(QELGraph, nullptr);
    for (const char* name : { "more1.KXD", "more2.KXD", "more3.KXD" }) {
        graphdocs::DataFileSpec spec;
        spec.Sets = graphdocs::RegularSets(10, 4, 0.07, 60);
        ASSERT_TRUE(graphdocs::WriteDataFile(t.folder.file(QString::fromLatin1(name)), spec));
    }
    InBrowser<TQELProfBrowse>([] { Click(QELGraph->VFButton); },
        [&t](TQELProfBrowse* b) {
            ASSERT_EQ(ListedNames(b->FileListBox), QStringList({ "more1.KXD", "more2.KXD", "more3.KXD" }));
            Click(b->DesRadioButton);
            ASSERT_TRUE(b->ApplyButton->isEnabled());
            qel::FailNextAt(QStringLiteral("browser list"));
            Click(b->ApplyButton);
            t.ExpectGuarded(b->windowTitle(), b, [&] {
                ExpectBrowserUsable(t, b,
                    { b->AddButton, b->AddAllButton, b->ViewNotesButton, b->RefreshButton, b->CancelButton });
                ASSERT_TRUE(b->ApplyButton->isEnabled()) << "the order not shown is no longer offered";
                Click(b->ApplyButton);
                EXPECT_EQ(ListedNames(b->FileListBox), QStringList({ "more3.KXD", "more2.KXD", "more1.KXD" }));
                EXPECT_FALSE(b->ApplyButton->isEnabled());
                EXPECT_TRUE(b->AddButton->isEnabled());
            });
        });
}

// The Y axis dialog of the graph window fails before it shows; the main window then takes a
// handed-over file again, and the next Y axis dialog opens.
void YAxisDialogFails(WindowFailureGuardTest& t)
{
    TwoFileGraph graph(t);
    ASSERT_NE(QELGraph, nullptr);
    TQELGraph* g = QELGraph;
    qel::FailNextAt(QStringLiteral("axis zoom"));
    {
        // The button's click reaches the failure through Qt's delivery, to the application's net.
        const FailureThroughQt failing;
        Click(g->YRangeButton);
    }
    t.ExpectGuarded(t.main->windowTitle(), g, [&] {
        EXPECT_TRUE(NoModalDialog) << "the main window still refuses dropped and handed-over files";
        // As the single-instance listener delivers it: the open graph handed over again.
        const QString open = GraphFileName;
        QMetaObject::invokeMethod(
            t.main.get(), [&t, open] { t.main->CheckForFileorPointer(open); }, Qt::QueuedConnection);
        QApplication::processEvents();
        EXPECT_EQ(GraphFileName, open);
        int shown = 0;
        WhenModal<QDialog>([&shown](QDialog* d) {
            ++shown;
            d->reject();
        });
        Click(g->YRangeButton);
        EXPECT_EQ(shown, 1) << "the Y axis dialog did not open";
        EXPECT_TRUE(NoModalDialog);
    });
}

// A left click on a row of a browser's list, as the user picks a file.
void ClickRow(TQELListBox* list, int row)
{
    const QRect r = list->visualRect(list->model()->index(row, 0));
    ASSERT_TRUE(r.isValid()) << "row " << row << " is not on show";
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Data files of the graph's data type beside the graph's own, for the functions' browser to offer.
void MoreFunctionFiles(WindowFailureGuardTest& t)
{
    for (const char* name : { "more1.KXD", "more2.KXD", "more3.KXD" }) {
        graphdocs::DataFileSpec spec;
        spec.Sets = graphdocs::RegularSets(10, 4, 0.07, 60);
        ASSERT_TRUE(graphdocs::WriteDataFile(t.folder.file(QString::fromLatin1(name)), spec));
    }
}

// In the functions' browser that the graph window's button opens: the first available file added,
// then OK.
void AddFirstFunction(TQELGraph* g)
{
    InBrowser<TQELProfBrowse>([g] { Click(g->VFButton); },
        [](TQELProfBrowse* b) {
            ASSERT_GT(b->FileListBox->count(), 2) << "no file offered";
            ClickRow(b->FileListBox, 1);
            ASSERT_TRUE(b->AddButton->isEnabled());
            Click(b->AddButton);
            ASSERT_TRUE(b->OKButton->isEnabled());
            Click(b->OKButton);
        });
}

// The functions' browser: a file added, OK; bringing the graph into line with the choice fails
// once. The graph keeps its two functions, and the same choice made again adds the file.
void FunctionChoiceFails(WindowFailureGuardTest& t)
{
    TwoFileGraph graph(t);
    ASSERT_NE(QELGraph, nullptr);
    ASSERT_NO_FATAL_FAILURE(MoreFunctionFiles(t));
    TQELGraph* g = QELGraph;
    const QStringList two = GraphFunctionIDs;
    ASSERT_EQ(two.size(), 2);
    qel::FailNextAt(QStringLiteral("function choice"));
    AddFirstFunction(g);
    t.ExpectGuarded(QStringLiteral("Graph"), g, [&] {
        EXPECT_FALSE(t.main->ProgressState().Shown) << "the progress bar is left on the status bar";
        EXPECT_EQ(GraphFunctionIDs, two);
        EXPECT_EQ(CurrentGraphFunctions.Count, 2) << "the graph's functions are left half reorganised";
        EXPECT_EQ(CurrentGraphFunctions.Shown, 2);
        const int before = g->DisplayCount;
        AddFirstFunction(g);
        EXPECT_EQ(CurrentGraphFunctions.Count, 3);
        ASSERT_EQ(GraphFunctionIDs.size(), 3);
        EXPECT_EQ(QFileInfo(GraphFunctionIDs.last()).fileName(), QStringLiteral("more1.KXD"));
        EXPECT_GT(g->DisplayCount, before) << "the graph was not drawn again";
    });
}

// The functions' browser: Remove of the first function fails once; both lists keep their
// records, and Remove again moves the function back among the files offered.
void FunctionRemoveFails(WindowFailureGuardTest& t)
{
    TwoFileGraph graph(t);
    ASSERT_NE(QELGraph, nullptr);
    InBrowser<TQELProfBrowse>([] { Click(QELGraph->VFButton); },
        [&t](TQELProfBrowse* b) {
            ASSERT_EQ(ListedNames(b->GraphListBox).size(), 2);
            ClickRow(b->GraphListBox, 1);
            ASSERT_TRUE(b->RemoveButton->isEnabled());
            qel::FailNextAt(QStringLiteral("function lists"));
            Click(b->RemoveButton);
            t.ExpectGuarded(b->windowTitle(), b, [&] {
                EXPECT_FALSE(SelectedFileDetails.contains(QStringLiteral(" ")))
                    << "a moved record's mark is left among the functions";
                EXPECT_FALSE(::DataFileDetails.contains(QStringLiteral(" ")));
                EXPECT_EQ(SelectedFileDetails.size(), 2);
                ClickRow(b->GraphListBox, 1);
                ASSERT_TRUE(b->RemoveButton->isEnabled());
                Click(b->RemoveButton);
                EXPECT_EQ(ListedNames(b->GraphListBox).size(), 1);
                EXPECT_TRUE(ListedNames(b->FileListBox).contains(QStringLiteral("tsh1.KXD")));
                EXPECT_EQ(SelectedFileDetails.size(), 1);
                EXPECT_FALSE(::DataFileDetails.contains(QStringLiteral(" ")));
            });
        });
}

// The graph window's drawing fails once, after its screen pass began: the pass ends, and the next
// graph type draws.
void ScreenPassFails(WindowFailureGuardTest& t)
{
    TwoFileGraph graph(t);
    ASSERT_NE(QELGraph, nullptr);
    TQELGraph* g = QELGraph;
    qel::FailNextAt(QStringLiteral("screen graph"));
    Click(g->SDRadioButton);
    t.ExpectGuarded(QStringLiteral("Graph"), g, [&] {
        EXPECT_FALSE(DisplayPass) << "the screen pass is left on";
        const int before = g->DisplayCount;
        Click(g->VarRadioButton);
        EXPECT_GT(g->DisplayCount, before) << "the graph was not drawn again";
        EXPECT_FALSE(DisplayPass);
    });
}

} // namespace

// Rows for the file browsers and the graph window's functions and axes.
std::vector<FailureGuardRow> BrowserFailureRows()
{
    return {
        { "DataBrowserSort", DataBrowserSortFails },
        { "GraphBrowserSort", GraphBrowserSortFails },
        { "FunctionBrowserSort", FunctionBrowserSortFails },
        { "YAxisDialog", YAxisDialogFails },
        { "FunctionChoice", FunctionChoiceFails },
        { "FunctionRemove", FunctionRemoveFails },
        { "ScreenPass", ScreenPassFails },
    };
}

} // namespace qeltest
