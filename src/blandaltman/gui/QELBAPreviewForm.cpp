/*
 * Shows a variance function or Bland-Altman plot for a chosen candidate and redraws it as the user
 * changes options. Open loads the data ranges and starting choices; after that each control
 * handler copies its control into a field and redraws through Busy, Redisplay and DisplayPlot.
 * Graph types 1 to 3 are drawn by DrawVF and types 4 to 6 by DrawBAP, and both leave their axes in
 * FFrame for the mouse gestures. Tag is the gate: at 0 the handlers return at once, so code can
 * set controls without starting a redraw. Bitmap, metafile and print output reuse the same drawing
 * code through the nested Drawing adapter.
 */
#include "blandaltman/gui/QELBAPreviewForm.h"

#include "analysis/QELExtraction.h"
#include "blandaltman/BAPreview.h"
#include "blandaltman/BAState.h"
#include "blandaltman/gui/BAPlotPainter.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "datafiles/FileState.h"
#include "estimation/EstimationData.h"
#include "graphdialogs/gui/AutoPreviewOutput.h"
#include "graphdialogs/gui/BlackPrinting.h"
#include "graphdialogs/gui/ProfileGraphOutput.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "graphdialogs/GraphOutputKinds.h"
#include "grid/QELDataGrids.h"
#include "numeric/CVProfiles.h"
#include "numeric/SmallRoutines.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QSignalBlocker>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Points to the latest preview constructed and becomes null when that window is destroyed.
QPointer<TQELBAPreview> QELBAPreview;
// Optional source of the data symbol style. Open limits its answer to 1..14 and uses style 1 when
// no function is set.
std::function<int()> TQELBAPreview::ProgramDataStyle;

// The preview's drawing as the shared bitmap, metafile and print routines use it; the screen's
// geometry and pass flags come back after every output.
class TQELBAPreview::Drawing final : public qel::ProfileGraphDrawing {
public:
    explicit Drawing(TQELBAPreview& preview)
        : m_preview(preview)
    {
    }
    void SetPassFlags(bool, bool OutputFontScaling) override
    {
        // Output passes always count as off screen, whatever the first argument says; DrawVF
        // relies on this to leave ShadingPhases alone during output.
        m_preview.SetDrawingMode(false, OutputFontScaling);
    }
    int GetGraphHeight(QPainter& canvas, int PPI, int PScale, int GWid) override
    {
        return m_preview.GraphHeight(canvas, PPI, PScale, GWid);
    }
    void DrawGraph(QPainter& canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale, int XOffset,
        int YOffset, int ShadingOffset) override
    {
        m_preview.DrawGraph(canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    }
    // Must run before RestoreLayout, which would otherwise put back the default layout held in
    // m_saved.
    void SaveLayout() override { m_saved = m_preview.SaveLayout(); }
    void RestoreLayout() override
    {
        m_preview.RestoreLayout(m_saved);
        // The pass flags are not part of Layout, so the return to screen drawing is made here by
        // hand.
        m_preview.SetDrawingMode(true, false);
    }
    QString GraphFileName() const override { return m_preview.DataFileName; }

private:
    TQELBAPreview& m_preview;
    TQELBAPreview::Layout m_saved;
};

// Leaves the window built and placed but without data: the candidate buttons are disabled and
// nothing is plotted until Open succeeds. The template is loaded before the geometry, which is
// constructed from it.
TQELBAPreview::TQELBAPreview(QWidget* Owner)
    : TQELPreviewFrame(Owner)
{
    setWindowTitle(QStringLiteral("View variance functions and preview Bland-Altman analysis"));
    BAPImage = MakePicture();
    BuildControls();

    // Creation: the templates ("Program default" and the stored ones, the stored default chosen).
    QELGraphOutput = nullptr;
    LoadTemplates(PreviewTemplateIndex, PreviewTemplateName, PreviewTemplate);
    CurveColor = PreviewTemplate.Colors[0];
    PlotDecimalSeparator = qel::TemplateDecimalChar(PreviewTemplate.DecSep);
    FDecimal = qel::DecimalSeparator();
    {
        // Blocking the signal keeps this first selection from running CVmaxComboBoxChange. A
        // maximum that is not in the list makes findText return -1, which leaves the box with no
        // selection.
        const QSignalBlocker block(CVmaxComboBox);
        CVmaxComboBox->setCurrentIndex(CVmaxComboBox->findText(QString::number(PreviewCVMax)));
    }
    FGeo = std::make_unique<qel::BAPlotGeometry>(BlandAltmanState, PreviewTemplate);
    HatchDirection = 1;
    PreviewGraphType = 1;
    QELBAPreview = this;
    CheckFormSize();
    FormCentre();
    if (TQELBlandAltman::UpdateProgressBar)
        TQELBlandAltman::UpdateProgressBar();
}

TQELBAPreview::~TQELBAPreview()
{
    // The test keeps an older preview from clearing the pointer after a newer one has registered
    // itself.
    if (QELBAPreview == this)
        QELBAPreview = nullptr;
}

// Creates the controls, connects their handlers and then stacks the groups in the options panel.
// The button order in the type loop has to match the numbering 1 to 6 used by VarRadioButtonClick
// and CarryOutGesture.
void TQELBAPreview::BuildControls()
{
    VFGroupBox = new QGroupBox(QStringLiteral(" Variance &Function "), OptionsPanel);
    auto* vfLayout = new QGridLayout(VFGroupBox);
    Compact(vfLayout);
    auto* candidates = new QButtonGroup(this);
    // Candidates count from 1, so this loop leaves element 0 of VF alone.
    for (int c = 1; c <= 12; ++c) {
        VF[c] = new QRadioButton(qel::BAPreviewCandidateCaption(TBlandAltmanAutoVF {}, c), VFGroupBox);
        VF[c]->setEnabled(false);
        qel::SetHelpContext(VF[c], c <= 6 ? 5010 : 5012);
        candidates->addButton(VF[c]);
        // Candidates 1 to 6 fill the left column and 7 to 12 the right; candidate 8 goes to row (8
        // - 1) % 6 = 1, column 1.
        vfLayout->addWidget(VF[c], (c - 1) % 6, c <= 6 ? 0 : 1);
        // The candidate's function is prepared before its plot is drawn: a failure of either is
        // reported over this window.
        connect(VF[c], &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice emits toggled twice, once for the button switched off and once
            // for the one switched on; the second alone starts work.
            if (on)
                qel::GuardCommand(
                    this, windowTitle(), [this] { VF1Click(); },
                    [this] {
                        // The function drawn stays the one chosen before.
                        if (PreviewVFIndex < 1 || PreviewVFIndex >= int(VF.size()) || !VF[PreviewVFIndex])
                            return;
                        // With its signals blocked, checking the former button does not call
                        // VF1Click again. The exclusive group still unchecks the button that
                        // failed.
                        const QSignalBlocker quiet(VF[PreviewVFIndex]);
                        VF[PreviewVFIndex]->setChecked(true);
                        // VF1Click shows the new candidate's statistic before it prepares the
                        // function, so after a failure the labels must go back as well.
                        ShowBPLabels(PreviewVFIndex);
                    });
        });
    }
    auto* bp = new QHBoxLayout;
    BPLabel = new QLabel(QStringLiteral("Breusch-Pagan Statistic"), VFGroupBox);
    QPalette blue = BPLabel->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    BPLabel->setPalette(blue);
    BPLabelA = new QLabel(VFGroupBox);
    BPLabelA->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    BPLabelB = new QLabel(VFGroupBox);
    bp->addWidget(BPLabel);
    bp->addWidget(BPLabelA, 1);
    bp->addWidget(BPLabelB, 1);
    vfLayout->addLayout(bp, 6, 0, 1, 2);

    GraphTypeGroupBox = new QGroupBox(QStringLiteral(" Graph Type "), OptionsPanel);
    auto* typeLayout = new QGridLayout(GraphTypeGroupBox);
    Compact(typeLayout);
    MakeGraphTypes();
    BARadioButton
        = new QRadioButton(QStringLiteral("&Bland-Altman: normalisation by predicted SD"), GraphTypeGroupBox);
    BTRadioButton = new QRadioButton(
        QStringLiteral("Bland-&Altman: back-transformed to original measurement scale"), GraphTypeGroupBox);
    BTPRadioButton = new QRadioButton(
        QStringLiteral("Bland-Altma&n: back-transformed as percentage values"), GraphTypeGroupBox);
    auto* first = new QHBoxLayout;
    MakeCVMaxChoice(first);
    first->addStretch(1);
    typeLayout->addLayout(first, 0, 0);
    typeLayout->addWidget(BARadioButton, 1, 0);
    typeLayout->addWidget(BTRadioButton, 2, 0);
    typeLayout->addWidget(BTPRadioButton, 3, 0);
    const int typeHelp[6] = { 5014, 5016, 5018, 5020, 5022, 5024 };
    int i = 0;
    for (QRadioButton* b :
        { VarRadioButton, SDRadioButton, CVRadioButton, BARadioButton, BTRadioButton, BTPRadioButton }) {
        qel::SetHelpContext(b, typeHelp[i++]);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                VarRadioButtonClick();
        });
    }
    qel::SetHelpContext(CVmaxComboBox, 524);
    connect(CVmaxComboBox, &QComboBox::currentIndexChanged, this, [this] { CVmaxComboBoxChange(); });

    MakeDesignOptions();
    qel::SetHelpContext(LogMeanCheckBox, 5026);
    qel::SetHelpContext(LogSDCheckBox, 5028);
    qel::SetHelpContext(ZeroOriginCheckBox, 5030);
    qel::SetHelpContext(MinorTicksCheckBox, 5032);
    qel::SetHelpContext(CICheckBox, 5034);
    qel::SetHelpContext(DSizeSpinEdit, 5036);
    connect(LogMeanCheckBox, &QCheckBox::toggled, this, [this] { LogMeanCheckBoxClick(); });
    connect(LogSDCheckBox, &QCheckBox::toggled, this, [this] { LogSDCheckBoxClick(); });
    connect(ZeroOriginCheckBox, &QCheckBox::toggled, this, [this] { ZeroOriginCheckBoxClick(); });
    connect(MinorTicksCheckBox, &QCheckBox::toggled, this, [this] { MinorTicksCheckBoxClick(); });
    connect(CICheckBox, &QCheckBox::toggled, this, [this] { CICheckBoxClick(); });
    // The handler listens to the text, so typed digits count as well as steps; it compares the
    // value itself to skip changes that leave the size as it was.
    connect(DSizeSpinEdit, &QLineEdit::textChanged, this, [this] { DSizeSpinEditChange(); });

    MakeButtons();
    TempBox->setMaxVisibleItems(15);
    qel::SetHelpContext(TempBox, 5038);
    qel::SetHelpContext(OutputButton, 470);
    qel::SetHelpContext(CloseButton, 3728);
    qel::SetHelpContext(HelpButton, 4890);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(5000, this); });
    qel::InstallContextHelp(this, 5000);
    connect(OutputButton, &QPushButton::clicked, this, [this] { OutputButtonClick(); });
    connect(TempBox, &QComboBox::currentIndexChanged, this, [this] { TempBoxChange(); });

    auto* panel = new QVBoxLayout(OptionsPanel);
    panel->setContentsMargins(8, 8, 8, 8);
    panel->setSpacing(6);
    panel->addStretch(1);
    panel->addWidget(VFGroupBox);
    panel->addWidget(GraphTypeGroupBox);
    panel->addWidget(GraphOptionsGroupBox);
    auto* temp = new QHBoxLayout;
    temp->addWidget(TempLabel);
    temp->addWidget(TempBox, 1);
    panel->addLayout(temp);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(OutputButton);
    buttons->addWidget(CloseButton);
    buttons->addWidget(HelpButton);
    panel->addLayout(buttons);
    panel->addStretch(1);
    // Measured after the layout is complete, since the size hint depends on the controls in it. A
    // hint of 400 gives a panel of 436 and a window 436 + 738 = 1174 wide. PlaceOptions later uses
    // this width unchanged.
    PanelWidth = std::max(436, OptionsPanel->sizeHint().width());
    DesignHgt = OptionsPanel->sizeHint().height();
    setMinimumSize(PanelWidth + BAPImage->minimumWidth(), DesignHgt);
    resize(PanelWidth + 738, std::max(DesignHgt, 627));
}

// Binds the preview to a grid and draws the first plot, a variance graph of the given candidate.
// It returns false after reporting that the ranges could not be prepared, and Tag then stays 0, so
// the handlers remain inactive. Grid is kept by address and must outlive the preview's use of it.
bool TQELBAPreview::Open(const TQELDataGrid& Grid, int Candidate)
{
    // Closes the gate while the controls below are set; their handlers would otherwise redraw from
    // fields that are only partly filled.
    Tag = 0;
    FGrid = &Grid;
    DataFileName = Grid.FileName;
    DataType = Grid.DataType;
    const TBlandAltmanAutoVF& A = BlandAltmanAutoVF;
    for (int c = 1; c <= 12; ++c) {
        VF[c]->setEnabled(qel::BAPreviewCandidateEnabled(A, c));
        VF[c]->setText(qel::BAPreviewCandidateCaption(A, c));
    }
    // Out-of-range candidates go to the nearest end: 0 becomes 1 and 15 becomes 12.
    const int c = std::clamp(Candidate, 1, 12);
    VF[c]->setChecked(true);
    VF[c]->setFocus();
    PreviewVFIndex = c;
    LastGraphType = 1;
    ShowBPLabels(c);
    const qel::BAPreviewVFRanges r = qel::PrepareBAPreviewVF(Grid, c, false);
    if (!r.Ok) {
        ReportPairDataFailure();
        return false;
    }
    MinPredVar = r.MinPredVar;
    PreviewCVMax = r.CVMax;
    const TEstimationSets& sets = EstimationSets;
    // Means that span more than a factor of 100 start on a log axis: 2 to 150 gives 75 and stays
    // linear, 2 to 500 gives 250 and does not. A minimum of zero or less is not divided by; it
    // takes the huge ratio and so the log choice.
    const double ratio = sets.UMin > 0 ? sets.UMax / sets.UMin : 1e300;
    LinearMean = ratio <= 100;
    LogMeanCheckBox->setChecked(!LinearMean);
    ZeroOriginCheckBox->setEnabled(qel::BAPreviewZeroOriginAllowed(A, LinearMean));
    LinearSD = true;
    ShowCI = true;
    MinorTicks = true;
    ZeroOrigin = false;
    // The starting symbol size follows from the number of sets; the spin edit is given the same
    // value so that later comparisons against it hold.
    PreviewDataSize = PreviewSymbolSizeForCount(EstimationSets.NSets);
    DSizeSpinEdit->SetValue(PreviewDataSize);
    PreviewDataStyle = ProgramDataStyle ? std::clamp(ProgramDataStyle(), 1, 14) : 1;
    // The gate opens once all fields are set. From here on a resize redraws too, because
    // resizeEvent tests Tag.
    Tag = 1;
    DisplayVF();
    return true;
}

// Open can fail before the window is shown, so the message then belongs to the parent instead of a
// hidden window.
void TQELBAPreview::ReportPairDataFailure()
{
    qel::ShowMessage(qel::MessageIcon::Error, QString::fromLatin1(qel::BAPreviewDataMessage), QMessageBox::Ok,
        isVisible() ? this : parentWidget());
}

void TQELBAPreview::ShowBPLabels(int c)
{
    const qel::BAPreviewBPTexts t = qel::BAPreviewBPText(BlandAltmanAutoVF.BPValue[c]);
    BPLabelA->setText(t.Statistic);
    BPLabelB->setText(t.P);
    // Remembers the separator in force when the texts were made; UpDateBPDec searches the labels
    // for this character.
    FLabelDecimal = qel::DecimalSeparator();
}

// Reads the choice from the buttons, not from PreviewVFIndex, which still holds the candidate last
// drawn while a change is under way. Candidate 1 is the fallback, so it is also the answer when no
// button is checked.
int TQELBAPreview::GetVFIndex() const
{
    static constexpr int Order[11] = { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    for (int c : Order)
        if (VF[c]->isChecked())
            return c;
    return 1;
}

// Runs a redraw with the window disabled and a wait cursor, and gives the focus to Control
// afterwards. A null Control leaves the focus alone. The scope guard undoes the busy state even
// when Redraw throws.
void TQELBAPreview::Busy(QWidget* Control, const std::function<void()>& Redraw)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto back = qScopeGuard([this, Control] {
            // Input that queued up during the redraw is delivered while the window is still
            // disabled, so it is dropped. Enabling first would let those clicks start further
            // redraws.
            QApplication::processEvents();
            setEnabled(true);
            QApplication::restoreOverrideCursor();
            // Disabling the window takes the focus away, hence the explicit return. A control that
            // its handler has disabled for the redraw is passed over.
            if (Control && Control->isEnabled() && isVisible())
                Control->setFocus();
        });
        Redraw();
    });
}

void TQELBAPreview::Redisplay()
{
    if (PreviewGraphType > 3)
        DisplayBAP();
    else
        DisplayVF();
}

// A false result comes after the user has been told; the caller then has to put its own selection
// back.
bool TQELBAPreview::PrepareNormalisation(int c)
{
    if (qel::PrepareBAPreviewNormalisation(c))
        return true;
    qel::ShowMessage(qel::MessageIcon::Information, QString::fromLatin1(qel::BAPreviewNormalisationMessage),
        QMessageBox::Ok, this);
    return false;
}

// Refreshes the ranges that VFInputs passes on for candidate c. On failure the earlier ranges stay
// as they were, so the previous plot can still be drawn.
bool TQELBAPreview::PrepareVF(int c)
{
    const qel::BAPreviewVFRanges r = qel::PrepareBAPreviewVF(*FGrid, c, true);
    if (!r.Ok) {
        ReportPairDataFailure();
        return false;
    }
    MinPredVar = r.MinPredVar;
    PreviewCVMax = r.CVMax;
    // The gate is closed while the box takes the new maximum, since the caller redraws anyway.
    // Restoring the saved value, not a fixed 1, keeps the gate as the caller had it.
    const int keep = Tag;
    Tag = 0;
    CVmaxComboBox->setCurrentIndex(CVmaxComboBox->findText(QString::number(PreviewCVMax)));
    Tag = keep;
    return true;
}

// A change of family replaces the user's symbol size with the one for the current number of sets;
// otherwise the size in the spin edit is kept. The gate is closed for the spin edit so that the
// caller's redraw is the only one.
void TQELBAPreview::ApplyDataSize(bool FamilyChange)
{
    if (FamilyChange) {
        PreviewDataSize = PreviewSymbolSizeForCount(EstimationSets.NSets);
        const int keep = Tag;
        Tag = 0;
        DSizeSpinEdit->SetValue(PreviewDataSize);
        Tag = keep;
    } else {
        PreviewDataSize = DSizeSpinEdit->GetValue();
    }
}

// Switches the graph type: it finds the new type, adjusts the dependent controls, prepares the
// data and draws. PreviewGraphType changes before preparation, while LastGraphType changes after a
// successful drawing and so names the type to return to.
void TQELBAPreview::VarRadioButtonClick()
{
    if (Tag == 0 || !FGrid)
        return;
    QRadioButton* const buttons[6]
        = { VarRadioButton, SDRadioButton, CVRadioButton, BARadioButton, BTRadioButton, BTPRadioButton };
    int type = 0;
    // Looks for a checked button that differs from the current type. When there is none, type
    // stays 0 and nothing is redrawn.
    for (int i = 0; i < 6; ++i)
        if (buttons[i]->isChecked() && i + 1 != PreviewGraphType) {
            type = i + 1;
            break;
        }
    if (type == 0)
        return;
    // True when the change crosses between types 1 to 3 and 4 to 6: from 2 to 5 it is true, from 4
    // to 5 false. Below it is narrowed to candidates above 6, so candidates 1 to 6 keep the symbol
    // size.
    bool family = type <= 3 ? PreviewGraphType > 3 : PreviewGraphType < 4;
    PreviewGraphType = type;
    CVmaxLabel->setEnabled(type == 3);
    CVmaxComboBox->setEnabled(type == 3);
    LogSDCheckBox->setEnabled(type <= 2);
    // Types 1 to 3 leave LimitLabels untouched; among the others, only type 4 turns it on.
    if (type >= 4)
        LimitLabels = type == 4;
    const int c = GetVFIndex();
    family = family && c > 6;
    QRadioButton* back = nullptr;
    Busy(buttons[type - 1], [&] {
        if (type >= 4) {
            if (!PrepareNormalisation(c)) {
                back = buttons[LastGraphType - 1];
                return;
            }
            ApplyDataSize(family);
            DisplayBAP();
        } else {
            if (!PrepareVF(c)) {
                back = buttons[LastGraphType - 1];
                return;
            }
            ApplyDataSize(family);
            DisplayVF();
        }
        PreviewVFIndex = c;
        LastGraphType = PreviewGraphType;
    });
    // A graph type is never 0, so this also keeps the gate open for the call that follows.
    Tag = PreviewGraphType;
    if (back) {
        // Done after Busy has enabled the window again. Checking the button enters this method
        // once more: if 2 to 4 failed, PreviewGraphType is 4 and LastGraphType 2, so the second
        // pass sees type 2 as new, resets the dependent controls and redraws it.
        back->setChecked(true);
        back->setFocus();
    }
}

// Changes the candidate within the current graph type. Preparation comes before Busy, so a refusal
// leaves the picture as it is until the former choice is put back.
void TQELBAPreview::VF1Click()
{
    if (Tag == 0 || !FGrid)
        return;
    const int c = GetVFIndex();
    // Candidates 1 to 6 and 7 to 12 form two families: going from 3 to 9 counts as a change, from
    // 3 to 5 does not.
    const bool family = (PreviewVFIndex < 7 && c > 6) || (PreviewVFIndex > 6 && c <= 6);
    ShowBPLabels(c);
    if (PreviewGraphType > 3) {
        if (!PrepareNormalisation(c)) {
            // Checking the former button runs this method again through toggled, which restores
            // its labels, prepares it and redraws. Should that fail too, the button is already
            // checked and the second attempt ends there.
            VF[PreviewVFIndex]->setChecked(true);
            VF[PreviewVFIndex]->setFocus();
            return;
        }
        PreviewDataSize = DSizeSpinEdit->GetValue();
        Busy(VF[c], [this] { DisplayBAP(); });
    } else {
        if (!PrepareVF(c)) {
            // The function drawn stays the one chosen before.
            ShowBPLabels(PreviewVFIndex);
            VF[PreviewVFIndex]->setChecked(true);
            VF[PreviewVFIndex]->setFocus();
            return;
        }
        ApplyDataSize(family);
        Busy(VF[c], [this] { DisplayVF(); });
    }
    // Updated last, because the family test and the ways back above need the candidate drawn
    // before.
    PreviewVFIndex = c;
    LastGraphType = PreviewGraphType;
}

void TQELBAPreview::LogMeanCheckBoxClick()
{
    if (Tag == 0)
        return;
    LinearMean = !LogMeanCheckBox->isChecked();
    // Whether a zero origin is allowed depends on the mean axis being linear, so its box is
    // updated with every change of that axis.
    ZeroOriginCheckBox->setEnabled(qel::BAPreviewZeroOriginAllowed(BlandAltmanAutoVF, LinearMean));
    Busy(LogMeanCheckBox, [this] { Redisplay(); });
}

void TQELBAPreview::LogSDCheckBoxClick()
{
    if (Tag == 0)
        return;
    // The box says log while the field says linear, so the two are always opposites;
    // CarryOutGesture depends on this.
    LinearSD = !LogSDCheckBox->isChecked();
    Busy(LogSDCheckBox, [this] { Redisplay(); });
}

void TQELBAPreview::ZeroOriginCheckBoxClick()
{
    if (Tag == 0)
        return;
    ZeroOrigin = ZeroOriginCheckBox->isChecked();
    Busy(ZeroOriginCheckBox, [this] { Redisplay(); });
}

void TQELBAPreview::MinorTicksCheckBoxClick()
{
    if (Tag == 0)
        return;
    MinorTicks = MinorTicksCheckBox->isChecked();
    Busy(MinorTicksCheckBox, [this] { Redisplay(); });
}

void TQELBAPreview::CICheckBoxClick()
{
    if (Tag == 0)
        return;
    ShowCI = CICheckBox->isChecked();
    Busy(CICheckBox, [this] { Redisplay(); });
}

void TQELBAPreview::CVmaxComboBoxChange()
{
    if (Tag == 0)
        return;
    const int v = CVmaxComboBox->currentText().toInt();
    // Text that is not a number, including the empty text of a box without selection, converts to
    // 0 and is ignored here.
    if (v == PreviewCVMax || v <= 0)
        return;
    PreviewCVMax = v;
    CVmaxComboBox->setEnabled(false);
    // Declared before the call to Busy, so the box comes back after the redraw has ended, and then
    // only if the graph type is still 3.
    const auto back = qScopeGuard([this] { CVmaxComboBox->setEnabled(PreviewGraphType == 3); });
    Busy(CVmaxComboBox, [this] { DisplayVF(); });
}

void TQELBAPreview::DSizeSpinEditChange()
{
    // Several texts can stand for the same size; comparing values avoids a redraw for them.
    if (Tag == 0 || DSizeSpinEdit->GetValue() == PreviewDataSize)
        return;
    PreviewDataSize = DSizeSpinEdit->GetValue();
    DSizeSpinEdit->setEnabled(false);
    const auto back = qScopeGuard([this] { DSizeSpinEdit->setEnabled(true); });
    Busy(DSizeSpinEdit, [this] { Redisplay(); });
}

void TQELBAPreview::TempBoxChange()
{
    const int index = TempBox->currentIndex();
    // Compares names, not positions, so choosing the template already in use does nothing.
    if (TempBox->currentText() == PreviewTemplateName)
        return;
    PreviewTemplateIndex = index;
    PreviewTemplateName = TempBox->currentText();
    ChooseGraphTemplate(index, TemplateTexts, PreviewTemplate);
    CurveColor = PreviewTemplate.Colors[0];
    // Before Open has finished, the template is stored but there is no prepared data to draw.
    if (Tag > 0)
        Busy(nullptr, [this] { Redisplay(); });
}

// Offers print, bitmap and metafile output of the current plot. The kind separates the two plot
// families, 20 for types 4 to 6 and 19 for types 1 to 3, and the routines are registered under it
// before the dialog opens.
void TQELBAPreview::OutputButtonClick()
{
    FormCentre();
    // Uses the layer count left by the last drawing: 3 phases give 6. A variance plot drawn on
    // screen has reset the count, so it gives 0.
    OutputShadingTag = 2 * ShadingPhases;
    const int kind = PreviewGraphType > 3 ? 20 : 19;
    qel::GraphOutputRoutines routines;
    routines.Print = [this](int ShadingOffset) { PrintPrevPlot(ShadingOffset); };
    routines.Bitmap
        = [this](int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam) {
              CustomPrevBitmap(CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
          };
    routines.Metafile
        = [this](int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam) {
              CustomPrevEMF(CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
          };
    routines.GraphFileName = [this] { return DataFileName; };
    qel::RegisterGraphOutput(kind, std::move(routines));
    // The registered routines capture this window, so they are withdrawn on leaving the method,
    // also when the dialog ends with an exception.
    const auto unregister = qScopeGuard([kind] { qel::UnregisterGraphOutput(kind); });
    qel::RunPlotOutputDialog(this,
        kind == 20 ? QStringLiteral("Output Bland-Altman preview plot")
                   : QStringLiteral("Output normalising variance function plot"),
        kind, ShowCI, OutputShadingTag);
}

// Exchanges the decimal sign in the statistic labels without computing them again: with a change
// from point to comma, "3.84" becomes "3,84". Empty texts and texts without the old sign stay as
// they are.
void TQELBAPreview::UpDateBPDec()
{
    const QChar now = qel::DecimalSeparator();
    for (QLabel* l : { BPLabelA, BPLabelB }) {
        QString text = l->text();
        const int at = text.indexOf(FLabelDecimal);
        if (text.isEmpty() || at < 0 || FLabelDecimal == now)
            continue;
        text[at] = now;
        l->setText(text);
    }
    // Set after the loop, because both labels have to be searched for the old sign.
    FLabelDecimal = now;
}

void TQELBAPreview::FormCentre()
{
    qel::CentreOnScreen(this);
}

void TQELBAPreview::CheckFormSize()
{
    CheckPreviewSize([this] { FormCentre(); }, [this] { PlaceOptions(); },
        [this] {
            // The labels are brought up to date as a side effect of this check, whatever the
            // answer about the plot turns out to be.
            UpDateBPDec();
            return qel::SystemDecimalChanged(PreviewTemplate, PlotDecimalSeparator);
        },
        [this] { Redisplay(); }, [] { return QList<QWidget*> { QELGraphOutput.data() }; });
}

// The panel keeps its width at the right edge and the picture takes what is left, so widening the
// window enlarges the plot alone.
void TQELBAPreview::PlaceOptions()
{
    OptionsPanel->setGeometry(width() - PanelWidth, 0, PanelWidth, height());
    BAPImage->setGeometry(0, 0, width() - PanelWidth, height());
}

void TQELBAPreview::SetDrawingMode(bool OnScreen, bool Printing)
{
    FOnScreen = OnScreen;
    FPrinting = Printing;
}

// Gathers the current choices and ranges for one height or drawing pass. It is built afresh each
// time, so measuring and drawing agree as long as no field changes between them.
qel::AutoPreviewInputs TQELBAPreview::VFInputs() const
{
    const TEstimationSets& s = EstimationSets;
    qel::AutoPreviewInputs in;
    in.Axis.GraphType = std::clamp(PreviewGraphType, 1, 3);
    in.Axis.LinearMean = LinearMean;
    in.Axis.LinearSD = LinearSD;
    in.Axis.ZeroOrigin = ZeroOrigin;
    in.Axis.CVMax = PreviewCVMax;
    in.Ranges.UMin = s.UMin;
    in.Ranges.UMax = s.UMax;
    in.Ranges.UMinPositive = s.UMin;
    in.Ranges.VMin = VMin;
    in.Ranges.VMax = VMax;
    in.Ranges.MinPredVar = MinPredVar;
    in.VF = CurrentVF;
    // These are addresses of the shared estimation data, not copies, so the result should be used
    // at once and not stored.
    in.Means = &s.SetMeans;
    in.Vars = &s.SetVars;
    in.NSets = s.NSets;
    in.ShowCI = ShowCI;
    in.MinorTicks = MinorTicks;
    in.CIStyle = HatchDirection;
    in.DataStyle = PreviewDataStyle;
    in.DataSize = PreviewDataSize;
    in.XTitle = DataType;
    qel::SetPreviewTemplateInputs(in, PreviewTemplate, CurveColor, in.Axis.GraphType);
    in.MeansReachZero = s.UMin <= 0;
    in.OnScreen = FOnScreen;
    in.Printing = FPrinting;
    // The pointer is tested before the check box is read, since the output dialog may not exist.
    in.PrintBlack = FPrinting && QELGraphOutput && QELGraphOutput->PrnBWCheckBox->isChecked();
    // Carried over from the frame of the latest variance plot, which DrawVF replaces after each
    // drawing.
    in.DataVisible = FVFFrame.DataVisible;
    in.DataOnTopVarianceOnly = true;
    return in;
}

int TQELBAPreview::GetGraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid)
{
    return qel::AutoPreviewGraphHeight(VFInputs(), PPI, PScale, GWid, Canvas.device());
}

void TQELBAPreview::DrawVF(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset)
{
    const qel::AutoPreviewInputs in = VFInputs();
    PlotDecimalSeparator = in.DecimalChar;
    FVFFrame = qel::DrawAutoPreview(
        Canvas, in, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    // Copied into the common frame so that FormGesture can locate a stroke without asking which
    // painter drew the plot.
    FFrame.XOrigin = FVFFrame.XOrigin;
    FFrame.YOrigin = FVFFrame.YOrigin;
    FFrame.XAxisLen = FVFFrame.XAxisLen;
    FFrame.YAxisLen = FVFFrame.YAxisLen;
    FFrame.Strip = FVFFrame.Strip;
    // An on-screen variance plot clears the count that a Bland-Altman plot may have left; output
    // passes keep it.
    if (FOnScreen)
        ShadingPhases = 0;
}

// Fills the shared geometry with the current pairs and view settings. Both the height and the
// drawing call it first, so neither depends on what an earlier pass left there.
void TQELBAPreview::PrepareGeometry()
{
    qel::BAPlotGeometry& g = *FGeo;
    g.Pairs = BlandAltmanAutoVF.StoreNSets;
    // The array addresses are taken again for each pass, so a change of the arrays between passes
    // does not leave old pointers in use.
    g.Means = BAMeans.data();
    g.Diffs = BADiffs.data();
    g.Shift = BAShift;
    g.MinPositiveMean = BAMinPositiveMean;
    qel::BAPreviewView v;
    v.GraphType = std::clamp(PreviewGraphType, 4, 6);
    v.LinearMean = LinearMean;
    v.ZeroOrigin = ZeroOrigin;
    v.ShowCI = ShowCI;
    v.LimitLabels = LimitLabels;
    v.DataStyle = PreviewDataStyle;
    v.DataSize = PreviewDataSize;
    v.HatchDirection = HatchDirection;
    v.OnScreen = FOnScreen;
    v.Printing = FPrinting;
    g.S = qel::BAPreviewViewSettings(v);
}

int TQELBAPreview::GetBAGraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid)
{
    PrepareGeometry();
    return qel::BAPlotHeight(Canvas, *FGeo, PPI, PScale, GWid);
}

void TQELBAPreview::DrawBAP(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset)
{
    PrepareGeometry();
    qel::BAPaintOptions o;
    o.XMinorTicks = MinorTicks;
    o.YMinorTicks = MinorTicks;
    o.YTitle = qel::BAPreviewYTitle(PreviewTemplate, PreviewGraphType);
    o.PrintBlack = FPrinting && QELGraphOutput && QELGraphOutput->PrnBWCheckBox->isChecked();
    // The layer count of the previous drawing goes in, and the count returned below replaces it
    // for the next drawing and for OutputButtonClick.
    const qel::BAPaintResult r = qel::PaintBAPlot(
        Canvas, *FGeo, o, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset, ShadingPhases);
    PlotDecimalSeparator = r.Decimal;
    ShadingPhases = r.ShadingLayers;
    const qel::BAPlotGeometry& g = *FGeo;
    FFrame.XOrigin = g.BAPlotLeft;
    FFrame.YOrigin = g.BAPlotBottom;
    FFrame.XAxisLen = g.BAPlotWidth;
    FFrame.YAxisLen = g.BAPlotHeight;
    FFrame.Strip = r.TickBand;
}

int TQELBAPreview::GraphHeight(QPainter& Canvas, int PPI, int PScale, int GWid)
{
    return PreviewGraphType > 3 ? GetBAGraphHeight(Canvas, PPI, PScale, GWid)
                                : GetGraphHeight(Canvas, PPI, PScale, GWid);
}

void TQELBAPreview::DrawGraph(QPainter& Canvas, int Wid, int Hgt, int GWid, int GHgt, int PPI, int PScale,
    int XOffset, int YOffset, int ShadingOffset)
{
    LastGWid = GWid;
    LastPPI = PPI;
    if (PreviewGraphType > 3)
        DrawBAP(Canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
    else
        DrawVF(Canvas, Wid, Hgt, GWid, GHgt, PPI, PScale, XOffset, YOffset, ShadingOffset);
}

// Draws the current graph into an image of the picture's size and shows it when complete. The plot
// takes 94 percent of the width and shrinks if its height would exceed 94 percent of the picture.
void TQELBAPreview::DisplayPlot()
{
    qel::FailurePoint("Bland-Altman preview");
    if (TQELBlandAltman::UpdateProgressBar)
        TQELBlandAltman::UpdateProgressBar();
    SetDrawingMode(true, false);
    // The lower limit of 50 by 50 keeps the sizes computed below above zero while the window is
    // being laid out or made very small.
    const QSize size = BAPImage->size().expandedTo(QSize(50, 50));
    QImage image(size, QImage::Format_RGB32);
    // The image is null when its memory could not be had; the picture shown before then stays.
    if (image.isNull())
        return;
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixmap is made.
        QPainter painter(&image);
        const int Wid = size.width(), Hgt = size.height();
        int GWid = Wid * 94 / 100;
        int PPI = static_cast<int>(std::nearbyint(GWid / 7.0));
        int GHgt = GraphHeight(painter, PPI, 0, GWid);
        // With a picture of 738 by 627, GWid is 693 and PPI 99. If the height comes out as 700,
        // above the limit of 589, GWid becomes 693 * 589 / 700 = 583 and PPI 83. The height is
        // then measured again for the new scale, not just scaled down.
        if (Hgt * 94 / 100 < GHgt) {
            GWid = GWid * (Hgt * 94 / 100) / std::max(1, GHgt);
            PPI = static_cast<int>(std::nearbyint(GWid / 7.0));
            GHgt = GraphHeight(painter, PPI, 0, GWid);
        }
        ScreenPPI = PPI;
        DrawGraph(painter, Wid, Hgt, GWid, GHgt, PPI, 0, (Wid - GWid) / 2, (Hgt - GHgt) / 2, 4);
    }
    BAPImage->setPixmap(QPixmap::fromImage(image));
}

// Both display methods take the same path; GraphHeight and DrawGraph choose the painter from
// PreviewGraphType.
void TQELBAPreview::DisplayVF()
{
    DisplayPlot();
}

void TQELBAPreview::DisplayBAP()
{
    DisplayPlot();
}

// Holds what a drawing pass overwrites and the screen still needs: both frames, the plot geometry
// and the resolution. The pass flags and ShadingPhases are not included.
TQELBAPreview::Layout TQELBAPreview::SaveLayout() const
{
    return { FFrame, FVFFrame, FGeo->SaveLayout(), ScreenPPI };
}

void TQELBAPreview::RestoreLayout(const Layout& L)
{
    FFrame = L.Frame;
    FVFFrame = L.VFFrame;
    FGeo->RestoreLayout(L.BA);
    ScreenPPI = L.ScreenPPI;
}

void TQELBAPreview::CustomPrevBitmap(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    Drawing drawing(*this);
    qel::CustomBitmap(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

void TQELBAPreview::CustomPrevEMF(
    int CWid, int CHgt, int Margin, int ShadingOffset, bool CalcHgt, const QString& FilNam)
{
    Drawing drawing(*this);
    qel::CustomEMF(drawing, CWid, CHgt, Margin, ShadingOffset, CalcHgt, FilNam);
}

// Prints the current plot and then returns to screen geometry and colours. The layout is saved
// before the flags change, and the guards put everything back even if printing throws.
void TQELBAPreview::PrintPrevPlot(int ShadingOffset)
{
    const bool black = QELGraphOutput && QELGraphOutput->PrnBWCheckBox->isChecked();
    Drawing drawing(*this);
    drawing.SaveLayout();
    const auto back = qScopeGuard([&drawing] { drawing.RestoreLayout(); });
    SetDrawingMode(false, true);
    const bool ba = PreviewGraphType > 3;
    // Black printing turns the curve colour (types 1 to 3) or the data colour (4 to 6) black too.
    const qel::ScopedBlackPrinting blackAndWhite(
        PreviewTemplate, ba ? PreviewTemplate.BADataColor : CurveColor, black);
    qel::PrintPreviewPage(drawing,
        ba ? QStringLiteral("Bland-Altman preview plot")
           : QStringLiteral("Normalising variance function plot"),
        DataFileName,
        ba ? QStringLiteral("Bland-Altman preview plot") : QStringLiteral("Normalising variance function"),
        ShadingOffset);
}

void TQELBAPreview::BAPImageMouseDown(int X, int Y)
{
    FStroke.Start(X, Y);
}

void TQELBAPreview::BAPImageMouseMove(int X, int Y)
{
    GestureMove(X, Y);
}

void TQELBAPreview::GestureMove(int X, int Y)
{
    FStroke.Add(X, Y);
}

void TQELBAPreview::FormGesture(const QString& GestureName)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        // Without a completed stroke there is nothing to interpret, and the settings stay
        // untouched.
        if (!EndStroke(BAPImage))
            return;
        qel::PreviewGestureState s;
        s.GraphType = PreviewGraphType;
        s.DataSize = PreviewDataSize;
        s.CVMax = PreviewCVMax;
        s.CIEnabled = true;
        s.ShowCI = ShowCI;
        s.CIStyle = HatchDirection;
        // The highest graph type number in this window, not the member of the same name that
        // remembers the type last drawn.
        s.LastGraphType = 6;
        s.MinorTicksWithinXAxis = true;
        CarryOutGesture(qel::PreviewGesture(GestureName, FStroke.Box, FFrame, s));
    });
}

// Carries out a recognised gesture, where possible by changing the matching control, so that its
// handler updates the field and redraws as for a click. Actions without such a control change the
// fields and redraw here.
void TQELBAPreview::CarryOutGesture(const qel::PreviewGestureReply& reply)
{
    const auto redraw = [this] { Busy(nullptr, [this] { Redisplay(); }); };
    if (SharedGesture(reply, PreviewGraphType, PreviewDataSize, redraw))
        return;
    using A = qel::PreviewGestureAction;
    switch (reply.Action) {
    case A::ToggleLogMean:
        // Passing the linear flag reverses the box: with a linear axis the box is off, so
        // setChecked(true) turns it on and the handler switches to log.
        LogMeanCheckBox->setChecked(LinearMean);
        return;
    case A::ToggleLogSD:
        LogSDCheckBox->setChecked(LinearSD);
        return;
    case A::ToggleMinorTicks:
        MinorTicksCheckBox->setChecked(!MinorTicks);
        return;
    case A::BandOn:
        // The style is set before the box, because checking it redraws at once with the current
        // style.
        HatchDirection = reply.Style;
        CICheckBox->setChecked(true);
        return;
    case A::BandStyle:
        HatchDirection = reply.Style;
        Busy(nullptr, [this] { Redisplay(); });
        return;
    case A::GraphType: {
        QRadioButton* const buttons[6]
            = { VarRadioButton, SDRadioButton, CVRadioButton, BARadioButton, BTRadioButton, BTPRadioButton };
        buttons[std::clamp(reply.GraphType, 1, 6) - 1]->setChecked(true);
        return;
    }
    case A::CVTop: {
        // Closes the gate so that the box's handler does not redraw; the one redraw comes at the
        // end. The gate reopens with the graph type, which is never 0.
        Tag = 0;
        CVmaxComboBox->setCurrentIndex(CVmaxComboBox->findText(QString::number(reply.CVTop)));
        Tag = PreviewGraphType;
        PreviewCVMax = reply.CVTop;
        CVmaxComboBox->setEnabled(false);
        const auto back = qScopeGuard([this] { CVmaxComboBox->setEnabled(PreviewGraphType == 3); });
        Busy(nullptr, [this] { DisplayVF(); });
        return;
    }
    default:
        return;
    }
}

bool TQELBAPreview::eventFilter(QObject* Watched, QEvent* Event)
{
    // Events that the stroke handler takes end here; the remaining ones go on to the base class.
    if (Watched == BAPImage
        && FStroke.Handle(
            Event, [this](int X, int Y) { BAPImageMouseDown(X, Y); },
            [this](int X, int Y) { BAPImageMouseMove(X, Y); },
            [this](const QString& Name) { FormGesture(Name); }))
        return true;
    return TQELPreviewFrame::eventFilter(Watched, Event);
}

void TQELBAPreview::resizeEvent(QResizeEvent* Event)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        TQELPreviewFrame::resizeEvent(Event);
        PlaceOptions();
        // Resizes also arrive before Open has prepared the data, when there is nothing to draw
        // yet.
        if (Tag > 0)
            Redisplay();
    });
}

bool TQELBAPreview::event(QEvent* Event)
{
    // The optional check runs each time the window becomes active, before the base class handles
    // the event.
    if (Event->type() == QEvent::WindowActivate && TQELBlandAltman::CheckSystemSettings)
        TQELBlandAltman::CheckSystemSettings();
    return TQELPreviewFrame::event(Event);
}

namespace qel {

// Runs the preview from start to close; the window lives on the stack, so it is gone when this
// returns. If Open fails, the message has already been shown and the owner's enabled state is left
// as it was.
void ShowBAPreview(QWidget* Owner, const TQELDataGrid& Grid, int Candidate)
{
    TQELBAPreview preview(Owner);
    if (!preview.Open(Grid, Candidate))
        return;
    // Waiting events are handled before the owner is enabled, so clicks made on a disabled owner
    // during preparation do not take effect afterwards.
    QApplication::processEvents();
    if (Owner)
        Owner->setEnabled(true);
    preview.exec();
}

} // namespace qel

QEL_STATE_RESET(ResetBAPreviewState, QELBAPreview, TQELBAPreview::ProgramDataStyle)
