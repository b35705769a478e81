/*
 * Draws the inset plot with a logarithmic X axis on a device that records texts instead of
 * painting them, then works out from the layout where each label has to stand. QPainter passes
 * every text to the recorder's own engine, which stores it in device coordinates. The test depends
 * on the drawing order, in which an exponent directly follows its "10". The painter's fonts come
 * from the global WorkingTemplate, which is replaced for the test and put back at its end.
 */
#include "quickplot/QuickPlotScaling.h"
#include "quickplot/QuickPlotSettings.h"
#include "quickplot/gui/QuickPlotPainter.h"
#include "settings/GraphTemplateText.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A canvas that keeps every text drawn on it with its position and font, and draws nothing else.
class TextRecorder : public QPaintDevice {
public:
    struct Text {
        QPointF At;
        QString String;
        QFont Font;
    };
    // In drawing order, which the test uses to pair a "10" with the exponent after it.
    std::vector<Text> Texts;

    QPaintEngine* paintEngine() const override { return FEngine.get(); }

protected:
    // Qt asks the device for its size and resolution here. The fixed 96 dpi keeps the font widths
    // independent of any screen, and QFontMetrics is given the same canvas below so that both
    // sides measure alike.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 900;
        case PdmHeight:
            return 700;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // This metric is an integer holding the ratio times Qt's fixed factor, so that
            // fractions fit; a plain 1 would be read as a ratio close to zero.
            return 1 * QPaintDevice::devicePixelRatioFScale();
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // Claiming all features keeps QPainter from emulating operations itself before it calls
        // the engine.
        explicit Engine(TextRecorder& owner)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , FOwner(owner)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPath(const QPainterPath&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawLines(const QLineF*, int) override { }
        void drawRects(const QRectF*, int) override { }
        void drawEllipse(const QRectF&) override { }
        void drawPoints(const QPointF*, int) override { }
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            // The painter may be shifted when a text is drawn, so the point is mapped to device
            // coordinates, the ones the layout's positions are compared in.
            FOwner.Texts.push_back({ painter()->transform().map(p), item.text(), item.font() });
        }
        Type type() const override { return QPaintEngine::User; }

    private:
        TextRecorder& FOwner;
    };
    // Declared after Texts and therefore destroyed before it, so the engine's reference to the
    // recorder stays valid for its whole life.
    std::unique_ptr<Engine> FEngine = std::make_unique<Engine>(*this);
};

} // namespace

// In the panels of the inset plot a logarithmic X label in exponent form ("10" and its raised
// exponent) is centred on its tick with the exponent's width taken at the full tick-label size.
TEST(QuickPlotPanelLabels, ExponentLabelsAreCentredWithTheExponentAtFullSize)
{
    TGraphTemplate t;
    SetDefaultGraphTemplate(t);
    t.TickSize = 24;
    // The painter's fonts are the working template's.
    const TGraphTemplate saved = WorkingTemplate;
    WorkingTemplate = t;
    qel::TQPSettings s = qel::DefaultQPSettings();
    s.QPLinear = false;
    s.QPTitle.clear();
    qel::QuickPlotSource d;
    d.VF.SelModel = d.VF.DefModel = 8;
    d.VF.VFPara[1][1] = 1;
    d.VF.VFPara[1][2] = 0.0025;
    // Means over eight decades: the X labels take the exponent form.
    d.UMin = d.ValueLimit = 0.001;
    d.UMax = 90000;
    d.VMin = 1;
    d.VMax = 1e7;
    const int ppi = 114; // the base panel's, 800 / 7
    for (const int panel : { 1, 2 }) {
        SCOPED_TRACE(panel == 1 ? "base panel" : "inset panel");
        qel::QuickPlotGeometry g(s, d, t);
        g.BaseType = 2;
        g.Panel = panel;
        qel::QuickPlotPaintState st;
        TextRecorder canvas;
        {
            // Has a block of its own so that painting has ended before the texts are read.
            QPainter p(&canvas);
            qel::DrawInset(p, g, st, 900, 700, 800, 600, ppi, 100, 40, 40, 4);
        }
        const qel::QuickPlotLayout& L = g.L;
        ASSERT_TRUE(L.XLog && L.XExpForm);
        // n intervals carry n + 1 labels; the lower bound of 1 keeps the division by n below
        // valid.
        const int n = std::max(1, L.XAxis.NumTicks);
        // The lower end of the major ticks, their length converted from 1/72 inch to pixels. A
        // "10" at or above this height belongs to the Y axis and is skipped.
        const int labelTop = L.PlotY0 + (t.MajorLen + 1) * ppi / 72;
        int checked = 0;
        // Compared as k + 1 < size because size() - 1 would wrap round for an empty list.
        for (std::size_t k = 0; k + 1 < canvas.Texts.size(); ++k) {
            const TextRecorder::Text& ten = canvas.Texts[k];
            const TextRecorder::Text& exponent = canvas.Texts[k + 1];
            if (ten.String != QStringLiteral("10") || ten.At.y() <= labelTop)
                continue;
            const QFontMetrics full(ten.Font, &canvas);
            const int w10 = full.horizontalAdvance(QStringLiteral("10"));
            // If the raised exponent were as wide as at full size, the check below could not tell
            // the two ways of centring apart.
            ASSERT_LT(QFontMetrics(exponent.Font, &canvas).horizontalAdvance(exponent.String),
                full.horizontalAdvance(exponent.String));
            const int i = checked++;
            // The step is a whole number of pixels, since the division by n comes before the
            // multiplication.
            const int tick = L.PlotX0 + L.XGap + i * (L.XAxisLen / n);
            // Half the width of "10" and the exponent, both at full size, is taken off. The
            // exponent is drawn smaller, so the visible label ends a little short of the symmetric
            // position.
            EXPECT_EQ(int(ten.At.x()), tick - (w10 + full.horizontalAdvance(exponent.String)) / 2)
                << "label " << i << " (10^" << exponent.String.toStdString() << ")";
            EXPECT_EQ(int(exponent.At.x()), int(ten.At.x()) + w10);
        }
        // Makes sure that each tick had its label; without the count the test would also pass if
        // the loop had found none.
        EXPECT_EQ(checked, n + 1);
    }
    WorkingTemplate = saved;
}
