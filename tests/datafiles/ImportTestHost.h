/*
 * Provides an ImportHost that keeps in memory what an import hands over, so tests can run without
 * windows. A test may set up Open, run an import against the host and then read the public
 * members, which record grids, snapshots and boxes.
 */
#pragma once

#include "datafiles/DataFiles.h"
#include "datafiles/ImportHost.h"
#include "grid/QELDataGrids.h"

#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace qeltest {

// Keeps the document, the incoming grid and the undo snapshots itself and records every box.
class RecordingImportHost : public qel::ImportHost {
public:
    struct Box {
        qel::ImportBoxKind Kind;
        QString Text;
        bool Beep;
    };

    std::unique_ptr<TQELDataGrid> Open;
    std::unique_ptr<TQELDataGrid> Incoming;
    std::vector<std::unique_ptr<TQELDataGrid>> Snapshots;
    std::vector<Box> Boxes;
    std::vector<std::pair<int, int>> Finalised;
    // Holds slot numbers only; the snapshots themselves stay in Snapshots.
    std::vector<int> Freed; // the snapshots given back
    // Makes the next SnapshotGrid throw before anything is stored.
    bool FailSnapshot = false;
    bool ErrorBeep = false;

    // The pointer is borrowed and dies when Open is given another grid.
    TQELDataGrid* OpenGrid() override { return Open.get(); }
    void InstallNewGrid(std::unique_ptr<TQELDataGrid> grid) override { Open = std::move(grid); }
    // Ends in Open just as InstallNewGrid does, so Open alone cannot tell which was called.
    void ReplaceOpenGrid(std::unique_ptr<TQELDataGrid> grid) override { Open = std::move(grid); }
    void SetIncomingGrid(std::unique_ptr<TQELDataGrid> grid) override { Incoming = std::move(grid); }
    int SnapshotGrid(const TQELDataGrid& grid) override
    {
        if (FailSnapshot)
            throw qel::EImportSnapshotError("no slot");
        auto copy = std::make_unique<TQELDataGrid>();
        copy->Assign(grid);
        Snapshots.push_back(std::move(copy));
        // Slots count from 1: slot n is Snapshots[n - 1].
        return static_cast<int>(Snapshots.size());
    }
    void FreeSnapshot(int slot) override { Freed.push_back(slot); }
    void FinaliseProgressBar(int maxCount, unsigned short delay) override
    {
        Finalised.emplace_back(maxCount, delay);
    }
    void ShowImportBox(qel::ImportBoxKind kind, const QString& text, bool beep) override
    {
        Boxes.push_back({ kind, text, beep });
    }
    bool BeepOnError() const override { return ErrorBeep; }

    QString LastText() const { return Boxes.empty() ? QString() : Boxes.back().Text; }

    // An open data document of Sets x Replicates, every value 10 + set.
    void OpenData(int sets, int replicates, const char* startAction = "NewData")
    {
        Open = std::make_unique<TQELDataGrid>();
        qel::SetupNewDocument(*Open, QString::fromLatin1(startAction));
        Open->SetNewGrid(0);
        // Data cells start at column 1 and row 1, hence one more of each.
        Open->SetColCount(sets + 1);
        Open->SetRowCount(replicates + 1);
        Open->SetNewGrid(0);
        for (int c = 1; c <= sets; ++c)
            for (int r = 1; r <= replicates; ++r)
                Open->SetCells(c, r, QString::number(10 + c));
    }
};

} // namespace qeltest
