// The editing commands that refuse with a memory message of their own (reconfiguration,
// transposition, moves of sets and replicates) do so only for memory that ran out; any other
// failure goes on to the command's guard, with the grid, its undo list and the snapshot slots as
// they were.
#include "EditingTestSupport.h"

#include "editing/BlockMoves.h"
#include "editing/FileConfiguration.h"
#include "editing/UndoEngine.h"
#include "editing/UndoSnapshots.h"
#include "platform/FailurePoints.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

namespace {

using edittest::AllCells;
using edittest::FirstDifference;

// A command made to fail at Site: Run carries it out and gives its result; Memory is the message
// it shows for memory that ran out (empty: its caller shows it).
struct ShortageRow {
    const char* name;
    const char* site;
    std::function<bool(edittest::TestHost&)> run;
    QString memory;
};

// Ten sets of 150 replicates, one undo record, no snapshot taken.
class ShortageRefusals : public ::testing::TestWithParam<ShortageRow> {
protected:
    void SetUp() override
    {
        FreeMS(-1);
        UndoSlot = 0;
        edittest::FillDataGrid(host.G(), 10, 150);
        host.G().SetMaxActiveCells(200000);
        host.G().UndoStrings = QStringList { edittest::Record({ "IC", "1", "1", "3", "3", "1" }) };
        cells = AllCells(host.G());
        undo = host.G().UndoStrings;
    }
    void TearDown() override
    {
        qel::FailNextAt(QString());
        FreeMS(-1);
    }

    // The grid, its undo list and the snapshot slots as before the command.
    void ExpectUnchanged()
    {
        EXPECT_EQ(FirstDifference(AllCells(host.G()), cells), "");
        EXPECT_EQ(host.G().UndoStrings, undo);
        EXPECT_EQ(GetFreeMS(), 1) << "a snapshot slot is still taken";
    }

    edittest::TestHost host;
    QStringList cells, undo;
};

// A full reconfiguration: six sets of 100 replicates, the loss accepted.
bool Reconfigure(edittest::TestHost& host)
{
    qel::ConfigRequest r;
    const TQELDataGrid& g = host.G();
    r.NewSets = 6;
    r.NewRepl = 100;
    r.Names.append(QString());
    for (int k = 1; k <= r.NewSets; ++k)
        r.Names.append(qel::ConfigSetName(g, k));
    r.DataType = g.DataType;
    r.DataHeader = g.DataHeader;
    r.DataLossAccepted = true;
    return qel::ApplyConfiguration(host, qel::CountSetValues(host.G()), r);
}

std::vector<ShortageRow> Rows()
{
    return {
        // The snapshot of the reconfiguration, and the reconfigured grid.
        { "configuration_snapshot", "undo snapshot", Reconfigure },
        { "configuration_grid", "reconfigured grid", Reconfigure },
        // The transposed grid (no record of the transposition stays).
        { "transposition", "transposed grid", [](edittest::TestHost& h) { return qel::TransposeCommand(h); },
            qel::UnableToTransposeText },
        // Sets 2 to 4 moved after set 7 (one line at a time), replicates 1 to 60 after 100 (the grid
        // rebuilt).
        { "set_moves", "line move",
            [](edittest::TestHost& h) { return qel::QELBlockMove(h, 2, 4, 7, 0, 1); } },
        { "replicate_block", "line move",
            [](edittest::TestHost& h) { return qel::QELBlockMove(h, 1, 60, 100, 1, 1); } },
    };
}

TEST_P(ShortageRefusals, MemoryThatRanOutIsTheRefusal)
{
    const ShortageRow& row = GetParam();
    qel::FailNextAt(QString::fromLatin1(row.site), std::make_exception_ptr(std::bad_alloc()));
    EXPECT_FALSE(row.run(host));
    if (row.memory.isEmpty()) {
        EXPECT_TRUE(host.Errors.empty());
    } else {
        ASSERT_EQ(host.Errors.size(), 1u);
        EXPECT_EQ(host.Errors[0], row.memory);
    }
    ExpectUnchanged();
}

TEST_P(ShortageRefusals, AnyOtherFailureGoesOnWithNothingChanged)
{
    const ShortageRow& row = GetParam();
    qel::FailNextAt(QString::fromLatin1(row.site));
    bool passedOn = false;
    try {
        row.run(host);
    } catch (const std::exception&) {
        passedOn = true;
    }
    EXPECT_TRUE(passedOn) << "the failure was taken for memory that ran out";
    EXPECT_TRUE(host.Errors.empty()) << "a memory message for a failure that is none";
    ExpectUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Commands, ShortageRefusals, ::testing::ValuesIn(Rows()),
    [](const ::testing::TestParamInfo<ShortageRow>& info) { return std::string(info.param.name); });

} // namespace
