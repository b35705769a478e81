/*
 * Turns templates, mouse events and screen sizes into what a preview window works with. A
 * template's fields are copied into the drawing inputs, and a stroke is gathered point by point
 * and handed on as a gesture name. The change checks compare the present state with a value the
 * caller keeps and updates through a reference.
 */
#include "analysis/gui/PreviewWindowParts.h"

#include "numeric/StrokeRecogniser.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>

namespace qel {

void SetPreviewTemplateInputs(
    AutoPreviewInputs& In, const TGraphTemplate& t, TColor CurveColor, int GraphType)
{
    // A graph type other than 2 or 3 takes the variance label; labels are cut to 80 characters.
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
    // A size or aspect of zero or less falls back to the default that AutoPreviewInputs starts
    // with.
    In.TickSize = t.TickSize > 0 ? t.TickSize : 10;
    In.AxisSize = t.AxisSize > 0 ? t.AxisSize : 11;
    In.TickStyle = t.TickStyle;
    In.AxisStyle = t.AxisStyle;
    In.MajorLen = t.MajorLen;
    In.MinorLen = t.MinorLen;
    In.LineWid = t.LineWid;
    In.VFWid = t.VFWid;
    In.Aspect = t.Aspect > 0 ? t.Aspect : 75;
    In.DecimalChar = TemplateDecimalChar(t.DecSep);
}

void PreviewStrokeTracker::Start(int X, int Y)
{
    Tracking = true;
    // The box is emptied first, or the bounds of the previous stroke would remain in the new one.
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
    const std::function<void(int, int)>& Moved, const std::function<void(const QString&)>& Released,
    bool AddReleasePoint)
{
    // Built on the first call and then shared by all trackers.
    static const StrokeRecogniser recogniser(PlotGestureTemplates());
    const auto at = [Event] { return static_cast<QMouseEvent*>(Event)->position().toPoint(); };
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        // Handle does not begin a stroke itself: Pressed has to call Start, otherwise the release
        // below recognises nothing.
        Pressed(at().x(), at().y());
        return true;
    case QEvent::MouseMove:
        Moved(at().x(), at().y());
        return true;
    case QEvent::MouseButtonRelease:
        if (Tracking) {
            if (AddReleasePoint)
                Add(at().x(), at().y());
            // The name is worked out before Released runs, so that handler is free to clear the
            // stroke.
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

bool SystemDecimalChanged(const TGraphTemplate& T, QChar& Shown)
{
    const QChar now = DecimalSeparator();
    if (T.DecSep != QLatin1String("S") || now == Shown)
        return false;
    Shown = now;
    return true;
}

void FillCVMaxBox(QComboBox* Box)
{
    for (int v : PreviewCVMaxValues)
        Box->addItem(QString::number(v));
}

bool PrimaryScreenChanged(QSize& Known)
{
    QSize now;
    if (const QScreen* s = QGuiApplication::primaryScreen())
        now = s->size();
    const bool changed = now != Known;
    Known = now;
    return changed;
}

bool FitPreviewToScreen(QWidget& Window, int& Tag, const std::function<void()>& Place)
{
    const QScreen* s = Window.screen();
    if (!s)
        return false;
    const QSize scr = s->size();
    // Multiplying before dividing matters, as 620 / 640 alone is 0 in integers. A 1920 x 1080
    // screen gives 1860 x 922.
    const int W = scr.width() * 620 / 640, H = scr.height() * 410 / 480;
    if (Window.width() == W)
        return false;
    // Tag is put back before Place, so only the resize itself runs with the handlers held back.
    const int keep = Tag;
    Tag = 0;
    Window.resize(std::max(W, Window.minimumWidth()), std::max(H, Window.minimumHeight()));
    Tag = keep;
    Place();
    return true;
}

} // namespace qel
