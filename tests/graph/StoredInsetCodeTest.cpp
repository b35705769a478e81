#include "GraphWindowSupport.h"

#include "datafiles/FileState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/QELGraphForm.h"

#include <QRadioButton>

#include <climits>

using namespace graphwindow;

namespace {

// A stored inset code and the code the graph opens with: one it cannot make opens as the
// default 32 (a CV base plot with an SD inset), every other one as stored.
struct StoredInsetRow {
    int stored, opened;
};

const StoredInsetRow StoredInsetRows[] = {
    { INT_MIN, 32 },
    { -5, 32 },
    { -12, 32 },
    { 0, 32 },
    { 9, 32 },
    { 11, 32 }, // base and inset of the same type
    { 33, 32 },
    { 16, 32 }, // inset type 6
    { 60, 32 }, // base type 6
    { 99, 32 },
    { 120, 32 },
    { INT_MAX, 32 },
    { 12, 12 },
    { 13, 13 },
    { 21, 21 },
    { 32, 32 },
    { 15, 15 },
    { 45, 45 },
    { 51, 51 },
    { 54, 54 },
};

// The one data file of a graph, with its quick plot's inset code as stored.
bool WriteDataFileWithInset(const QString& path, int code)
{
    DataFileSpec spec;
    spec.Sets = graphdocs::RegularSets(8, 3, 0.1, 40);
    TQELDataGrid g;
    graphdocs::FillGrid(g, spec);
    g.QPInset = code;
    g.FileName = path;
    return qel::WriteFileAtomically(path, qel::WriteDataGridStream(g));
}

class StoredInsetCode : public GraphWindowTest {
protected:
    // The user turns the open graph into an inset graph; both plots are drawn of the code's types.
    void ShowAsInset()
    {
        window->SetTag(1);
        window->VarRadioButton->click();
        window->InsetRadioButton->click();
        ASSERT_EQ(GraphType, 6);
        EXPECT_EQ(ProfileGraphType, QPInset / 10);
        EXPECT_FALSE(window->GraphImage->Picture.isNull());
    }
};

} // namespace

TEST_F(StoredInsetCode, GraphFileCodeTheGraphCannotMakeOpensAsTheDefault)
{
    const QString data = folder.file("pools.KXD");
    ASSERT_TRUE(WriteDataFileWithInset(data, 32));
    const QString graph = folder.file("inset.KXG");
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, { data }));
    GraphOpenMode = 1;
    ASSERT_TRUE(qel::GetGraph(graph, fake));
    for (const StoredInsetRow& r : StoredInsetRows) {
        SCOPED_TRACE(r.stored);
        QPInset = r.stored;
        ASSERT_TRUE(qel::WriteGraphFile(graph));
        graphtest::ResetGraphState();
        fake.open = false;
        GraphOpenMode = 1;
        ASSERT_TRUE(qel::GetGraph(graph, fake));
        EXPECT_EQ(QPInset, r.opened);
        ShowAsInset();
        // Saved again, the code reads back as it opened.
        ASSERT_TRUE(qel::WriteGraphFile(graph));
        QPInset = 0;
        qel::ReadGraphFile(graph);
        EXPECT_EQ(QPInset, r.opened);
    }
}

TEST_F(StoredInsetCode, DataFileCodeTheGraphCannotMakeOpensAsTheDefault)
{
    const QString data = folder.file("pools.KXD");
    for (const StoredInsetRow& r : StoredInsetRows) {
        SCOPED_TRACE(r.stored);
        ASSERT_TRUE(WriteDataFileWithInset(data, r.stored));
        graphtest::ResetGraphState();
        GraphDataType = QStringLiteral("TSH mU/L");
        GraphFunctionIDs = { data };
        GraphOpenMode = 3;
        ASSERT_TRUE(qel::CheckGraphContents());
        EXPECT_EQ(QPInset, r.opened);
        CurrentGraphFunctions.Shown = CurrentGraphFunctions.Count;
        GraphDrawable = true;
        ShowAsInset();
    }
}
