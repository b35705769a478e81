#include "regression/gui/QELRegSumForm.h"

#include "regression/gui/QELRSumDesignForm.h"
#include "regression/gui/QELRSumPPForm.h"
#include "regression/gui/SumRichText.h"

#include "estimation/QELEstSummaryText.h"
#include "numeric/gui/FontsGui.h"
#include "platform/ProgramClock.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowHooks.h"
#include "summaries/gui/SummaryWindowParts.h"
#include "grid/QELDataGrids.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QPointer>

#include <stdexcept>

QPointer<TQELRegSum> QELRegSum;
qel::SummaryDesignScheme* TQELRegSum::SchemeRef = nullptr;
bool* TQELRegSum::ShowAllRef = nullptr;
std::function<bool(bool)> TQELRegSum::WriteShowAll;
std::function<bool()> TQELRegSum::BeepOnError;
QPointer<TQELRegSum> QELBASum;

namespace {

void SetBase(QTextEdit* edit, const QColor& color)
{
    qel::SetRichEditBase(edit, color);
}

} // namespace

TQELRegSum::TQELRegSum(QWidget* owner, const qel::SumKind& kind, const QStringList& lines,
    qel::SummaryDesignScheme& scheme, bool& showAll, bool showAllEnabled)
    : QDialog(owner)
    , FKind(kind)
    , FLines(lines)
    , FScheme(scheme)
    , FShowAll(showAll)
{
    Instance() = this;
    setWindowTitle(FKind.WindowCaption);
    BuildControls();
    FShowCheckBox->setChecked(FShowAll);
    FShowCheckBox->setEnabled(showAllEnabled);
    FShowCheckBox->setVisible(FKind.ShowAllOffered);
    FormCreate();
}

TQELRegSum::~TQELRegSum()
{
    if (Instance() == this)
        Instance() = nullptr;
}

void TQELRegSum::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FScrollHost = new QWidget(this);
    auto* hostLayout = new QVBoxLayout(FScrollHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FScrollHost, 1);
    FCBRichEdit = new QTextEdit(this);
    FCBRichEdit->hide();

    FControlPanel = new QWidget(this);
    auto* panel = new QHBoxLayout(FControlPanel);
    panel->addStretch();
    FOptionsGroupBox = new QGroupBox(QStringLiteral(" Output Options "), FControlPanel);
    auto* grid = new QGridLayout(FOptionsGroupBox);
    FPrnRadioButton = new QRadioButton(QStringLiteral("P&rinter"));
    FCBRadioButton = new QRadioButton(QStringLiteral("Clip&board"));
    FPCButton = new QPushButton(QStringLiteral("&Print"));
    FPSetupButton = new QPushButton(QStringLiteral("Printer S&etup"));
    FPPButton = new QPushButton(QStringLiteral("Print Pre&view"));
    grid->addWidget(FPrnRadioButton, 0, 0);
    grid->addWidget(FCBRadioButton, 1, 0);
    grid->addWidget(FPCButton, 0, 1);
    grid->addWidget(FPSetupButton, 1, 1);
    grid->addWidget(FPPButton, 0, 2);
    panel->addWidget(FOptionsGroupBox);
    auto* side = new QGridLayout;
    FCloseButton = new QPushButton(QStringLiteral("&Close"));
    FDesignButton = new QPushButton(QStringLiteral("&Designer"));
    FHelpButton = new QPushButton(QStringLiteral("&Help"));
    FShowCheckBox = new QCheckBox(QStringLiteral("&Summarise all available regression analyses"));
    side->addWidget(FCloseButton, 0, 0);
    side->addWidget(FDesignButton, 0, 1);
    side->addWidget(FHelpButton, 0, 2);
    side->addWidget(FShowCheckBox, 1, 0, 1, 3);
    panel->addLayout(side);
    panel->addStretch();
    layout->addWidget(FControlPanel);

    for (QPushButton* b : { FPCButton, FPSetupButton, FPPButton, FDesignButton, FHelpButton })
        b->setAutoDefault(false);
    FCloseButton->setDefault(true);
    qel::SetHelpContext(FDesignButton, FKind.DesignHelp);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(FKind.WindowHelp, this); });
    connect(FPCButton, &QPushButton::clicked, this, &TQELRegSum::PCButtonClick);
    connect(FPSetupButton, &QPushButton::clicked, this, &TQELRegSum::PSetupButtonClick);
    connect(FPPButton, &QPushButton::clicked, this, &TQELRegSum::PPButtonClick);
    connect(FDesignButton, &QPushButton::clicked, this, &TQELRegSum::DesignButtonClick);
    connect(FPrnRadioButton, &QRadioButton::clicked, this, &TQELRegSum::PrnRadioButtonClick);
    connect(FCBRadioButton, &QRadioButton::clicked, this, &TQELRegSum::PrnRadioButtonClick);
    connect(FShowCheckBox, &QCheckBox::clicked, this, &TQELRegSum::ShowCheckBoxClick);
    // The window takes the scrolling keys before its controls.
    for (QWidget* control : FControlPanel->findChildren<QWidget*>())
        control->installEventFilter(this);
}

QPointer<TQELRegSum>& TQELRegSum::Instance() const
{
    return FKind.ShowAllOffered ? QELRegSum : QELBASum;
}

void TQELRegSum::FormCreate()
{
    qel::SummaryWindowHooks& hooks = qel::SummaryHooks();
    if (hooks.SetupProgress)
        hooks.SetupProgress(QStringLiteral("Constructing summary"), 100, 4);
    FKeptBGRGB = qel::ColorToRGB(FScheme.BGColor);
    FPrnRadioButton->setChecked(true);
    PrnRadioButtonClick();
    MakeRichEdit(1);
    FTarget = 1;
    BuildSummary(1);
    FRichEdit1->show();
    FShown = 1;
    FormCentre();
    if (hooks.FinaliseProgress)
        hooks.FinaliseProgress(24, 100);
    qel::InstallContextHelp(this, FKind.WindowHelp);
}

QTextEdit* TQELRegSum::ShownRichEdit() const
{
    return FShown == 1 ? FRichEdit1 : FRichEdit2;
}

void TQELRegSum::MakeRichEdit(int Index)
{
    Slot(Index) = qel::NewSummaryRichEdit(FScrollHost, FKind.EditHelp);
}

void TQELRegSum::BuildSummary(int Mode)
{
    QTextEdit* edit = FTarget == 3 ? FCBRichEdit : Slot(FTarget);
    if (!edit)
        return;
    SetBase(edit, Mode == 1 ? qel::ToQColor(FScheme.BGColor) : qel::ToQColor(qel::clWindow));
    const int paragraphs = qel::RenderSumLines(edit, FLines, FScheme, Mode);
    if (Mode != 1)
        return;
    FParagraphs = paragraphs;
    CheckFormSize();
    qel::IndentSumParagraphs(edit, FSummaryWidth);
    edit->update();
}

void TQELRegSum::SummaryExtents()
{
    FSummaryWidth = qel::SumScreenWidth(FScheme, FKind.Title);
    FLineHeight = qel::SumScreenLineHeight(FScheme);
}

void TQELRegSum::CheckFormSize()
{
    SummaryExtents();
    const QRect screen = qel::ScreenRectOf(this);
    const qel::SumWindowSize size = qel::SumWindowExtent(
        FSummaryWidth, DesignFormWidth, DesignEditWidth, screen.width(), screen.height());
    if (width() == size.Width && height() == size.Height)
        return;
    setGeometry(screen.left() + (screen.width() - size.Width) / 2,
        screen.top() + (screen.height() - size.Height) / 2, size.Width, size.Height);
}

void TQELRegSum::FormCentre()
{
    qel::CentreOnScreen(this);
}

void TQELRegSum::FormPaint()
{
    qel::RefreshRichEditBase(ShownRichEdit(), FKeptBGRGB, FScheme.BGColor);
    CheckFormSize();
}

void TQELRegSum::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        FormPaint();
}

void TQELRegSum::UpdateSummary()
{
    const int free = FRichEdit1 ? 2 : 1;
    MakeRichEdit(free);
    FTarget = free;
    setUpdatesEnabled(false);
    struct Unlock {
        QWidget* w;
        ~Unlock() { w->setUpdatesEnabled(true); }
    } unlock { this };
    BuildSummary(1);
    FormCentre();
    QTextEdit*& old = Slot(free == 1 ? 2 : 1);
    delete old;
    old = nullptr;
    FShown = free;
    ShownRichEdit()->show();
}

void TQELRegSum::RebuildText()
{
    if (FreshLines)
        FLines = FreshLines();
    FTarget = FShown;
    BuildSummary(1);
    UpdateSummary();
}

void TQELRegSum::PrnRadioButtonClick()
{
    const bool printer = FPrnRadioButton->isChecked();
    FPCButton->setText(printer ? QStringLiteral("&Print") : QStringLiteral("Co&py To"));
    FPSetupButton->setEnabled(printer);
    FPPButton->setEnabled(printer && FScheme.PageBreaks);
}

void TQELRegSum::ShowCheckBoxClick()
{
    FShowAll = FShowCheckBox->isChecked();
    QStringList lines;
    if (!RebuildLines || !RebuildLines(lines))
        return;
    FLines = lines;
    UpdateSummary();
    if (QTextEdit* shown = ShownRichEdit())
        shown->verticalScrollBar()->setValue(0);
}

void TQELRegSum::PCButtonClick()
{
    if (FPrnRadioButton->isChecked()) {
        qel::PrintWithStartDialog(this, FControlPanel, FKind.PrintKind, [this] {
            if (FScheme.PageBreaks)
                PrintRSumPages();
            else
                PrintRSumContinuous();
        });
        FPCButton->setFocus();
        return;
    }
    qel::CopySummaryToClipboard(
        this, FControlPanel, FCBRichEdit,
        [this] {
            FTarget = 3;
            struct Back {
                TQELRegSum* w;
                ~Back() { w->FTarget = w->FShown; }
            } back { this };
            BuildSummary(2);
        },
        qel::SummaryHooks().BeepOnError);
    FPCButton->setFocus();
}

void TQELRegSum::GetPrinterExtents()
{
    qel::MeasureSumOnPrinter(FLayout, qel::PrinterRef(), FLines, FScheme, FKind.Title);
}

void TQELRegSum::PrintRSum(bool continuous)
{
    FLayout.PageLines.clear();
    try {
        GetPrinterExtents();
    } catch (const std::exception&) {
        qel::ReportPrinterAccessError(this);
        return;
    }
    FLayout.PrintedInfo = qel::SumPrintedInfo(FLines, qel::Stamp(2, qel::ProgramNow()));
    qel::RunPrintJob(FKind.JobTitle, FLayout.NumPages(), [&](QPainter& p, int page) {
        qel::DrawSumPrintPage(p, FLayout, FLines, FScheme, FKind.Title, page, continuous);
    });
}

void TQELRegSum::PrintRSumPages()
{
    PrintRSum(false);
}

void TQELRegSum::PrintRSumContinuous()
{
    PrintRSum(true);
}

void TQELRegSum::PSetupButtonClick()
{
    qel::PrinterSetupStep(this, FPSetupButton);
}

void TQELRegSum::PPButtonClick()
{
    FControlPanel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qel::PrinterReadiness ready = qel::CheckPrinterReadiness();
    if (ready == qel::PrinterReadiness::Ready) {
        FLayout.PageLines.clear();
        try {
            GetPrinterExtents();
        } catch (const std::exception&) {
            ready = qel::PrinterReadiness::AccessError;
        }
    }
    if (ready == qel::PrinterReadiness::Ready) {
        FLayout.PrintedInfo = qel::SumPrintedInfo(FLines, qel::Stamp(2, qel::ProgramNow()));
        QApplication::restoreOverrideCursor();
        {
            TQELRSumPP preview(this, FKind, FLayout, FLines, FScheme);
            qel::RegressionWindowHost* host = DesignerTag == 1 ? qel::RegHost() : nullptr;
            if (host)
                host->SetCompanion(qel::RegCompanionKind::SummaryPreview, &preview);
            preview.exec();
            if (host)
                host->SetCompanion(qel::RegCompanionKind::SummaryPreview, nullptr);
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qel::InstallContextHelp(this, FKind.WindowHelp);
    }
    FControlPanel->setEnabled(true);
    QApplication::restoreOverrideCursor();
    qel::ReportPrinterReadiness(this, ready);
    FPPButton->setFocus();
}

void TQELRegSum::DesignButtonClick()
{
    const qel::SummaryDesignScheme before = FScheme;
    qel::SummaryDesignOutcome outcome;
    try {
        outcome = RunDesigner
            ? RunDesigner(*this)
            : qel::RunRSumDesign(this, DesignerTag, FLines, FScheme, qel::CurrentDesignerOptions());
    } catch (const std::exception&) {
        FScheme = before;
        outcome = {};
    }
    if (outcome.Accepted) {
        FKeptBGRGB = qel::ColorToRGB(FScheme.BGColor);
        PrnRadioButtonClick();
        if (outcome.Rebuild)
            UpdateSummary();
        else if (outcome.Recolour)
            SetBase(ShownRichEdit(), qel::ToQColor(FScheme.BGColor));
    }
    FormCentre();
    FDesignButton->setFocus();
}

bool TQELRegSum::ScrollKey(const QKeyEvent* event)
{
    QTextEdit* edit = ShownRichEdit();
    if (!edit || !(event->modifiers() & Qt::AltModifier))
        return false;
    return qel::ScrollPreviewKey(
        edit, event->key(), edit->viewport()->height(), FLineHeight, FSummaryWidth / 18);
}

bool TQELRegSum::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && ScrollKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TQELRegSum::keyPressEvent(QKeyEvent* event)
{
    if (!ScrollKey(event))
        QDialog::keyPressEvent(event);
}

void TQELRegSum::wheelEvent(QWheelEvent* event)
{
    qel::ScrollSummaryByWheel(ShownRichEdit(), event, FLineHeight);
}

namespace qel {

void RunRegressionSummary(QWidget* window, TQELDataGrid& grid, RegSummaryChoice choice, bool typesChecked)
{
    static SummaryDesignScheme fallbackScheme;
    static bool fallbackShowAll = false;
    SummaryDesignScheme& scheme = TQELRegSum::SchemeRef ? *TQELRegSum::SchemeRef : fallbackScheme;
    bool& showAll = TQELRegSum::ShowAllRef ? *TQELRegSum::ShowAllRef : fallbackShowAll;
    window->setEnabled(false);
    struct Enable {
        QWidget* w;
        ~Enable()
        {
            w->setEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } enable { window };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool before = showAll;
    if (!typesChecked)
        showAll = true;
    choice.ShowAll = showAll;
    MakeRegSummary(grid, choice);
    {
        TQELRegSum sum(window, RegressionSumKind(), grid.VFEstDetails, scheme, showAll, typesChecked);
        sum.Tag = 1;
        sum.RebuildLines = [&](QStringList& lines) {
            bool unchanged = true;
            for (int m = 1; m <= 5; ++m)
                unchanged = unchanged && (!choice.Enabled[m] || choice.Checked[m]);
            if (unchanged)
                return false;
            choice.ShowAll = showAll;
            MakeRegSummary(grid, choice);
            lines = grid.VFEstDetails;
            return true;
        };
        sum.FreshLines = [&] {
            choice.ShowAll = showAll;
            MakeRegSummary(grid, choice);
            return grid.VFEstDetails;
        };
        RegressionWindowHost* host = RegHost();
        if (host)
            host->SetCompanion(RegCompanionKind::Summary, &sum);
        struct Unregister {
            RegressionWindowHost* h;
            ~Unregister()
            {
                if (h)
                    h->SetCompanion(RegCompanionKind::Summary, nullptr);
            }
        } unregister { host };
        QApplication::restoreOverrideCursor();
        window->setEnabled(true);
        sum.exec();
        window->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (showAll != before && TQELRegSum::WriteShowAll && !TQELRegSum::WriteShowAll(showAll)) {
        if (BeepFor(TQELRegSum::BeepOnError))
            Beep();
        ShowMessage(MessageIcon::Error, QStringLiteral("Error writing user preferences to disk.  Disk full?"),
            QMessageBox::Ok, window);
    }
}

void MeasureSumOnPrinter(TSumPrintLayout& layout, QPrinter& printer, const QStringList& lines,
    const SummaryDesignScheme& scheme, const QString& title)
{
    layout.PageLines.clear();
    layout.Geometry = PrinterPageGeometry(printer);
    if (layout.Geometry.PhysWidth <= 0 || layout.Geometry.PhysHeight <= 0 || printer.resolution() <= 0)
        throw std::runtime_error("printer page not available");
    MeasureSumLines(layout, lines, DevicePrintTextMetrics(&printer), scheme, title);
    if (scheme.PageBreaks)
        GetSumPages(layout);
    else
        GetSumContinuousPages(layout);
}

void DrawSumPrintPage(QPainter& painter, const TSumPrintLayout& layout, const QStringList& lines,
    const SummaryDesignScheme& scheme, const QString& title, int page, bool continuous)
{
    QPaintDevice* device = painter.device();
    const QFont text = DeviceFont(SumTextFont(scheme), device);
    const QColor textColor = scheme.BlackText ? QColor(Qt::black) : ToQColor(scheme.TextColor);
    const QColor headColor = scheme.BlackText ? QColor(Qt::black) : ToQColor(scheme.HeadColor);
    const TextPageGeometry& g = layout.Geometry;
    const bool info = !continuous || page == 1;
    DrawTextPageDecorations(painter, g, info ? layout.PrintedInfo : QString(), text, textColor, page,
        layout.NumPages(), !continuous);
    int y = continuous ? SumContinuousTop(layout, page) : layout.TopReserve();
    const ESumPage& p = layout.PageLines.at(page - 1);
    const int x = g.LeftMargin();
    for (int L = p.First; L <= p.Last && L <= lines.size(); ++L) {
        const SumLineKind kind = PrintSumLineKind(L, lines.at(L - 1), title);
        painter.setFont(DeviceFont(SumLineFont(scheme, kind), device));
        painter.setPen(kind == SumLineKind::Heading ? headColor : textColor);
        DrawTextTop(painter, x, y, ESumLineText(lines.at(L - 1)));
        y += layout.LineHeight(L);
        painter.setFont(text);
        painter.setPen(textColor);
    }
}

} // namespace qel
