#pragma once

#include "datafiles/ImportHost.h"

class TQELData;

namespace qel {

// The importers' view of a data window and the main window behind it: progress, boxes, the
// window's grid, the incoming grid slot and the undo snapshots.
class DataFormImportHost : public ImportHost {
public:
    explicit DataFormImportHost(TQELData& window)
        : w(window)
    {
    }

    void SetupProgressBar(const QString& label, int upperLimit, int stepSize) override;
    void UpdateProgressBar() override;
    void CheckProgressBar(int incr) override;
    void FinaliseProgressBar(int maxCount, unsigned short delay) override;
    void ShowImportBox(ImportBoxKind kind, const QString& text, bool beep) override;
    bool BeepOnError() const override;
    bool BeepOnWarning() const override;
    bool BeepOnInformation() const override;
    TQELDataGrid* OpenGrid() override;
    void InstallNewGrid(std::unique_ptr<TQELDataGrid> grid) override;
    void ReplaceOpenGrid(std::unique_ptr<TQELDataGrid> grid) override;
    void SetIncomingGrid(std::unique_ptr<TQELDataGrid> grid) override;
    int SnapshotGrid(const TQELDataGrid& grid) override;
    void FreeSnapshot(int slot) override;
    void ApplyGridDesign(TQELDataGrid& grid) override;

private:
    TQELData& w;
};

} // namespace qel
