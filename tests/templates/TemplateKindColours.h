#pragma once

#include "numeric/ColorsAndFonts.h"
#include "numeric/gui/FontsGui.h"
#include "settings/GraphTemplateText.h"

#include "common/ImagePixels.h"

#include <QImage>

#include <vector>

// Each preview kind's own drawing in colours no other part of the picture has, to find it in the
// pixels of a preview or an exported picture.
namespace templatekinds {

constexpr TColor CurveColour = qel::ColorValue(0x20A020); // the first example function
constexpr TColor HistColour = qel::ColorValue(0x2020C0);
constexpr TColor BiolColour = qel::ColorValue(0xA020A0);
constexpr TColor RegDataColour = qel::ColorValue(0xC06000);
constexpr TColor RegLineColour = qel::ColorValue(0x0060C0);
constexpr TColor BADataColour = qel::ColorValue(0x00A0A0);
constexpr TColor BALineColour = qel::ColorValue(0x6000C0);

inline void SetKindColours(TGraphTemplate& t)
{
    t.Colors[0] = CurveColour;
    t.HistDataColor = HistColour;
    t.BVColor = BiolColour;
    t.RegDataColor = RegDataColour;
    t.RegLineColor = RegLineColour;
    t.BADataColor = BADataColour;
    t.BARegColor = BALineColour;
    t.GraphColor = qel::clBlack;
    t.Mono = false;
}

struct Kind {
    const char* name;
    int kind;
    std::vector<TColor> colours; // what the kind draws in colours of its own
};

inline std::vector<Kind> Kinds()
{
    return { { "variance", 1, { CurveColour } }, { "sd", 2, { CurveColour } }, { "cv", 3, { CurveColour } },
        { "histogram", 4, { HistColour } }, { "biological", 5, { BiolColour } },
        { "regression", 6, { RegDataColour, RegLineColour } },
        { "blandaltman", 7, { BADataColour, BALineColour } } };
}

inline int CountPixels(const QImage& image, TColor colour)
{
    return qeltest::CountPixels(image, qel::ToQColor(colour));
}

} // namespace templatekinds
