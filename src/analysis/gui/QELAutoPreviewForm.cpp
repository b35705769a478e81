#include "analysis/gui/QELAutoPreviewForm.h"

#include "estimation/EstimationData.h"
#include "numeric/CVProfiles.h"
#include "numeric/SmallRoutines.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const char* const ModelCaptions[9] = { "", " 1.  V = (B1 + B2*U)**J", " 2.  V = B1 + B2*(U**J)",
    " 3.  V = B1 + B2*U + B3*(U**J)", " 4.  V = B1", " 5.  V = B1*(U**2)", " 6.  V = B1 + B2*(U**2)",
    " 7.  V = (B1 + B2*U)**K", " 8.  V = B1 + B2*(U**K)" };

// The confidence-interval flag of model n's result slot.
bool ModelHasCI(int n)
{
    const TVarFunParams& r = qel::AutoFitResult(n);
    if (n >= 1 && n <= 3)
        return r.CIAvail[n + 1] || (n == 2 && r.SelModel == 1 && r.CIAvail[1]);
    return r.CIAvail[1];
}

} // namespace

TQELAutoPreview::TQELAutoPreview(QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("View variance functions"));
    auto* main = new QHBoxLayout(this);
    AutoImage = new QLabel(this);
    AutoImage->setMinimumSize(200, 150);
    AutoImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    main->addWidget(AutoImage, 1);
    auto* panel = new QVBoxLayout;
    main->addLayout(panel);

    auto* vfBox = new QGroupBox(QStringLiteral(" Variance &Function "), this);
    auto* vfLayout = new QVBoxLayout(vfBox);
    auto* llr = new QHBoxLayout;
    llr->addWidget(new QLabel(QStringLiteral("LLR:"), vfBox));
    LLRValueLabel = new QLabel(vfBox);
    llr->addWidget(LLRValueLabel, 1);
    vfLayout->addLayout(llr);
    auto* models = new QButtonGroup(this);
    for (int n = 1; n <= 8; ++n) {
        auto* row = new QHBoxLayout;
        VF[n] = new QRadioButton(QString::fromLatin1(ModelCaptions[n]), vfBox);
        VF[n]->setEnabled(false);
        models->addButton(VF[n]);
        Res[n] = new QFrame(vfBox);
        Res[n]->setFixedSize(14, 14);
        Res[n]->setFrameShape(QFrame::Box);
        row->addWidget(VF[n], 1);
        row->addWidget(Res[n]);
        vfLayout->addLayout(row);
        connect(VF[n], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                VF1Click();
        });
    }
    panel->addWidget(vfBox);

    auto* typeBox = new QGroupBox(QStringLiteral(" Graph Type "), this);
    auto* typeLayout = new QHBoxLayout(typeBox);
    VarRadioButton = new QRadioButton(QStringLiteral("&Variance"), typeBox);
    SDRadioButton = new QRadioButton(QStringLiteral("&SD"), typeBox);
    CVRadioButton = new QRadioButton(QStringLiteral("CV (&%)"), typeBox);
    VarRadioButton->setChecked(true);
    CVmaxLabel = new QLabel(QStringLiteral("CV ma&x:"), typeBox);
    CVmaxComboBox = new QComboBox(typeBox);
    for (int v : { 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100 })
        CVmaxComboBox->addItem(QString::number(v));
    CVmaxLabel->setBuddy(CVmaxComboBox);
    CVmaxLabel->setEnabled(false);
    CVmaxComboBox->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*> {
             VarRadioButton, SDRadioButton, CVRadioButton, CVmaxLabel, CVmaxComboBox })
        typeLayout->addWidget(w);
    for (QRadioButton* b : { VarRadioButton, SDRadioButton, CVRadioButton })
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                VarRadioButtonClick();
        });
    connect(CVmaxComboBox, &QComboBox::currentIndexChanged, this, [this] { CVmaxComboBoxChange(); });
    panel->addWidget(typeBox);

    auto* optBox = new QGroupBox(QStringLiteral(" Design Options "), this);
    auto* optLayout = new QGridLayout(optBox);
    LogMeanCheckBox = new QCheckBox(QStringLiteral("&Log Mean"), optBox);
    LogSDCheckBox = new QCheckBox(QStringLiteral("Log S&D, Variance"), optBox);
    ZeroOriginCheckBox = new QCheckBox(QStringLiteral("&Zero Origin"), optBox);
    MinorTicksCheckBox = new QCheckBox(QStringLiteral("Minor Tic&ks"), optBox);
    CICheckBox = new QCheckBox(QStringLiteral("Confidence Inte&rvals"), optBox);
    MinorTicksCheckBox->setChecked(true);
    CICheckBox->setChecked(true);
    auto* dsizeLabel = new QLabel(QStringLiteral("Da&ta Size:"), optBox);
    DSizeSpinEdit = new QSpinBox(optBox);
    DSizeSpinEdit->setRange(1, 12);
    DSizeSpinEdit->setValue(12);
    dsizeLabel->setBuddy(DSizeSpinEdit);
    optLayout->addWidget(LogMeanCheckBox, 0, 0);
    optLayout->addWidget(LogSDCheckBox, 0, 1);
    optLayout->addWidget(ZeroOriginCheckBox, 1, 0);
    optLayout->addWidget(MinorTicksCheckBox, 1, 1);
    optLayout->addWidget(CICheckBox, 2, 0, 1, 2);
    optLayout->addWidget(dsizeLabel, 3, 0);
    optLayout->addWidget(DSizeSpinEdit, 3, 1);
    for (QCheckBox* c :
        { LogMeanCheckBox, LogSDCheckBox, ZeroOriginCheckBox, MinorTicksCheckBox, CICheckBox })
        connect(c, &QCheckBox::toggled, this, [this] { OptionsChanged(); });
    connect(DSizeSpinEdit, &QSpinBox::valueChanged, this, [this] { DSizeSpinEditChange(); });
    panel->addWidget(optBox);

    auto* tempRow = new QHBoxLayout;
    auto* tempLabel = new QLabel(QStringLiteral("Te&mplates:"), this);
    TempBox = new QComboBox(this);
    TempBox->addItem(QStringLiteral("Program default"));
    tempLabel->setBuddy(TempBox);
    tempRow->addWidget(tempLabel);
    tempRow->addWidget(TempBox, 1);
    panel->addLayout(tempRow);
    panel->addStretch(1);
    auto* buttons = new QHBoxLayout;
    OutputButton = new QPushButton(QStringLiteral("O&utput Options"), this);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    buttons->addWidget(OutputButton);
    buttons->addWidget(CloseButton);
    panel->addLayout(buttons);
    OutputButton->setEnabled(false);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    CVmaxComboBox->setCurrentText(QString::number(PrevCVMax));
}

void TQELAutoPreview::ChooseRanges()
{
    const TEstimationSets& s = EstimationSets;
    PrevCVMax = ChooseCVAxisMax(CurrentVF, 1, s.UMinPositive, s.UMax);
    const int keep = Tag;
    Tag = 0;
    CVmaxComboBox->setCurrentText(QString::number(PrevCVMax));
    Tag = keep;
}

void TQELAutoPreview::Open(int Model, const QString& XTitle, const QString& LLRText)
{
    Tag = 0;
    m_xTitle = XTitle;
    const TEstimationSets& s = EstimationSets;
    for (int n = 1; n <= 8; ++n)
        VF[n]->setEnabled(AutoFitStatus.FitState[n] == 2 || (n == 1 && AutoFitStatus.FitState[1] != 0));
    if (AutoFitResult1.SelModel == 1)
        VF[2]->setText(QStringLiteral(" 2.  V = B1 + B2*U"));
    PrevModel = std::clamp(Model, 1, 8);
    VF[PrevModel]->setChecked(true);
    LLRValueLabel->setText(LLRText + QStringLiteral("  "));
    CurrentVF = qel::AutoFitResult(PrevModel);
    CICheckBox->setEnabled(ModelHasCI(PrevModel));
    ChooseRanges();
    PrevLinearMean = s.UMinPositive > 0 && s.UMax / s.UMinPositive <= 100;
    LogMeanCheckBox->setChecked(!PrevLinearMean);
    PrevLinearSD = true;
    PrevZeroOrigin = false;
    const double ratio = s.UMin != 0 ? s.UMax / s.UMin : 0;
    ZeroOriginCheckBox->setEnabled(PrevLinearMean && s.UMin > 0 && ratio >= 2 && ratio < 6);
    PrevShowCI = CICheckBox->isEnabled() && CICheckBox->isChecked();
    PrevMinorTicks = true;
    PrevDataSize = PreviewSymbolSizeForCount(s.NSets);
    DSizeSpinEdit->setValue(PrevDataSize);
    Tag = 1;
    DisplayVF();
}

void TQELAutoPreview::UpdateVP()
{
    for (int n = 1; n <= 8; ++n)
        if (VF[n]->isChecked())
            PrevModel = n;
    CurrentVF = qel::AutoFitResult(PrevModel);
    CICheckBox->setEnabled(ModelHasCI(PrevModel));
    PrevShowCI = CICheckBox->isEnabled() && CICheckBox->isChecked();
}

void TQELAutoPreview::VF1Click()
{
    if (Tag == 0)
        return;
    UpdateVP();
    ChooseRanges();
    DisplayVF();
}

void TQELAutoPreview::VarRadioButtonClick()
{
    if (Tag == 0)
        return;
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
    Tag = PrevGraphType;
}

void TQELAutoPreview::OptionsChanged()
{
    if (Tag == 0)
        return;
    const TEstimationSets& s = EstimationSets;
    PrevLinearMean = !LogMeanCheckBox->isChecked();
    const double ratio = s.UMin != 0 ? s.UMax / s.UMin : 0;
    ZeroOriginCheckBox->setEnabled(PrevLinearMean && s.UMin > 0 && ratio >= 2 && ratio < 6);
    PrevLinearSD = !LogSDCheckBox->isChecked();
    PrevZeroOrigin = ZeroOriginCheckBox->isChecked();
    PrevMinorTicks = MinorTicksCheckBox->isChecked();
    PrevShowCI = CICheckBox->isEnabled() && CICheckBox->isChecked();
    DisplayVF();
}

void TQELAutoPreview::CVmaxComboBoxChange()
{
    if (Tag == 0)
        return;
    const int v = CVmaxComboBox->currentText().toInt();
    if (v == PrevCVMax || v <= 0)
        return;
    PrevCVMax = v;
    DisplayVF();
}

void TQELAutoPreview::DSizeSpinEditChange()
{
    if (Tag == 0 || DSizeSpinEdit->value() == PrevDataSize)
        return;
    PrevDataSize = DSizeSpinEdit->value();
    DisplayVF();
}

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
    double vmin = 0, vmax = 0;
    for (int i = 1; i <= s.NSets && i < static_cast<int>(s.SetVars.size()); ++i) {
        const double v = s.SetVars[i];
        vmin = i == 1 ? v : std::min(vmin, v);
        vmax = i == 1 ? v : std::max(vmax, v);
    }
    in.Ranges.VMin = vmin;
    in.Ranges.VMax = vmax;
    in.Ranges.MinPredVar = MinVarianceInRange(CurrentVF, s.UMin, s.UMax, vmin);
    in.VF = CurrentVF;
    // Model 1 that ended as the straight line is drawn in its three-parameter form.
    if (PrevModel == 1 && AutoFitResult1.SelModel == 1)
        in.VF.SelModel = 2;
    in.Means = &s.SetMeans;
    in.Vars = &s.SetVars;
    in.NSets = s.NSets;
    in.ShowCI = PrevShowCI;
    in.MinorTicks = PrevMinorTicks;
    in.CIStyle = PrevCIStyle;
    in.DataSize = PrevDataSize;
    in.XTitle = m_xTitle;
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    const auto colour = [](TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); };
    in.YTitle = PrevGraphType == 3 ? t.CVYLabel : PrevGraphType == 2 ? t.SDYLabel : t.VarYLabel;
    in.GraphColor = colour(t.GraphColor);
    in.CurveColor = colour(t.Colors[0]);
    in.BGColor = colour(t.BGColor);
    in.Mono = t.Mono;
    in.DataOnTop = t.DataOnTop;
    in.VFColors = t.VFColors;
    in.CIColors = t.CIColors;
    in.DataColors = t.DataColors;
    in.TickFont = t.TickFont;
    in.AxisFont = t.AxisFont;
    in.TickSize = t.TickSize > 0 ? t.TickSize : 10;
    in.AxisSize = t.AxisSize > 0 ? t.AxisSize : 11;
    in.MajorLen = t.MajorLen;
    in.LineWid = t.LineWid;
    in.VFWid = t.VFWid;
    in.Aspect = t.Aspect > 0 ? t.Aspect : 75;
    in.DecimalChar = t.DecSep == QLatin1String("C") ? QLatin1Char(',')
        : t.DecSep == QLatin1String("P")            ? QLatin1Char('.')
                                                    : qel::DecimalSeparator();
    return in;
}

void TQELAutoPreview::DisplayVF()
{
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
    });
    const QSize size = AutoImage->size().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return;
    QPainter painter(&image);
    qel::DisplayAutoPreview(painter, size.width(), size.height(), Inputs());
    painter.end();
    AutoImage->setPixmap(QPixmap::fromImage(image));
}

void TQELAutoPreview::resizeEvent(QResizeEvent* Event)
{
    QDialog::resizeEvent(Event);
    if (Tag > 0)
        DisplayVF();
}
