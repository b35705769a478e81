#include "summaries/gui/QELDSumDesignForm.h"
#include "summaries/gui/QELESumDesignForm.h"
#include "summaries/gui/QELNotesDesignForm.h"
#include "summaries/gui/QELQSumDesignForm.h"

TQELDSumDesign* QELDSumDesign = nullptr;
TQELNotesDesign* QELNotesDesign = nullptr;
TQELESumDesign* QELESumDesign = nullptr;
TQELQSumDesign* QELQSumDesign = nullptr;

namespace qel {

SummaryDesignOutcome RunDSumDesign(
    QWidget*, const DSumPreviewSource&, SummaryDesignScheme&, const SummaryDesignerOptions&)
{
    return {};
}

SummaryDesignOutcome RunNotesDesign(
    QWidget*, const NotesPreviewSource&, NotesFontScheme&, const SummaryDesignerOptions&)
{
    return {};
}

} // namespace qel

// Interim bodies until the designers land.
SummaryDesigner::~SummaryDesigner() = default;
void SummaryDesigner::ApplySlotColor(const QString&, TColor) { }
void SummaryDesigner::keyPressEvent(QKeyEvent* e)
{
    QDialog::keyPressEvent(e);
}
void SummaryDesigner::wheelEvent(QWheelEvent* e)
{
    QDialog::wheelEvent(e);
}
void SummaryDesigner::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
}
bool SummaryDesigner::eventFilter(QObject* w, QEvent* e)
{
    return QDialog::eventFilter(w, e);
}
int SummaryDesigner::PageStep() const
{
    return 0;
}
int SummaryDesigner::SideStep() const
{
    return 0;
}
TQELDSumDesign::~TQELDSumDesign() = default;
void TQELDSumDesign::UpdateSummary() { }
void TQELDSumDesign::SetPreviewBackground() { }
bool TQELDSumDesign::ReadUserDefault(qel::SummaryDesignScheme&, int&)
{
    return false;
}
void TQELDSumDesign::ProgramDefault(qel::SummaryDesignScheme&) { }
TQELNotesDesign::~TQELNotesDesign() = default;
void TQELNotesDesign::UpdateSummary() { }
void TQELNotesDesign::SetPreviewBackground() { }
bool TQELNotesDesign::ReadUserDefault(qel::SummaryDesignScheme&, int&)
{
    return false;
}
void TQELNotesDesign::ProgramDefault(qel::SummaryDesignScheme&) { }
TQELESumDesign::~TQELESumDesign() = default;
void TQELESumDesign::UpdateSummary() { }
void TQELESumDesign::SetPreviewBackground() { }
bool TQELESumDesign::ReadUserDefault(qel::SummaryDesignScheme&, int&)
{
    return false;
}
void TQELESumDesign::ProgramDefault(qel::SummaryDesignScheme&) { }
TQELQSumDesign::~TQELQSumDesign() = default;
void TQELQSumDesign::UpdateSummary() { }
void TQELQSumDesign::SetPreviewBackground() { }
bool TQELQSumDesign::ReadUserDefault(qel::SummaryDesignScheme&, int&)
{
    return false;
}
void TQELQSumDesign::ProgramDefault(qel::SummaryDesignScheme&) { }
int TQELQSumDesign::PageStep() const
{
    return 0;
}
