#include "graphdialogs/gui/QELProfBrowseForm.h"

#include <QKeyEvent>
#include <QWheelEvent>

TQELProfBrowse* QELProfBrowse = nullptr;
std::function<void(int, const QString&)> TQELProfBrowse::RefreshDetails;

TQELProfBrowse::TQELProfBrowse(QWidget* owner)
    : QDialog(owner)
{
}

TQELProfBrowse::~TQELProfBrowse() = default;

void TQELProfBrowse::OrganiseVFFiles() { }
void TQELProfBrowse::UpdateDragDrop() { }
void TQELProfBrowse::UpdateInternalDragDrop() { }
void TQELProfBrowse::LBExtents() { }
bool TQELProfBrowse::SelectedFilesChanged() const { return false; }
bool TQELProfBrowse::SortCritChange() const { return false; }
void TQELProfBrowse::UpdateMoveControls() { }
void TQELProfBrowse::UpdateSortControls() { }
void TQELProfBrowse::UpdateFileDetails() { }
void TQELProfBrowse::UpdateGraphDetails() { }
void TQELProfBrowse::MakeFileList() { }
void TQELProfBrowse::MakeGraphList() { }
void TQELProfBrowse::UpdateList() { }
void TQELProfBrowse::ApplyButtonClick() { }
void TQELProfBrowse::AddButtonClick() { }
void TQELProfBrowse::AddAllButtonClick() { }
void TQELProfBrowse::RemoveButtonClick() { }
void TQELProfBrowse::ClearAllButtonClick() { }
void TQELProfBrowse::AddFileButtonClick() { }
void TQELProfBrowse::ViewNotesButtonClick() { }
void TQELProfBrowse::RefreshButtonClick() { }
bool TQELProfBrowse::DropRows(TQELListBox*, TQELListBox*, int) { return false; }
bool TQELProfBrowse::FormCloseQuery() { return false; }
void TQELProfBrowse::done(int result) { QDialog::done(result); }
void TQELProfBrowse::keyPressEvent(QKeyEvent* event) { QDialog::keyPressEvent(event); }
void TQELProfBrowse::wheelEvent(QWheelEvent* event) { QDialog::wheelEvent(event); }
void TQELProfBrowse::paintEvent(QPaintEvent* event) { QDialog::paintEvent(event); }
bool TQELProfBrowse::eventFilter(QObject* watched, QEvent* event) { return QDialog::eventFilter(watched, event); }
void TQELProfBrowse::BuildForm() { }
int TQELProfBrowse::EntryOfRow(int) const { return 0; }
