/*
 * Drives the graph window through its buttons, template box, popup menu and display queries, with
 * FakeMain recording what reaches the main window. Tests that need a graph write SD files and a
 * graph file into the scratch folder and open it with qel::GetGraph; others set the program-wide
 * graph state directly and then click or ask. The checks read that same state, the widgets or the
 * recorded calls.
 */
#include "GraphWindowSupport.h"

#include "datafiles/FileState.h"
#include "graph/GraphFunctionFiles.h"
#include "graph/InsetLayout.h"
#include "graph/gui/QELGraphForm.h"
#include "platform/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace graphwindow;

TEST_F(GraphWindowTest, GraphOfMoreSetsThanRawDataOpensAndDrawsItsCurves)
{
    // 60000 + 40001 = 100001 sets, too many for raw data to be kept, as the checks on GraphRawData
    // and TotalSets show.
    const QStringList files = SDFiles(folder, { 60000, 40001 });
    ASSERT_EQ(files.size(), 2);
    const QString graph = folder.file("big.KXG");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
    struct Row {
        const char* name;
        bool locked;
    };
    for (const Row& r : { Row { "unlocked", false }, Row { "locked", true } }) {
        SCOPED_TRACE(r.name);
        QString path = graph;
        if (r.locked) {
            // Lock the graph as opened: its functions are stored, its sets are not.
            GraphOpenMode = 1;
            ASSERT_TRUE(qel::GetGraph(graph, fake));
            GraphLocked = true;
            path = folder.file("locked.KXG");
            ASSERT_TRUE(qel::WriteGraphFile(path));
            // Clears what the first opening left in the globals, so that the locked file has to
            // supply the functions itself. The open flag of fake belongs to the fixture and is not
            // covered by that reset.
            graphtest::ResetGraphState();
            fake.open = false;
        }
        GraphOpenMode = 1;
        ASSERT_TRUE(qel::GetGraph(path, fake));
        EXPECT_EQ(GraphLocked, r.locked);
        EXPECT_FALSE(GraphRawData);
        EXPECT_EQ(CurrentGraphFunctions.TotalSets, 0);
        EXPECT_TRUE(GraphDrawable);
        ASSERT_TRUE(fake.calls.contains(QStringLiteral("DisplayGraph")));
        EXPECT_EQ(BaseDrawnCount, 2);
        EXPECT_EQ(BaseDataCount, 0);
        fake.calls.clear();
    }
}

TEST_F(GraphWindowTest, InsetOnAnXAxisStartingBelowZeroLeavesTheCVProfileOut)
{
    struct Row {
        const char* name;
        int minValue;
        int before, after;
    };
    // The digit 3 is the CV profile and is replaced in either place: 32 becomes 12 and 53 becomes
    // 51. With an axis from zero, 32 stays.
    const Row rows[]
        = { { "below zero", -1, 32, 12 }, { "below zero", -1, 53, 51 }, { "from zero", 0, 32, 32 } };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        window->SetTag(1);
        window->VarRadioButton->click();
        // Set between the two clicks, because the inset click has to find a linear, automatic X
        // axis starting at the row's value.
        QPLinear = true;
        ManualX = false;
        XAutoLin.MinValue = r.minValue;
        QPInset = r.before;
        window->InsetRadioButton->click();
        EXPECT_EQ(GraphType, 6);
        EXPECT_EQ(QPInset, r.after);
        EXPECT_TRUE(window->DefineButton->isVisible());
        EXPECT_FALSE(window->GroupButton->isVisible());
        EXPECT_FALSE(window->XRangeButton->isEnabled());
    }
    EXPECT_FALSE(fake.notAvailable.contains(QStringLiteral("DisplayInsetGraph")));
}

TEST_F(GraphWindowTest, OutputButtonHandsTheKindOfTheGraphShown)
{
    window->GraphOutputButtonClick();
    EXPECT_TRUE(fake.calls.contains(QStringLiteral("Output 14")));
    // The kind handed over changes from 14 to 15 once GraphType is 6, the inset graph.
    GraphType = 6;
    window->GraphOutputButtonClick();
    EXPECT_TRUE(fake.calls.contains(QStringLiteral("Output 15")));
}

TEST_F(GraphWindowTest, TemplateBoxStartsWithTheProgramDefault)
{
    ASSERT_GE(window->TempBox->count(), 1);
    EXPECT_EQ(window->TempBox->itemText(0), QStringLiteral("Program default"));
    EXPECT_EQ(CurrentTemplateName, QStringLiteral("Program default"));
    window->TempBoxChange(); // the item in force: nothing happens
    EXPECT_EQ(window->DisplayCount, 0);
}

TEST_F(GraphWindowTest, DisplayQueriesAndPopupItems)
{
    CurrentGraphFunctions.Count = CurrentGraphFunctions.Shown = 3;
    BaseDrawnCount = 2;
    // Function 1 is left undrawn on purpose: its ID "a" below must not count, while "c" of
    // function 3 must. BaseDrawn is indexed from 1 and the ID list from 0.
    BaseDrawn[1] = false;
    BaseDrawn[2] = BaseDrawn[3] = true;
    GraphType = ProfileGraphType = 1;
    GraphIDKind[1] = 1;
    struct Row {
        const char* name;
        int style;
        QStringList charIDs;
        bool ids;
    };
    const Row rows[] = {
        { "numbers", 1, {}, true },
        { "user IDs, none given", 4, { "", "", "" }, false },
        { "user ID of an undrawn function only", 4, { "a", "", "" }, false },
        { "user ID of a drawn function", 4, { "", "", "c" }, true },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        GraphIDStyle = r.style;
        GraphCharIDs = r.charIDs;
        EXPECT_EQ(window->GetIDStatus(), r.ids);
    }
    // An inset graph: IDs and labels shown only in the inset plot count with the inset's own counts.
    GraphType = 6;
    QPInset = 12;
    GraphIDStyle = 1;
    // Index 1 of GraphIDKind is the base plot, index 2 the inset. With index 1 set to 0 below, IDs
    // and labels can come from the inset alone, so the inset's counts decide.
    GraphIDKind[2] = 1;
    GraphIDTableOn[2] = true;
    GraphLongIDs = QStringList { "Analyser 1", "Analyser 2", "Analyser 3" };
    TableRows[1] = 3;
    GraphIDKind[1] = 0; // the base plot shows no IDs
    InsetDrawnCount = 0;
    InsetDrawn.fill(false);
    EXPECT_FALSE(window->GetIDStatus());
    EXPECT_FALSE(window->GetLabelStatus());
    InsetDrawnCount = 2;
    InsetDrawn[1] = InsetDrawn[2] = true;
    EXPECT_TRUE(window->GetIDStatus());
    EXPECT_TRUE(window->GetLabelStatus());
    InsetDrawnCount = 0;
    InsetDrawn.fill(false);
    GraphIDKind[1] = 1;
    GraphType = 1;

    QPVarPlotTitle = true;
    EXPECT_TRUE(window->GetTitleStatus());
    // QPVarPlotTitle belongs to the variance graph, so it does not give graph type 2 a title.
    GraphType = 2;
    EXPECT_FALSE(window->GetTitleStatus());

    const QStringList cvOnly { "GPM_Ref", "GPM_Range", "GPM_RAdjust" };
    for (int t : { 1, 3 }) {
        GraphType = t;
        window->UpdateGraphPopup();
        for (const QString& name : cvOnly)
            EXPECT_EQ(window->GPopupMenu->findChild<QAction*>(name)->isEnabled(), t == 3)
                << name.toStdString();
    }
}

TEST_F(GraphWindowTest, RightClickOnTheGraphOffersItsItemsInOrder)
{
    const QStringList files = SDFiles(folder, { 12, 9 });
    const QString graph = folder.file("two.KXG");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::GetGraph(graph, fake));
    ASSERT_TRUE(window->GraphImage->isVisible());
    // The context-menu event that a right click over the picture raises.
    const QPoint at(40, 40);
    // The event queue takes ownership of the event, so it is allocated with new and not deleted
    // here.
    QCoreApplication::postEvent(window->GraphImage,
        new QContextMenuEvent(QContextMenuEvent::Mouse, at, window->GraphImage->mapToGlobal(at)));
    // Delivers the posted event. The handler has to return with the menu still open, since the
    // checks below run while it is the active popup.
    QCoreApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList shown;
    for (const QAction* a : menu->actions())
        shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // Group items, the display switches, then the reference items.
    const QStringList expected { "&Title Text", "&Graph Description", "&Character ID Style", "&Long ID Text",
        "&Select Function", "&Data Style", "&X-Axis Label", "-", "Titl&e On/Off", "Grap&h ID Style",
        "ID T&able On/Off", "Data &On/Off", "Data Si&ze", "Conf. Inter&vals On/Off", "Minor Tic&ks On/Off",
        "-", "&Reference Line && Marks", "Vertical Refere&nce Lines", "Replication Adj&ustment" };
    // In these texts & marks the shortcut letter and && stands for one ampersand; the comparison
    // includes the marks, so moving a shortcut fails it too.
    EXPECT_EQ(shown, expected);
    // Closes the popup so that none stays open after the test.
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
