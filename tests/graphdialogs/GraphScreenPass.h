#pragma once

#include "graph/GraphState.h"
#include "graph/InsetLayout.h"
#include "graph/gui/GraphPainter.h"
#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/FontsGui.h"
#include "settings/ProcGlobals.h"

#include "common/ImagePixels.h"

#include <QImage>
#include <QPainter>

#include <memory>

// The graph window's screen drawing, which decides what the outputs show (curves drawn, data
// shown, band levels), and what the outputs are checked against.
namespace graphscreen {

inline void DrawProfileScreen(int Wid = 1000, int Hgt = 700)
{
    QImage bitmap(Wid, Hgt, QImage::Format_ARGB32_Premultiplied);
    const int GWid = Wid * 94 / 100;
    const int PPI = static_cast<int>(std::nearbyint(GWid / 7.0));
    const int GHgt = qel::GraphHeightFor(&bitmap, PPI, 0, GWid, qel::GraphOutputKind::Screen);
    QPainter painter(&bitmap);
    qel::GraphDrawArgs args;
    args.Canvas = bitmap.size();
    args.GraphBox = QRect((Wid - GWid) / 2, (Hgt - GHgt) / 2, GWid, GHgt);
    args.PPI = PPI;
    args.PScale = 0;
    qel::DrawGraph(painter, args);
}

// The base plot, then the inset plot over it, as the window draws the inset graph.
inline void DrawInsetScreen(int Wid = 1000, int Hgt = 700)
{
    QImage bitmap(Wid, Hgt, QImage::Format_ARGB32_Premultiplied);
    const auto measure = [&bitmap](int ppi, int pscale) -> std::unique_ptr<qel::GraphTextMeasure> {
        return std::make_unique<qel::QtGraphMeasure>(&bitmap, ppi, pscale, false);
    };
    const qel::InsetGraphLayout l = qel::LayoutInsetGraph(measure, Wid * 94 / 100, Hgt * 94 / 100);
    QPainter painter(&bitmap);
    qel::GraphDrawArgs args;
    args.Canvas = bitmap.size();
    args.GraphBox = QRect((Wid - l.GWid) / 2, (Hgt - l.GHgt) / 2, l.GWid, l.GHgt);
    args.PPI = l.BasePPI;
    args.PScale = 0;
    args.GOrder = 1;
    args.InsetExt = l.InsetExt;
    ProfileGraphType = qel::InsetBaseType();
    qel::DrawInset(painter, args);
    ProfileGraphType = qel::InsetPlotType();
    qel::UseLargerInsetSizes();
    args.GraphBox = QRect(
        PlotLeft + InsetLeftOffset, PlotBottom - InsetBottomOffset - InsetHeight, InsetWidth, InsetHeight);
    args.PPI = static_cast<int>(std::nearbyint(InsetWidth / 7.0));
    args.InsetExt = 0;
    args.GOrder = 2;
    qel::DrawInset(painter, args);
    qel::RestoreTemplateSizes();
    ProfileGraphType = qel::InsetBaseType();
}

// The template's colours kept apart: the curves and the data in the first function's colour
// (green), the bands with the axes in the graph colour (black), the texts in blue.
inline void SetSeparateColours()
{
    TGraphTemplate& t = WorkingTemplate;
    t.Colors[0] = qel::clGreen;
    t.GraphColor = qel::clBlack;
    t.TitleColor = t.LabelColor = t.IDColor = qel::clBlue;
    t.VFColors = t.DataColors = true;
    t.CIColors = t.Mono = false;
}

inline int CountPixels(const QImage& image, TColor colour)
{
    return qeltest::CountPixels(image, qel::ToQColor(colour));
}

} // namespace graphscreen
