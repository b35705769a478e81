#include "summaries/gui/QELEstSum.h"

#include "summaries/gui/QELESumDesignForm.h"

#include "numeric/gui/FontsGui.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/gui/DesignerSupport.h"
#include "summaries/gui/ESumPrinting.h"
#include "summaries/gui/QELESumPP.h"
#include "summaries/gui/QELPrinting.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QPointer>

#include <stdexcept>

QPointer<TQELEstSum> QELEstSum;
TQELEstSum::ProgressHooks TQELEstSum::Progress;

namespace {

const QString WidestHeading = QStringLiteral("Variance Function Estimation:  Numerical Details  ");
constexpr int DesignWidth = 660;
constexpr int DesignEditWidth = 636;

QFont ScreenFont(const QString& family, int size, TFontStyles style)
{
    return qel::DeviceFont({ family, size, style }, nullptr);
}

void ProgressUpdate()
{
    if (TQELEstSum::Progress.update)
        TQELEstSum::Progress.update();
}

} // namespace

TQELEstSum::TQELEstSum(QWidget* owner, const QStringList& lines, int selModel, qel::ESumDesign& design,
    bool showESum, bool printESum)
    : QDialog(owner)
    , FLines(lines)
    , FSelModel(selModel)
    , FDesign(design)
{
    QELEstSum = this;
    setWindowTitle(QStringLiteral(" Variance function estimation summary"));
    BuildControls();
    FShowCheckBox->setChecked(showESum);
    FPrintCheckBox->setChecked(printESum);
    FormCreate();
}

TQELEstSum::~TQELEstSum()
{
    if (QELEstSum == this)
        QELEstSum = nullptr;
}

void TQELEstSum::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    FScrollHost = new QWidget(this);
    auto* hostLayout = new QVBoxLayout(FScrollHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    qel::SetHelpContext(FScrollHost, 360);
    layout->addWidget(FScrollHost, 1);
    FCBRichEdit = new QTextEdit(this);
    FCBRichEdit->hide();

    FControlPanel = new QWidget(this);
    auto* panel = new QHBoxLayout(FControlPanel);
    panel->addStretch();
    FOptionsGroupBox = new QGroupBox(QStringLiteral(" Output Options "), FControlPanel);
    auto* grid = new QGridLayout(FOptionsGroupBox);
    FSumCheckBox = new QCheckBox(QStringLiteral("Su&mmary"));
    FIterCheckBox = new QCheckBox(QStringLiteral("&Numerical"));
    FPrnRadioButton = new QRadioButton(QStringLiteral("P&rinter"));
    FCBRadioButton = new QRadioButton(QStringLiteral("Clip&board"));
    FPCButton = new QPushButton(QStringLiteral("&Print"));
    FPSetupButton = new QPushButton(QStringLiteral("Printer S&etup"));
    FPPButton = new QPushButton(QStringLiteral("Print Pre&view"));
    grid->addWidget(FSumCheckBox, 0, 0);
    grid->addWidget(FIterCheckBox, 1, 0);
    grid->addWidget(FPrnRadioButton, 0, 1);
    grid->addWidget(FCBRadioButton, 1, 1);
    grid->addWidget(FPCButton, 0, 2);
    grid->addWidget(FPSetupButton, 1, 2);
    grid->addWidget(FPPButton, 2, 2);
    panel->addWidget(FOptionsGroupBox);
    auto* side = new QGridLayout;
    FCloseButton = new QPushButton(QStringLiteral("&Close"));
    FDesignButton = new QPushButton(QStringLiteral("&Designer"));
    FHelpButton = new QPushButton(QStringLiteral("&Help"));
    FShowCheckBox = new QCheckBox(QStringLiteral("&Show summary after estimation"));
    FPrintCheckBox = new QCheckBox(QStringLiteral("Prin&t summary after estimation"));
    side->addWidget(FCloseButton, 0, 0);
    side->addWidget(FDesignButton, 0, 1);
    side->addWidget(FHelpButton, 0, 2);
    side->addWidget(FShowCheckBox, 1, 0, 1, 3);
    side->addWidget(FPrintCheckBox, 2, 0, 1, 3);
    panel->addLayout(side);
    panel->addStretch();
    layout->addWidget(FControlPanel);

    const std::pair<QWidget*, int> helps[]
        = { { FSumCheckBox, 362 }, { FIterCheckBox, 364 }, { FPrnRadioButton, 368 }, { FCBRadioButton, 370 },
              { FPCButton, 372 }, { FPSetupButton, 374 }, { FPPButton, 376 }, { FCloseButton, 3006 },
              { FDesignButton, 378 }, { FHelpButton, 380 }, { FShowCheckBox, 382 }, { FPrintCheckBox, 384 } };
    for (const auto& [w, n] : helps)
        qel::SetHelpContext(w, n);

    for (QPushButton* b : { FPCButton, FPSetupButton, FPPButton, FDesignButton, FHelpButton })
        b->setAutoDefault(false);
    FCloseButton->setDefault(true);
    connect(FCloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(FHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(350, this); });
    connect(FPCButton, &QPushButton::clicked, this, &TQELEstSum::PCButtonClick);
    connect(FPSetupButton, &QPushButton::clicked, this, &TQELEstSum::PSetupButtonClick);
    connect(FPPButton, &QPushButton::clicked, this, &TQELEstSum::PPButtonClick);
    connect(FDesignButton, &QPushButton::clicked, this, &TQELEstSum::DesignButtonClick);
    connect(FSumCheckBox, &QCheckBox::clicked, this, &TQELEstSum::SumCheckBoxClick);
    connect(FIterCheckBox, &QCheckBox::clicked, this, &TQELEstSum::IterCheckBoxClick);
    connect(FPrnRadioButton, &QRadioButton::clicked, this, &TQELEstSum::PrnRadioButtonClick);
    connect(FCBRadioButton, &QRadioButton::clicked, this, &TQELEstSum::PrnRadioButtonClick);
    connect(FShowCheckBox, &QCheckBox::clicked, this, &TQELEstSum::ShowCheckBoxClick);
    connect(FPrintCheckBox, &QCheckBox::clicked, this, &TQELEstSum::PrintCheckBoxClick);
    // The window takes the scrolling keys before its controls.
    for (QWidget* control : FControlPanel->findChildren<QWidget*>())
        control->installEventFilter(this);
}

void TQELEstSum::FormCreate()
{
    if (Progress.setup)
        Progress.setup(QStringLiteral("Constructing summary"), 100, 4);
    ProgressUpdate();
    FESumKeptBGRGB = qel::ColorToRGB(FDesign.BGColor);
    QPalette p = FOptionsGroupBox->palette();
    p.setColor(QPalette::WindowText, palette().color(QPalette::ButtonText));
    for (QWidget* w :
        std::initializer_list<QWidget*> { FSumCheckBox, FIterCheckBox, FPrnRadioButton, FCBRadioButton })
        w->setPalette(p);
    if (SimpleModel()) {
        FSumCheckBox->setChecked(true);
        FIterCheckBox->setChecked(false);
        FIterCheckBox->setEnabled(false);
    } else {
        FSumCheckBox->setChecked(FDesign.ShowSummary);
        FIterCheckBox->setChecked(FDesign.ShowNumerical);
    }
    if (FDesign.ToPrinter)
        FPrnRadioButton->setChecked(true);
    else
        FCBRadioButton->setChecked(true);
    PrnRadioButtonClick();
    FESumDesignWidth = DesignWidth;
    FESumDesignEditWidth = DesignEditWidth;
    FBuildTarget = 1;
    qel::ClassifyESumLines(FLayout, FLines);
    ESumIncludeSummary = 1;
    ESumIncludeNumerical = 1;
    MakeRichEdit(1);
    BuildSummary(1);
    FRichEdit1->show();
    FShown = 1;
    FormCentre();
    if (Progress.finalise)
        Progress.finalise(24, 100);
    qel::InstallContextHelp(this, 350);
}

QTextEdit*& TQELEstSum::BuildTarget()
{
    if (FBuildTarget == 3)
        return FCBRichEdit;
    return FBuildTarget == 1 ? FRichEdit1 : FRichEdit2;
}

QTextEdit* TQELEstSum::ShownRichEdit() const
{
    return FShown == 1 ? FRichEdit1 : FRichEdit2;
}

void TQELEstSum::MakeRichEdit(int Index)
{
    (Index == 1 ? FRichEdit1 : FRichEdit2) = qel::NewSummaryRichEdit(FScrollHost, 360);
}

void TQELEstSum::ApplyBackground(QTextEdit* edit, const QColor& color)
{
    qel::SetRichEditBase(edit, color);
}

void TQELEstSum::BuildSummary(int Mode)
{
    QTextEdit* edit = BuildTarget();
    edit->setEnabled(true);
    edit->clear();
    ApplyBackground(edit, Mode == 1 ? qel::ToQColor(FDesign.BGColor) : qel::ToQColor(qel::clWindow));
    const bool black = Mode == 2 && FDesign.BlackText;
    QTextCharFormat textFmt;
    textFmt.setFont(
        ScreenFont(FDesign.TextFont, Mode == 1 ? FDesign.TextSize : FDesign.PTextSize, FDesign.TextStyle));
    textFmt.setForeground(black ? QColor(Qt::black) : qel::ToQColor(FDesign.TextColor));
    QTextCharFormat headFmt;
    headFmt.setFont(
        ScreenFont(FDesign.HeadFont, Mode == 1 ? FDesign.HeadSize : FDesign.PHeadSize, FDesign.HeadStyle));
    headFmt.setForeground(black ? QColor(Qt::black) : qel::ToQColor(FDesign.HeadColor));
    QTextCharFormat halfFmt = textFmt;
    halfFmt.setFontPointSize(qMax(1, (Mode == 1 ? FDesign.TextSize : FDesign.PTextSize) / 2));

    QTextDocument* doc = edit->document();
    doc->setDefaultFont(textFmt.font());
    QTextCursor c(doc);
    bool first = true;
    const auto add = [&](const QString& text, const QTextCharFormat& fmt) {
        if (!first)
            c.insertBlock();
        first = false;
        c.setBlockCharFormat(fmt);
        c.insertText(text, fmt);
    };
    int current = 0;
    const int firstDigit = ESumIncludeSummary == 1 ? 1 : (ESumIncludeNumerical == 1 ? 2 : 0);
    const int numLines = qMin(FLayout.NumLines, int(FLines.size()));
    const int every = (numLines - 1) / 18 + 1;
    for (int k = 0; k < numLines; ++k) {
        if (Mode == 1 && k % every == 0)
            ProgressUpdate();
        const QString& line = FLines.at(k);
        const int d = qel::ESumLineDigit(line);
        if (d == 0 || d < 0 || d > 2)
            continue;
        if (d == 1 && ESumIncludeSummary != 1)
            continue;
        if (d == 2 && ESumIncludeNumerical != 1)
            break;
        if (d == current) {
            if (qel::IsHalfLine(line))
                add(QString(), halfFmt);
            else
                add(qel::ESumLineText(line), textFmt);
            continue;
        }
        if (d == firstDigit) {
            add(QString(), halfFmt);
        } else {
            for (int i = 0; i < 3; ++i)
                add(QString(), textFmt);
        }
        add(qel::ESumLineText(line), headFmt);
        current = d;
    }
    if (Mode != 1)
        return;
    CheckFormSize();
    QTextCursor all(doc);
    all.select(QTextCursor::Document);
    QTextBlockFormat indent;
    indent.setTextIndent(FESumTextWidth / 74);
    indent.setLeftMargin(0);
    all.mergeBlockFormat(indent);
    edit->setTextCursor(QTextCursor(doc));
    edit->update();
    ProgressUpdate();
}

void TQELEstSum::SummaryExtents()
{
    const QFontMetrics head(ScreenFont(FDesign.HeadFont, FDesign.HeadSize, FDesign.HeadStyle));
    const QFontMetrics text(ScreenFont(FDesign.TextFont, FDesign.TextSize, FDesign.TextStyle));
    FESumTextWidth
        = qMax(head.horizontalAdvance(WidestHeading), text.horizontalAdvance(QString(74, QLatin1Char('A'))));
    FESumLineHeight = text.height();
}

void TQELEstSum::CheckFormSize()
{
    SummaryExtents();
    const QRect screen = qel::ScreenRectOf(this);
    const int w = FESumTextWidth * 31 / 30;
    int width = FESumDesignWidth;
    if (w > FESumDesignEditWidth)
        width = qMin(w + FESumDesignWidth - FESumDesignEditWidth, screen.width() * 624 / 640);
    const int height = screen.height() * 86 / 100;
    if (this->width() == width && this->height() == height)
        return;
    setGeometry(screen.left() + (screen.width() - width) / 2, screen.top() + (screen.height() - height) / 2,
        width, height);
}

void TQELEstSum::FormCentre()
{
    qel::CentreOnScreen(this);
}

void TQELEstSum::FormPaint()
{
    qel::RefreshRichEditBase(ShownRichEdit(), FESumKeptBGRGB, FDesign.BGColor);
    CheckFormSize();
}

void TQELEstSum::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
}

void TQELEstSum::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        FormPaint();
}

void TQELEstSum::UpdateSummary()
{
    ESumIncludeSummary = 1;
    ESumIncludeNumerical = 1;
    const int free = FRichEdit1 ? 2 : 1;
    MakeRichEdit(free);
    FBuildTarget = free;
    setUpdatesEnabled(false);
    try {
        BuildSummary(1);
        FormCentre();
        QTextEdit*& old = free == 1 ? FRichEdit2 : FRichEdit1;
        delete old;
        old = nullptr;
        FShown = free;
        ShownRichEdit()->show();
    } catch (const std::exception&) {
        setUpdatesEnabled(true);
        throw;
    }
    setUpdatesEnabled(true);
}

void TQELEstSum::IncludeFromCheckBoxes()
{
    ESumIncludeSummary = FSumCheckBox->isChecked() ? 1 : 0;
    ESumIncludeNumerical = FIterCheckBox->isChecked() ? 1 : 0;
}

void TQELEstSum::PrnRadioButtonClick()
{
    if (FPrnRadioButton->isChecked()) {
        FPCButton->setText(QStringLiteral("&Print"));
        FPSetupButton->setEnabled(true);
        FPPButton->setEnabled(FDesign.PageBreaks);
        FDesign.ToPrinter = true;
    } else {
        FPCButton->setText(QStringLiteral("Co&py To"));
        FPSetupButton->setEnabled(false);
        FPPButton->setEnabled(false);
        FDesign.ToPrinter = false;
    }
}

void TQELEstSum::SumCheckBoxClick()
{
    if (SimpleModel()) {
        if (!FSumCheckBox->isChecked()) {
            FSumCheckBox->setChecked(true);
            qel::Beep();
        }
        return;
    }
    if (!FSumCheckBox->isChecked() && !FIterCheckBox->isChecked()) {
        FIterCheckBox->setChecked(true);
        FDesign.ShowNumerical = true;
    }
    FDesign.ShowSummary = FSumCheckBox->isChecked();
}

void TQELEstSum::IterCheckBoxClick()
{
    if (SimpleModel())
        return;
    if (!FSumCheckBox->isChecked() && !FIterCheckBox->isChecked()) {
        FSumCheckBox->setChecked(true);
        FDesign.ShowSummary = true;
    }
    FDesign.ShowNumerical = FIterCheckBox->isChecked();
}

void TQELEstSum::ShowCheckBoxClick()
{
    if (FShowCheckBox->isChecked())
        FPrintCheckBox->setChecked(false);
}

void TQELEstSum::PrintCheckBoxClick()
{
    if (FPrintCheckBox->isChecked())
        FShowCheckBox->setChecked(false);
}

void TQELEstSum::PCButtonClick()
{
    IncludeFromCheckBoxes();
    if (FPrnRadioButton->isChecked()) {
        qel::PrintWithStartDialog(this, FControlPanel, 3, [this] {
            if (FDesign.PageBreaks)
                PrintESumPages();
            else
                PrintESumContinuous();
        });
        FPCButton->setFocus();
        return;
    }
    qel::CopySummaryToClipboard(this, FControlPanel, FCBRichEdit, [this] {
        FBuildTarget = 3;
        struct Back {
            TQELEstSum* w;
            ~Back() { w->FBuildTarget = w->FShown; }
        } back { this };
        BuildSummary(2);
    });
    FPCButton->setFocus();
}

void TQELEstSum::GetPrinterExtents()
{
    qel::MeasureESumOnPrinter(
        FLayout, qel::PrinterRef(), FLines, FDesign, ESumIncludeSummary == 1, ESumIncludeNumerical == 1);
}

namespace {

void PrintESum(TQELEstSum& w, bool continuous)
{
    qel::ESumPrintLayout& layout = w.Layout();
    layout.Pages.clear();
    try {
        w.GetPrinterExtents();
    } catch (const std::exception&) {
        qel::ReportPrinterAccessError(&w);
        return;
    }
    layout.PageHeader = w.Lines().isEmpty() ? QString() : qel::ESumLineText(w.Lines().first());
    const bool both = w.ESumIncludeSummary == 1 && w.ESumIncludeNumerical == 1;
    qel::RunPrintJob(QStringLiteral("QEL Estimation Summary"), layout.NumPages(), [&](QPainter& p, int page) {
        qel::DrawESumPrintPage(p, layout, w.Lines(), w.Design(), page, continuous, both);
    });
}

} // namespace

void TQELEstSum::PrintESumPages()
{
    PrintESum(*this, false);
}

void TQELEstSum::PrintESumContinuous()
{
    PrintESum(*this, true);
}

void TQELEstSum::PSetupButtonClick()
{
    qel::PrinterSetupStep(this, FPSetupButton);
}

void TQELEstSum::PPButtonClick()
{
    FControlPanel->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qel::PrinterReadiness ready = qel::CheckPrinterReadiness();
    if (ready == qel::PrinterReadiness::Ready) {
        IncludeFromCheckBoxes();
        FLayout.Pages.clear();
        try {
            GetPrinterExtents();
        } catch (const std::exception&) {
            ready = qel::PrinterReadiness::AccessError;
        }
    }
    if (ready == qel::PrinterReadiness::Ready) {
        FLayout.PageHeader = FLines.isEmpty() ? QString() : qel::ESumLineText(FLines.first());
        QApplication::restoreOverrideCursor();
        {
            TQELESumPP preview(this, FLayout, FLines, FDesign);
            preview.exec();
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qel::InstallContextHelp(this, 350);
    }
    FControlPanel->setEnabled(true);
    QApplication::restoreOverrideCursor();
    qel::ReportPrinterReadiness(this, ready);
    FPPButton->setFocus();
}

void TQELEstSum::DesignButtonClick()
{
    const qel::ESumDesign before = FDesign;
    qel::ESumDesignOutcome outcome;
    try {
        outcome = RunDesigner ? RunDesigner(*this)
                              : qel::RunESumDesign(this, FLines, FDesign, FPrnRadioButton->isChecked(),
                                  qel::CurrentDesignerOptions());
    } catch (const std::exception&) {
        FDesign = before;
        outcome = {};
    }
    if (outcome.Accepted) {
        FESumKeptBGRGB = qel::ColorToRGB(FDesign.BGColor);
        if (!SimpleModel()) {
            FSumCheckBox->setChecked(FDesign.ShowSummary);
            FIterCheckBox->setChecked(FDesign.ShowNumerical);
        }
        (FDesign.ToPrinter ? FPrnRadioButton : FCBRadioButton)->setChecked(true);
        PrnRadioButtonClick();
        if (outcome.Rebuild)
            UpdateSummary();
        else if (outcome.Recolour)
            ApplyBackground(ShownRichEdit(), qel::ToQColor(FDesign.BGColor));
    }
    FormCentre();
    FDesignButton->setFocus();
}

void TQELEstSum::ScrollBy(int dx, int dy)
{
    QTextEdit* edit = ShownRichEdit();
    if (!edit)
        return;
    QScrollBar* h = edit->horizontalScrollBar();
    QScrollBar* v = edit->verticalScrollBar();
    h->setValue(h->value() + dx);
    v->setValue(qBound(0, v->value() + dy, v->maximum()));
}

bool TQELEstSum::ScrollKey(const QKeyEvent* event)
{
    QTextEdit* edit = ShownRichEdit();
    if (!edit || (event->modifiers() & ~(Qt::AltModifier | Qt::KeypadModifier)) != Qt::NoModifier)
        return false;
    return qel::ScrollPreviewKey(
        edit, event->key(), edit->viewport()->height(), FESumLineHeight, FESumTextWidth / 18);
}

bool TQELEstSum::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && ScrollKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TQELEstSum::keyPressEvent(QKeyEvent* event)
{
    if (!ScrollKey(event))
        QDialog::keyPressEvent(event);
}

void TQELEstSum::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        ScrollBy(0, -steps * 3 * FESumLineHeight);
    event->accept();
}
