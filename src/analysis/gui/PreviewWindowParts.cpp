#include "analysis/gui/PreviewWindowParts.h"

#include "grid/gui/QELSpinEdit.h"
#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "settings/GraphTemplateStorage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>

namespace qel {

PreviewDesignOptions MakePreviewDesignOptions(QWidget* Parent)
{
    PreviewDesignOptions o;
    o.Box = new QGroupBox(QStringLiteral(" Design Options "), Parent);
    auto* layout = new QGridLayout(o.Box);
    layout->setSpacing(2);
    layout->setContentsMargins(8, 4, 8, 6);
    o.LogMean = new QCheckBox(QStringLiteral("&Log Mean"), o.Box);
    o.LogSD = new QCheckBox(QStringLiteral("Log S&D, Variance"), o.Box);
    o.ZeroOrigin = new QCheckBox(QStringLiteral("&Zero Origin"), o.Box);
    o.MinorTicks = new QCheckBox(QStringLiteral("Minor Tic&ks"), o.Box);
    o.CI = new QCheckBox(QStringLiteral("Confidence Inte&rvals"), o.Box);
    o.MinorTicks->setChecked(true);
    o.CI->setChecked(true);
    auto* sizeLabel = new QLabel(QStringLiteral("Da&ta Size:"), o.Box);
    o.DSize = new TQELSpinEdit(o.Box);
    o.DSize->SetMinValue(1);
    o.DSize->SetMaxValue(12);
    o.DSize->SetEditorEnabled(false);
    o.DSize->SetMaxLength(2);
    o.DSize->SetValue(12);
    o.DSize->setFixedWidth(o.DSize->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 24);
    sizeLabel->setBuddy(o.DSize);
    layout->addWidget(o.LogMean, 0, 0);
    layout->addWidget(o.LogSD, 0, 1);
    layout->addWidget(o.ZeroOrigin, 1, 0);
    layout->addWidget(o.MinorTicks, 1, 1);
    layout->addWidget(o.CI, 2, 0, 1, 2);
    layout->addWidget(sizeLabel, 3, 0);
    layout->addWidget(o.DSize, 3, 1, Qt::AlignLeft);
    return o;
}

PreviewGraphTypes MakePreviewGraphTypes(QGroupBox* Box)
{
    PreviewGraphTypes t;
    t.Var = new QRadioButton(QStringLiteral("&Variance"), Box);
    t.SD = new QRadioButton(QStringLiteral("&SD"), Box);
    t.CV = new QRadioButton(QStringLiteral("CV (&%)"), Box);
    t.Var->setChecked(true);
    return t;
}

PreviewCVMaxChoice MakePreviewCVMaxChoice(QGroupBox* Box)
{
    PreviewCVMaxChoice c;
    c.Label = new QLabel(QStringLiteral("CV ma&x:"), Box);
    c.Box = new QComboBox(Box);
    FillCVMaxBox(c.Box);
    c.Label->setBuddy(c.Box);
    c.Label->setEnabled(false);
    c.Box->setEnabled(false);
    return c;
}

PreviewButtons MakePreviewButtons(QWidget* Panel)
{
    PreviewButtons b;
    b.TempLabel = new QLabel(QStringLiteral("Te&mplates:"), Panel);
    b.TempBox = new QComboBox(Panel);
    b.TempLabel->setBuddy(b.TempBox);
    b.Output = new QPushButton(QStringLiteral("O&utput Options"), Panel);
    b.Close = new QPushButton(QStringLiteral("Close"), Panel);
    b.Help = new QPushButton(QStringLiteral("&Help"), Panel);
    return b;
}

void LoadPreviewTemplates(
    QComboBox* Box, QStringList& Names, QStringList& Texts, int& Index, QString& Name, TGraphTemplate& T)
{
    int defaultIndex = -1;
    LoadGraphTemplates(ProgramFolder, Names, Texts, defaultIndex, T);
    const QSignalBlocker block(Box);
    Box->clear();
    Box->addItem(QStringLiteral("Program default"));
    Box->addItems(Names);
    Index = std::clamp(defaultIndex + 1, 0, Box->count() - 1);
    Box->setCurrentIndex(Index);
    Name = Box->currentText();
}

void SetPreviewTemplateInputs(
    AutoPreviewInputs& In, const TGraphTemplate& t, TColor CurveColor, int GraphType)
{
    In.YTitle = (GraphType == 3 ? t.CVYLabel : GraphType == 2 ? t.SDYLabel : t.VarYLabel).left(80);
    In.GraphColor = ToQColor(t.GraphColor);
    In.CurveColor = ToQColor(CurveColor);
    In.BGColor = ToQColor(t.BGColor);
    In.Mono = t.Mono;
    In.DataOnTop = t.DataOnTop;
    In.VFColors = t.VFColors;
    In.CIColors = t.CIColors;
    In.DataColors = t.DataColors;
    In.TickFont = t.TickFont;
    In.AxisFont = t.AxisFont;
    In.TickSize = t.TickSize > 0 ? t.TickSize : 10;
    In.AxisSize = t.AxisSize > 0 ? t.AxisSize : 11;
    In.MajorLen = t.MajorLen;
    In.LineWid = t.LineWid;
    In.VFWid = t.VFWid;
    In.Aspect = t.Aspect > 0 ? t.Aspect : 75;
    In.DecimalChar = TemplateDecimalChar(t.DecSep);
}

void PreviewStrokeTracker::Start(int X, int Y)
{
    Tracking = true;
    Box = {};
    Box.Extend(X, Y);
    Stroke = { QPointF(X, Y) };
}

void PreviewStrokeTracker::Add(int X, int Y)
{
    if (!Tracking)
        return;
    Box.Extend(X, Y);
    Stroke.append(QPointF(X, Y));
}

bool PreviewStrokeTracker::Handle(QEvent* Event, const std::function<void(int, int)>& Pressed,
    const std::function<void(int, int)>& Moved, const std::function<void(const QString&)>& Released)
{
    static const StrokeRecogniser recogniser(PlotGestureTemplates());
    const auto at = [Event] { return static_cast<QMouseEvent*>(Event)->position().toPoint(); };
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        Pressed(at().x(), at().y());
        return true;
    case QEvent::MouseMove:
        Moved(at().x(), at().y());
        return true;
    case QEvent::MouseButtonRelease:
        if (Tracking) {
            Add(at().x(), at().y());
            Released(recogniser.Recognise(Stroke).Name);
        }
        return true;
    default:
        return false;
    }
}

QChar TemplateDecimalChar(const QString& DecSep)
{
    if (DecSep == QLatin1String("S"))
        return DecimalSeparator();
    return DecSep == QLatin1String("P") ? QLatin1Char('.') : QLatin1Char(',');
}

void FillCVMaxBox(QComboBox* Box)
{
    for (int v : PreviewCVMaxValues)
        Box->addItem(QString::number(v));
}

bool FitPreviewToScreen(QWidget& Window, int& Tag, const std::function<void()>& Place)
{
    const QScreen* s = Window.screen();
    if (!s)
        return false;
    const QSize scr = s->size();
    const int W = scr.width() * 620 / 640, H = scr.height() * 410 / 480;
    if (Window.width() == W)
        return false;
    const int keep = Tag;
    Tag = 0;
    Window.resize(std::max(W, Window.minimumWidth()), std::max(H, Window.minimumHeight()));
    Tag = keep;
    Place();
    return true;
}

} // namespace qel
