/*
 * Builds a window that plots the variance function of one estimated model beside a panel of
 * options, and redraws it when an option changes. Open loads a model and its starting settings;
 * after that a control's handler copies its value into a Prev field, and DisplayVF paints from
 * Inputs, which gathers those fields together with the global estimation sets. Tag is the gate:
 * while it is 0, a change of a control causes no redraw, so code can set controls freely. The
 * Frame kept from the last drawing tells the gesture code where the plot lies, and gestures act
 * through the same controls, fields and DisplayVF.
 */
#include "analysis/gui/QELAutoPreviewForm.h"

#include "analysis/AutoEstimation.h"
#include "estimation/EstimationData.h"
#include "numeric/CVProfiles.h"
#include "numeric/SmallRoutines.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

QPointer<TQELAutoPreview> QELAutoPreview;
TQELAutoPreview::ProgressHooks TQELAutoPreview::Progress;

namespace {

qel::AutoPreviewOutputOpener OutputOpener;

// Indexed by model number, so entry 0 is a blank filler. Open replaces the text of row 1, and that
// of row 2 when model 1 ended in the straight line.
const char* const ModelCaptions[9] = { "", " 1.  V = (B1 + B2*U)**J", " 2.  V = B1 + B2*(U**J)",
    " 3.  V = B1 + B2*U + B3*(U**J)", " 4.  V = B1", " 5.  V = B1*(U**2)", " 6.  V = B1 + B2*(U**2)",
    " 7.  V = (B1 + B2*U)**K", " 8.  V = B1 + B2*(U**K)" };

// Model 1 ended in the straight line, which then stands as model 2.
bool StraightLineModel2(int n)
{
    return n == 2 && AutoFitResult1.SelModel == 1;
}

// Returns a reference into the global results. After a straight-line outcome, model 2 must be read
// from AutoFitResult1, because that is where the line was stored, and not from the slot of model
// 2.
const TVarFunParams& ModelSlot(int n)
{
    return StraightLineModel2(n) ? AutoFitResult1 : qel::AutoFitResult(n);
}

// The confidence-interval flag of model n's result slot.
bool ModelHasCI(int n)
{
    if (StraightLineModel2(n))
        return AutoFitResult1.CIAvail[1];
    const TVarFunParams& r = qel::AutoFitResult(n);
    // Models 1 to 3 keep their flag at their own number plus one, the others at 1: model 3 reads
    // CIAvail[4], model 6 reads CIAvail[1]. The straight line differs from both rules and has been
    // dealt with above.
    return n >= 1 && n <= 3 ? r.CIAvail[n + 1] : r.CIAvail[1];
}

// A zero origin is offered on a linear mean axis when UMin is positive and UMax is at least 2 but
// less than 6 times UMin. With UMin 10, a UMax of 50 qualifies (ratio 5) and one of 60 does not
// (ratio 6). The ratio is set to 0 when UMin is not positive, which avoids the division and fails
// the test.
bool ZeroOriginAllowed(bool linearMean)
{
    const TEstimationSets& s = EstimationSets;
    const double ratio = s.UMin > 0 ? s.UMax / s.UMin : 0;
    return linearMean && s.UMin > 0 && ratio >= 2 && ratio < 6;
}

} // namespace

namespace qel {

void SetAutoPreviewOutputOpener(AutoPreviewOutputOpener opener)
{
    OutputOpener = std::move(opener);
}

const AutoPreviewOutputOpener& AutoPreviewOutput()
{
    return OutputOpener;
}

} // namespace qel

TQELAutoPreview::TQELAutoPreview(QWidget* Parent)
    : TQELPreviewFrame(Parent)
{
    setWindowTitle(QStringLiteral("View variance functions"));
    AutoImage = MakePicture();
    VFGroupBox = new QGroupBox(QStringLiteral(" Variance &Function "), OptionsPanel);
    auto* vfLayout = new QVBoxLayout(VFGroupBox);
    Compact(vfLayout);
    auto* llr = new QHBoxLayout;
    llr->addWidget(new QLabel(QStringLiteral("LLR:"), VFGroupBox));
    LLRValueLabel = new QLabel(VFGroupBox);
    llr->addWidget(LLRValueLabel, 1);
    vfLayout->addLayout(llr);
    auto* models = new QButtonGroup(this);
    for (int n = 1; n <= 8; ++n) {
        auto* row = new QHBoxLayout;
        VF[n] = new QRadioButton(QString::fromLatin1(ModelCaptions[n]), VFGroupBox);
        // Rows stay disabled until Open enables those whose DialogFlags1 entry is set.
        VF[n]->setEnabled(false);
        models->addButton(VF[n]);
        Res[n] = new QFrame(VFGroupBox);
        Res[n]->setFixedSize(14, 14);
        Res[n]->setFrameShape(QFrame::Box);
        row->addWidget(VF[n], 1);
        row->addWidget(Res[n]);
        vfLayout->addLayout(row);
        // When the choice moves, toggled fires for the button that goes off as well as for the one
        // that comes on. Acting on the latter alone gives one redraw per change.
        connect(VF[n], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                VF1Click();
        });
    }

    GraphTypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "), OptionsPanel);
    auto* typeLayout = new QHBoxLayout(GraphTypeGroupBox);
    Compact(typeLayout);
    MakeGraphTypes();
    MakeCVMaxChoice(typeLayout);
    for (QRadioButton* b : { VarRadioButton, SDRadioButton, CVRadioButton })
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                VarRadioButtonClick();
        });
    connect(CVmaxComboBox, &QComboBox::currentIndexChanged, this, [this] { CVmaxComboBoxChange(); });

    MakeDesignOptions();
    for (QCheckBox* c :
        { LogMeanCheckBox, LogSDCheckBox, ZeroOriginCheckBox, MinorTicksCheckBox, CICheckBox })
        connect(c, &QCheckBox::toggled, this, [this, c] {
            OptionsChanged();
            // The redraw disables the window, which takes the focus from the box.
            if (Tag > 0 && c->isEnabled() && isActiveWindow())
                c->setFocus();
        });
    connect(DSizeSpinEdit, &QLineEdit::textChanged, this, [this] { DSizeSpinEditChange(); });

    MakeButtons();
    DesignOptionsPanel();
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(5170, this); });
    qel::InstallContextHelp(this, 5170);
    // The opener is looked up here once, so it has to be installed before the window is created
    // for the button to be usable.
    OutputButton->setEnabled(static_cast<bool>(qel::AutoPreviewOutput()));
    connect(OutputButton, &QPushButton::clicked, this, [this] { OutputButtonClick(); });

    // Templates: "Program default" and the stored ones, the stored default chosen.
    LoadTemplates(PrevTemplateIndex, PrevTemplateName, PrevTemplate);
    // Connected after LoadTemplates, so that filling the list does not run TempBoxChange.
    connect(TempBox, &QComboBox::currentIndexChanged, this, [this] { TempBoxChange(); });
    PrevCurveColor = PrevTemplate.Colors[0];
    // Two separators are tracked: the template's, used in the plot, and the program's in
    // m_decimal, used in the LLR caption. CheckFormSize compares against both later.
    PrevDecimalChar = qel::TemplateDecimalChar(PrevTemplate.DecSep);
    m_decimal = qel::DecimalSeparator();
    {
        // The change handler is already connected at this point, so the signal is blocked while
        // the starting value goes in.
        const QSignalBlocker block(CVmaxComboBox);
        CVmaxComboBox->setCurrentText(QString::number(PrevCVMax));
    }
    PrevCIStyle = 1;
    PrevGraphType = 1;
    QELAutoPreview = this;
    CheckFormSize();
    FormCentre();
    if (Progress.update)
        Progress.update();
}

TQELAutoPreview::~TQELAutoPreview()
{
    // Another preview may have taken over the global pointer since; it is cleared only if it still
    // refers to this window.
    if (QELAutoPreview == this)
        QELAutoPreview = nullptr;
}

// Picks the top of the CV axis for CurrentVF, so CurrentVF has to be up to date before the call.
// Tag is put to 0 around the combo box change to silence CVmaxComboBoxChange, then put back to
// what it was, since Open calls this with Tag at 0 and the handlers call it with Tag set.
void TQELAutoPreview::ChooseRanges()
{
    const TEstimationSets& s = EstimationSets;
    PrevCVMax = ChooseCVAxisMax(CurrentVF, 1, s.UMinPositive, s.UMax);
    const int keep = Tag;
    Tag = 0;
    CVmaxComboBox->setCurrentText(QString::number(PrevCVMax));
    Tag = keep;
}

// Tag stays at 0 until every control and field is set, so the many changes made here lead to the
// single drawing at the end. The order matters within that: CurrentVF is loaded before
// ChooseRanges uses it, and the confidence-interval box is enabled or disabled before PrevShowCI
// is read from it.
void TQELAutoPreview::Open(int Model, const QString& XTitle, const QString& LLRText)
{
    Tag = 0;
    m_xTitle = XTitle;
    const TEstimationSets& s = EstimationSets;
    for (int n = 1; n <= 8; ++n)
        VF[n]->setEnabled(AutoFitStatus.DialogFlags1[n]);
    VF[1]->setText(QLatin1Char(' ') + qel::AutoRow1Caption(AutoFitResult1.VFPara[2][4]));
    VF[2]->setText(AutoFitResult1.SelModel == 1 ? QStringLiteral(" 2.  V = B1 + B2*U")
                                                : QString::fromLatin1(ModelCaptions[2]));
    // Keeps the number usable as an index into VF: 0 becomes 1 and 12 becomes 8.
    PrevModel = std::clamp(Model, 1, 8);
    VF[PrevModel]->setChecked(true);
    VF[PrevModel]->setFocus();
    LLRValueLabel->setText(LLRText + QStringLiteral("  "));
    CurrentVF = ModelSlot(PrevModel);
    CICheckBox->setEnabled(ModelHasCI(PrevModel));
    ChooseRanges();
    // The mean axis starts linear when the positive means span a factor of at most 100. From 0.5
    // to 40 the ratio is 80 and the axis is linear; from 0.5 to 60 it is 120 and the axis is
    // logarithmic. Without a positive minimum the axis starts logarithmic too.
    PrevLinearMean = s.UMinPositive > 0 && s.UMax / s.UMinPositive <= 100;
    LogMeanCheckBox->setChecked(!PrevLinearMean);
    PrevLinearSD = true;
    PrevZeroOrigin = false;
    ZeroOriginCheckBox->setEnabled(ZeroOriginAllowed(PrevLinearMean));
    PrevShowCI = CICheckBox->isEnabled() && CICheckBox->isChecked();
    PrevMinorTicks = true;
    PrevDataSize = PreviewSymbolSizeForCount(s.NSets);
    DSizeSpinEdit->SetValue(PrevDataSize);
    Tag = 1;
    DisplayVF();
}

// Brings the model-dependent state in line with the checked row. A box that is ticked but disabled
// counts as no band; the tick itself is kept, so the band returns when a model with intervals is
// chosen again.
void TQELAutoPreview::UpdateVP()
{
    for (int n = 1; n <= 8; ++n)
        if (VF[n]->isChecked())
            PrevModel = n;
    CurrentVF = ModelSlot(PrevModel);
    CICheckBox->setEnabled(ModelHasCI(PrevModel));
    PrevShowCI = CICheckBox->isEnabled() && CICheckBox->isChecked();
    LLRValueLabel->setText(qel::AutoStatText(AutoFitStatus.FitLogLR[PrevModel]) + QStringLiteral("  "));
}

void TQELAutoPreview::VF1Click()
{
    qel::GuardCommand(this, windowTitle(), [&] {
    if (Tag == 0)
        return;
    UpdateVP();
    // Has to follow UpdateVP, since the axis top is chosen for the newly loaded CurrentVF. A top
    // that the user had picked for the previous model is replaced here.
    ChooseRanges();
    DisplayVF();
    });
}

void TQELAutoPreview::VarRadioButtonClick()
{
    qel::GuardCommand(this, windowTitle(), [&] {
    if (Tag == 0)
        return;
    // Graph types are numbered 1 for variance, 2 for SD and 3 for CV. The CV maximum applies to
    // type 3 alone, and the logarithmic SD axis to the other two.
    const int type = CVRadioButton->isChecked() ? 3 : SDRadioButton->isChecked() ? 2 : 1;
    if (type == PrevGraphType)
        return;
    PrevGraphType = type;
    CVmaxLabel->setEnabled(type == 3);
    CVmaxComboBox->setEnabled(type == 3);
    LogSDCheckBox->setEnabled(type != 3);
    UpdateVP();
    ChooseRanges();
    DisplayVF();
    // Takes the type number, 1 to 3, as the new non-zero value, so the handlers remain active.
    Tag = PrevGraphType;
    });
}

void TQELAutoPreview::OptionsChanged()
{
    qel::GuardCommand(this, windowTitle(), [&] {
    if (Tag == 0)
        return;
    PrevLinearMean = !LogMeanCheckBox->isChecked();
    ZeroOriginCheckBox->setEnabled(ZeroOriginAllowed(PrevLinearMean));
    PrevLinearSD = !LogSDCheckBox->isChecked();
    PrevZeroOrigin = ZeroOriginCheckBox->isChecked();
    PrevMinorTicks = MinorTicksCheckBox->isChecked();
    PrevShowCI = CICheckBox->isEnabled() && CICheckBox->isChecked();
    DisplayVF();
    });
}

// Redraws with the control that caused it disabled. Disabling a widget takes its focus away, so
// the guard gives back both the enabled state and the focus, even if the drawing throws. A null
// control means a plain redraw.
void TQELAutoPreview::Redraw(QWidget* control)
{
    qel::GuardCommand(this, windowTitle(), [&] {
    if (control)
        control->setEnabled(false);
    const auto back = qScopeGuard([control] {
        if (control) {
            control->setEnabled(true);
            control->setFocus();
        }
    });
    DisplayVF();
    });
}

void TQELAutoPreview::CVmaxComboBoxChange()
{
    if (Tag == 0)
        return;
    // Text that is not a whole number converts to 0 and is turned away by the next test, which
    // leaves the previous maximum in force.
    const int v = CVmaxComboBox->currentText().toInt();
    if (v == PrevCVMax || v <= 0)
        return;
    PrevCVMax = v;
    Redraw(CVmaxComboBox);
}

void TQELAutoPreview::DSizeSpinEditChange()
{
    if (Tag == 0 || DSizeSpinEdit->GetValue() == PrevDataSize)
        return;
    PrevDataSize = DSizeSpinEdit->GetValue();
    Redraw(DSizeSpinEdit);
}

void TQELAutoPreview::TempBoxChange()
{
    const int index = TempBox->currentIndex();
    // Compares names and not positions, so choosing the current template again does no work.
    if (TempBox->currentText() == PrevTemplateName)
        return;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
    });
    qel::GuardCommand(this, windowTitle(), [&] {
        PrevTemplateIndex = index;
        PrevTemplateName = TempBox->currentText();
        ChooseGraphTemplate(index, TemplateTexts, PrevTemplate);
        PrevCurveColor = PrevTemplate.Colors[0];
        // Before Open has run there is no model to draw; the template is just stored for the first
        // drawing.
        if (Tag > 0)
            DisplayVF();
    });
}

// Changes one character in place: with '.' before and ',' now, "12.34" becomes "12,34". A caption
// without the old separator is left as it is.
void TQELAutoPreview::UpDateLLRDec(QChar Previous)
{
    const QChar now = qel::DecimalSeparator();
    QString text = LLRValueLabel->text();
    const int at = text.indexOf(Previous);
    if (at < 0 || Previous == now)
        return;
    text[at] = now;
    LLRValueLabel->setText(text);
}

void TQELAutoPreview::FormCentre()
{
    const QScreen* s = screen();
    if (!s)
        return;
    const QRect r = s->geometry();
    // The screen's own origin is added, so the window stays on its monitor. On one that starts at
    // x = 1920 and is 1920 wide, a window 900 wide goes to 1920 + 510 = 2430.
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
}

void TQELAutoPreview::CheckFormSize()
{
    CheckPreviewSize([this] { FormCentre(); }, [this] { PlaceOptions(); },
        [this] {
            // The old separator has to be saved before m_decimal is overwritten, because
            // UpDateLLRDec searches the caption for it. This callback therefore does the LLR
            // update as a side effect, while its result speaks of the template's separator.
            const QChar previous = m_decimal;
            m_decimal = qel::DecimalSeparator();
            UpDateLLRDec(previous);
            return qel::SystemDecimalChanged(PrevTemplate, PrevDecimalChar);
        },
        [this] { DisplayVF(); },
        // The output dialog, owned by this window, is centred on the screen as well.
        [this] {
            QList<QWidget*> dialogs;
            for (QDialog* d : findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
                dialogs.append(d);
            return dialogs;
        });
}

void TQELAutoPreview::OutputButtonClick()
{
    const qel::AutoPreviewOutputOpener& opener = qel::AutoPreviewOutput();
    if (!opener)
        return;
    setEnabled(false);
    const auto back = qScopeGuard([this] { setEnabled(true); });
    FormCentre();
    opener(*this);
}

// The flags stay in force until the next call and reach the painter through Inputs, so an output
// has to set them before GetGraphHeight and DrawVF. DisplayVF sets them back to screen drawing
// each time.
void TQELAutoPreview::SetPassFlags(bool OnScreen, bool Printing, bool PrintBlack)
{
    m_onScreen = OnScreen;
    m_printing = Printing;
    m_printBlack = PrintBlack;
}

// Takes a snapshot of the settings for one drawing. Means and Vars are pointers into the global
// EstimationSets and not copies, so the result must not be kept beyond a change of those sets.
qel::AutoPreviewInputs TQELAutoPreview::Inputs() const
{
    const TEstimationSets& s = EstimationSets;
    qel::AutoPreviewInputs in;
    in.Axis.GraphType = PrevGraphType;
    in.Axis.LinearMean = PrevLinearMean;
    in.Axis.LinearSD = PrevLinearSD;
    in.Axis.ZeroOrigin = PrevZeroOrigin;
    in.Axis.CVMax = PrevCVMax;
    in.Ranges.UMin = s.UMin;
    in.Ranges.UMax = s.UMax;
    in.Ranges.UMinPositive = s.UMinPositive;
    in.MeansReachZero = s.UMin <= 0;
    double vmin = 0, vmax = 0;
    // Sets are numbered from 1 and entry 0 is skipped. The first set seeds both limits, so the
    // initial zeros do not count as data: variances 4, 1 and 9 give VMin 1 and VMax 9. With no
    // sets both stay 0.
    for (int i = 1; i <= s.NSets && i < static_cast<int>(s.SetVars.size()); ++i) {
        const double v = s.SetVars[i];
        vmin = i == 1 ? v : std::min(vmin, v);
        vmax = i == 1 ? v : std::max(vmax, v);
    }
    in.Ranges.VMin = vmin;
    in.Ranges.VMax = vmax;
    in.VF = CurrentVF;
    // Model 1 that ended as the straight line is drawn in its three-parameter form.
    if (PrevModel == 1 && AutoFitResult1.SelModel == 1)
        in.VF.SelModel = 2;
    // Comes after the change of SelModel above, because the minimum is taken from in.VF. That
    // change touches the copy alone and leaves CurrentVF as estimated.
    in.Ranges.MinPredVar = MinVarianceInRange(in.VF, s.UMin, s.UMax, vmin);
    in.Means = &s.SetMeans;
    in.Vars = &s.SetVars;
    in.NSets = s.NSets;
    // Taken from the field and not from the check box: DisplayVF disables the window before it
    // calls Inputs, and Qt reports a child of a disabled window as disabled.
    in.ShowCI = PrevShowCI;
    in.MinorTicks = PrevMinorTicks;
    in.CIStyle = PrevCIStyle;
    in.DataStyle = PrevDataStyle;
    in.DataSize = PrevDataSize;
    in.XTitle = m_xTitle;
    qel::SetPreviewTemplateInputs(in, PrevTemplate, PrevCurveColor, PrevGraphType);
    in.OnScreen = m_onScreen;
    in.Printing = m_printing;
    in.PrintBlack = m_printBlack;
    in.DataVisible = Frame.DataVisible;
    return in;
}

int TQELAutoPreview::GetGraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid)
{
    return qel::AutoPreviewGraphHeight(Inputs(), PPI, PScale, GWid, Canvas.device());
}

// Draws on the caller's canvas with the same inputs as the screen. It overwrites Frame with the
// layout of this output, so a caller that leaves it there would have later gestures measured
// against the wrong plot.
void TQELAutoPreview::DrawVF(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset)
{
    const qel::AutoPreviewInputs in = Inputs();
    PrevDecimalChar = in.DecimalChar;
    LastGWid = GWid;
    LastPPI = PPI;
    Frame = qel::DrawAutoPreview(
        Canvas, in, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
}

void TQELAutoPreview::DisplayVF()
{
    qel::FailurePoint("estimation preview");
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
    });
    SetPassFlags(true, false);
    // A picture that has no size yet still gets an image of at least 1 by 1 pixel, as a painter
    // cannot work on an empty one.
    const QSize size = AutoImage->size().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    // If the image could not be allocated, the previous picture stays and the guard still restores
    // cursor and window.
    if (image.isNull())
        return;
    QPainter painter(&image);
    const qel::AutoPreviewInputs in = Inputs();
    PrevDecimalChar = in.DecimalChar;
    Frame = qel::DisplayAutoPreview(painter, size.width(), size.height(), in);
    // The painter has to let go of the image before it is converted to a pixmap.
    painter.end();
    AutoImage->setPixmap(QPixmap::fromImage(image));
}

void TQELAutoPreview::AutoImageMouseDown(int X, int Y)
{
    FStroke.Start(X, Y);
}

void TQELAutoPreview::AutoImageMouseMove(int X, int Y)
{
    FStroke.Add(X, Y);
}

void TQELAutoPreview::GestureMove(int X, int Y)
{
    FStroke.Box.Extend(X, Y);
}

void TQELAutoPreview::FormGesture(const QString& GestureName)
{
    qel::GuardCommand(this, windowTitle(), [&] {
    if (!EndStroke(AutoImage))
        return;
    // The stroke is judged against the layout of the last drawing, so Frame must belong to the
    // picture on the screen.
    qel::PreviewPlotFrame f;
    f.XOrigin = Frame.XOrigin;
    f.YOrigin = Frame.YOrigin;
    f.XAxisLen = Frame.XAxisLen;
    f.YAxisLen = Frame.YAxisLen;
    f.Strip = Frame.Strip;
    qel::PreviewGestureState s;
    s.GraphType = PrevGraphType;
    s.DataSize = PrevDataSize;
    s.CVMax = PrevCVMax;
    s.CIEnabled = CICheckBox->isEnabled();
    s.ShowCI = PrevShowCI;
    s.CIStyle = PrevCIStyle;
    CarryOutGesture(qel::PreviewGesture(GestureName, FStroke.Box, f, s));
    });
}

// Offers the reply to SharedGesture first and handles what is left. Where a control exists for the
// setting, the gesture operates that control, so its handler updates the field and redraws just as
// for a click.
void TQELAutoPreview::CarryOutGesture(const qel::PreviewGestureReply& reply)
{
    if (SharedGesture(reply, PrevGraphType, PrevDataSize, [this] { DisplayVF(); }))
        return;
    using A = qel::PreviewGestureAction;
    switch (reply.Action) {
    case A::ToggleLogMean:
        LogMeanCheckBox->toggle();
        return;
    case A::ToggleLogSD:
        LogSDCheckBox->toggle();
        return;
    case A::ToggleMinorTicks:
        MinorTicksCheckBox->toggle();
        return;
    case A::BandOn:
        PrevCIStyle = reply.Style;
        CICheckBox->setChecked(true);
        // Ticking a box that was off runs OptionsChanged through its signal and turns PrevShowCI
        // on. A box that was already ticked sends no signal, so the update is called directly
        // while PrevShowCI is still off.
        if (!PrevShowCI)
            OptionsChanged();
        return;
    case A::BandStyle:
        PrevCIStyle = reply.Style;
        DisplayVF();
        return;
    case A::GraphType:
        (reply.GraphType == 1          ? VarRadioButton
                : reply.GraphType == 2 ? SDRadioButton
                                       : CVRadioButton)
            ->setChecked(true);
        return;
    case A::CVTop: {
        // The combo box is changed with Tag at 0 to keep its handler from drawing; PrevCVMax is
        // then set by hand and one drawing follows.
        Tag = 0;
        CVmaxComboBox->setCurrentText(QString::number(reply.CVTop));
        Tag = PrevGraphType;
        PrevCVMax = reply.CVTop;
        CVmaxComboBox->setEnabled(false);
        const auto back = qScopeGuard([this] { CVmaxComboBox->setEnabled(true); });
        DisplayVF();
        return;
    }
    default:
        break;
    }
}

bool TQELAutoPreview::eventFilter(QObject* Watched, QEvent* Event)
{
    // The release point is not part of this preview's stroke.
    if (Watched == AutoImage
        && FStroke.Handle(
            Event, [this](int X, int Y) { AutoImageMouseDown(X, Y); },
            [this](int X, int Y) { AutoImageMouseMove(X, Y); },
            [this](const QString& Name) { FormGesture(Name); }, false))
        return true;
    return TQELPreviewFrame::eventFilter(Watched, Event);
}

void TQELAutoPreview::resizeEvent(QResizeEvent* Event)
{
    qel::GuardCommand(this, windowTitle(), [&] {
    TQELPreviewFrame::resizeEvent(Event);
    PlaceOptions();
    // Showing the window also brings a resize, and that can come before Open; the controls are
    // then placed but nothing is drawn.
    if (Tag > 0)
        DisplayVF();
    });
}

// Lays out the panel from size hints, so the controls must all exist already. It records the panel
// width, the design height and the design tops, from which PlaceOptions works at each resize.
void TQELAutoPreview::DesignOptionsPanel()
{
    const int m = 8, gap = 6;
    QGroupBox* groups[3] = { VFGroupBox, GraphTypeGroupBox, GraphOptionsGroupBox };
    const int bh = std::max(
        { OutputButton->sizeHint().height(), TempBox->sizeHint().height(), TempLabel->sizeHint().height() });
    int inner = OutputButton->sizeHint().width() + CloseButton->sizeHint().width()
        + HelpButton->sizeHint().width() + 2 * gap;
    for (QGroupBox* g : groups)
        inner = std::max(inner, g->sizeHint().width());
    int y = m;
    for (QGroupBox* g : groups) {
        g->setGeometry(m, y, inner, g->sizeHint().height());
        y += g->height() + gap;
    }
    const int lw = TempLabel->sizeHint().width();
    TempLabel->setGeometry(m, y, lw, bh);
    TempBox->setGeometry(m + lw + gap, y, inner - lw - gap, bh);
    y += bh + gap;
    const int ow = OutputButton->sizeHint().width();
    // Close and Help share what the output button leaves. With 300 pixels inside, an output button
    // of 100 and gaps of 6, each gets 94; with 301, Close keeps 94 and Help takes the odd pixel.
    const int cw = (inner - ow - 2 * gap) / 2;
    OutputButton->setGeometry(m, y, ow, bh);
    CloseButton->setGeometry(m + ow + gap, y, cw, bh);
    HelpButton->setGeometry(m + ow + cw + 2 * gap, y, inner - ow - cw - 2 * gap, bh);
    PanelWidth = inner + 2 * m;
    DesignHgt = y + bh + m;
    const QWidget* tops[7] = { VFGroupBox, GraphTypeGroupBox, GraphOptionsGroupBox, TempLabel, TempBox,
        OutputButton, CloseButton };
    for (int i = 0; i < 7; ++i)
        DesignTops[static_cast<std::size_t>(i)] = tops[i]->y();
    setMinimumSize(PanelWidth + AutoImage->minimumWidth(), AutoImage->minimumHeight());
    resize(PanelWidth + 480, DesignHgt);
}

// With a design height of 500, a window 600 high moves the controls down by 50. One 401 high asks
// for -49, but a first group at 8 limits the move to -8.
void TQELAutoPreview::PlaceOptions()
{
    OptionsPanel->setGeometry(width() - PanelWidth, 0, PanelWidth, height());
    AutoImage->setGeometry(0, 0, width() - PanelWidth, height());
    // Half the change of height, truncated toward zero; never above the panel's top.
    const int d = std::max((height() - DesignHgt) / 2, -DesignTops[0]);
    QWidget* controls[7] = { VFGroupBox, GraphTypeGroupBox, GraphOptionsGroupBox, TempLabel, TempBox,
        OutputButton, CloseButton };
    // Positions are worked out from the recorded tops and not from the current ones, so repeated
    // resizing does not add up to a drift.
    for (int i = 0; i < 7; ++i)
        controls[i]->move(controls[i]->x(), DesignTops[static_cast<std::size_t>(i)] + d);
    // The Help button has no entry of its own in DesignTops and takes the row of Close.
    HelpButton->move(HelpButton->x(), CloseButton->y());
}

QEL_STATE_RESET(ResetAutoPreviewState, QELAutoPreview, OutputOpener, TQELAutoPreview::Progress)
