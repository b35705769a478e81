#include "blandaltman/gui/QELBAPreviewForm.h"

#include "grid/QELDataGrids.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TQELBAPreview* QELBAPreview = nullptr;

TQELBAPreview::TQELBAPreview(QWidget* Owner)
    : QDialog(Owner)
{
    setWindowTitle(QStringLiteral("View variance functions and preview Bland-Altman analysis"));
    auto* layout = new QVBoxLayout(this);
    BAPImage = new QLabel(this);
    BAPImage->setMinimumSize(200, 150);
    layout->addWidget(BAPImage, 1);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(CloseButton);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    QELBAPreview = this;
}

TQELBAPreview::~TQELBAPreview()
{
    if (QELBAPreview == this)
        QELBAPreview = nullptr;
}

void TQELBAPreview::Open(const TQELDataGrid& Grid, int Candidate)
{
    FGrid = &Grid;
    DataFileName = Grid.FileName;
    DataType = Grid.DataType;
    PreviewVFIndex = std::clamp(Candidate, 1, 12);
    LastGraphType = 1;
    Tag = 1;
}

void TQELBAPreview::VarRadioButtonClick() { }
void TQELBAPreview::VF1Click() { }
void TQELBAPreview::LogMeanCheckBoxClick() { }
void TQELBAPreview::LogSDCheckBoxClick() { }
void TQELBAPreview::ZeroOriginCheckBoxClick() { }
void TQELBAPreview::MinorTicksCheckBoxClick() { }
void TQELBAPreview::CICheckBoxClick() { }
void TQELBAPreview::CVmaxComboBoxChange() { }
void TQELBAPreview::DSizeSpinEditChange() { }
void TQELBAPreview::TempBoxChange() { }
void TQELBAPreview::OutputButtonClick() { }

int TQELBAPreview::GetVFIndex() const
{
    return PreviewVFIndex;
}

void TQELBAPreview::UpDateBPDec() { }
void TQELBAPreview::CheckFormSize() { }
void TQELBAPreview::FormCentre() { }
void TQELBAPreview::DisplayVF() { }

int TQELBAPreview::GetGraphHeight(QPainter&, int, int, int)
{
    return 0;
}

void TQELBAPreview::DrawVF(QPainter&, int, int, int, int, int, int, int, int, int) { }
void TQELBAPreview::DisplayBAP() { }

int TQELBAPreview::GetBAGraphHeight(QPainter&, int, int, int)
{
    return 0;
}

void TQELBAPreview::DrawBAP(QPainter&, int, int, int, int, int, int, int, int, int) { }

int TQELBAPreview::GraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid)
{
    return PreviewGraphType > 3 ? GetBAGraphHeight(Canvas, PPI, PScale, GWid)
                                : GetGraphHeight(Canvas, PPI, PScale, GWid);
}

void TQELBAPreview::DrawGraph(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset)
{
    if (PreviewGraphType > 3)
        DrawBAP(Canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    else
        DrawVF(Canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
}

void TQELBAPreview::BAPImageMouseDown(int, int) { }
void TQELBAPreview::BAPImageMouseMove(int, int) { }
void TQELBAPreview::GestureMove(int, int) { }
void TQELBAPreview::FormGesture(const QString&) { }

void TQELBAPreview::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
}

bool TQELBAPreview::eventFilter(QObject* Watched, QEvent* Event)
{
    return QDialog::eventFilter(Watched, Event);
}

namespace qel {

void ShowBAPreview(QWidget* Owner, const TQELDataGrid& Grid, int Candidate)
{
    TQELBAPreview preview(Owner);
    preview.Open(Grid, Candidate);
    QApplication::processEvents();
    if (Owner)
        Owner->setEnabled(true);
    preview.exec();
}

} // namespace qel
