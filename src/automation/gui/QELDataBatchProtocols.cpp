// The protocols page of the automated data processing window.
#include "automation/gui/QELDataBatchForm.h"

#include <QLabel>
#include <QVBoxLayout>

void TQELDataBatch::CreateProtocolsPage()
{
    auto* layout = new QVBoxLayout(ProtocolsScrollContents);
    layout->addStretch();
}

void TQELDataBatch::FillProtocolsPage() { }

void TQELDataBatch::ConstructProtocolsList() { }

void TQELDataBatch::UpdateProtocolsControls() { }

void TQELDataBatch::UpdateProtDisplay() { }

void TQELDataBatch::ProtOKButtonClick()
{
    SetButtons(1);
}

void TQELDataBatch::ProtCancelButtonClick()
{
    SetButtons(1);
}

bool TQELDataBatch::ProtocolsCanExit(QWidget*, QWidget*)
{
    return true;
}

void TQELDataBatch::UpdateDecimal() { }

bool TQELDataBatch::ProtocolsPopupsActivate()
{
    return false;
}

void TQELDataBatch::UpdateDisplayWindows() { }

void TQELDataBatch::PaintDisplayWindows() { }
