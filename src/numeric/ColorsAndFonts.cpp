/*
 * Translates colour values to and from identifier texts and small integer indices by linear search
 * in three constant tables. One table pairs identifiers with colours and serves both text
 * directions; the other two give an index its meaning by position. Indices 0 to 15 and 20 to 40
 * belong to separate decoding functions, so a caller must pick the decoder that fits the range.
 * Unknown input ends in a fallback value, not an error, except that the text lookup reports False.
 */
#include "numeric/ColorsAndFonts.h"

#include <array>

namespace {

struct NamedColor {
    const char* ident;
    TColor color;
};

using namespace qel;

// The colour values are all different, so a text turned into a colour and back gives the same
// text. The array size is fixed: it must grow with a new entry, and a size too large would leave
// entries with a null identifier.
constexpr std::array<NamedColor, 52> NamedColors { {
    { "clBlack", clBlack },
    { "clMaroon", clMaroon },
    { "clGreen", clGreen },
    { "clOlive", clOlive },
    { "clNavy", clNavy },
    { "clPurple", clPurple },
    { "clTeal", clTeal },
    { "clGray", clGray },
    { "clSilver", clSilver },
    { "clRed", clRed },
    { "clLime", clLime },
    { "clYellow", clYellow },
    { "clBlue", clBlue },
    { "clFuchsia", clFuchsia },
    { "clAqua", clAqua },
    { "clWhite", clWhite },
    { "clMoneyGreen", clMoneyGreen },
    { "clSkyBlue", clSkyBlue },
    { "clCream", clCream },
    { "clMedGray", clMedGray },
    { "clActiveBorder", clActiveBorder },
    { "clActiveCaption", clActiveCaption },
    { "clAppWorkSpace", clAppWorkSpace },
    { "clBackground", clBackground },
    { "clBtnFace", clBtnFace },
    { "clBtnHighlight", clBtnHighlight },
    { "clBtnShadow", clBtnShadow },
    { "clBtnText", clBtnText },
    { "clCaptionText", clCaptionText },
    { "clDefault", clDefault },
    { "clGradientActiveCaption", clGradientActiveCaption },
    { "clGradientInactiveCaption", clGradientInactiveCaption },
    { "clGrayText", clGrayText },
    { "clHighlight", clHighlight },
    { "clHighlightText", clHighlightText },
    { "clHotLight", clHotLight },
    { "clInactiveBorder", clInactiveBorder },
    { "clInactiveCaption", clInactiveCaption },
    { "clInactiveCaptionText", clInactiveCaptionText },
    { "clInfoBk", clInfoBk },
    { "clInfoText", clInfoText },
    { "clMenu", clMenu },
    { "clMenuBar", clMenuBar },
    { "clMenuHighlight", clMenuHighlight },
    { "clMenuText", clMenuText },
    { "clNone", clNone },
    { "clScrollBar", clScrollBar },
    { "cl3DDkShadow", cl3DDkShadow },
    { "cl3DLight", cl3DLight },
    { "clWindow", clWindow },
    { "clWindowFrame", clWindowFrame },
    { "clWindowText", clWindowText },
} };

// The position is the index handed out by ColorToIndex, so reordering changes the meaning of
// indices held elsewhere. Silver is 7 and gray 8 here, the reverse of their order in the
// identifier table.
constexpr std::array<TColor, 16> BasicColors { clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal,
    clSilver, clGray, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite };

// Indices 20 .. 40, in the alphabetical order of their identifiers.
constexpr std::array<TColor, 21> IndexedSystemColors {
    clActiveBorder,
    clActiveCaption,
    clAppWorkSpace,
    clBackground,
    clBtnFace,
    clBtnHighlight,
    clBtnShadow,
    clBtnText,
    clCaptionText,
    clGrayText,
    clHighlight,
    clHighlightText,
    clInactiveBorder,
    clInactiveCaption,
    clInactiveCaptionText,
    clMenu,
    clMenuText,
    clScrollBar,
    clWindow,
    clWindowFrame,
    clWindowText,
};

} // namespace

namespace qel {

// The comparison is case-sensitive and takes the whole text, so "clbtnface" is not found. On False
// the output argument keeps its former value.
bool IdentTextToColor(const QString& ident, TColor& color)
{
    for (const NamedColor& named : NamedColors) {
        if (ident == QLatin1String(named.ident)) {
            color = named.color;
            return true;
        }
    }
    return false;
}

} // namespace qel

QString ColorToIdentText(TColor color)
{
    for (const NamedColor& named : NamedColors)
        if (named.color == color)
            return QString::fromLatin1(named.ident);
    return QStringLiteral("clWindow");
}

TColor ColorFromIndex(int index)
{
    // Index 15 is left to the fallback, which gives the same white that the table holds there.
    if (index >= 0 && index <= 14)
        return BasicColors[static_cast<std::size_t>(index)];
    return clWhite;
}

int ColorToIndex(TColor color)
{
    for (std::size_t i = 0; i < BasicColors.size(); ++i)
        if (BasicColors[i] == color)
            return static_cast<int>(i);
    // The offset 20 must match the one SystemColorFromIndex subtracts: clBtnFace at position 4
    // becomes 24 and decodes back to clBtnFace. A named colour in neither table, such as clInfoBk,
    // becomes 50, which both decoders turn into white.
    for (std::size_t i = 0; i < IndexedSystemColors.size(); ++i)
        if (IndexedSystemColors[i] == color)
            return 20 + static_cast<int>(i);
    return 50;
}

TColor SystemColorFromIndex(int index)
{
    if (index >= 20 && index <= 40)
        return IndexedSystemColors[static_cast<std::size_t>(index - 20)];
    return clWhite;
}
