#pragma once

#include <QString>
#include <QtGlobal>

// A colour value: $00BBGGRR for an RGB colour, $FF0000nn for system colour nn, $1FFFFFFF no colour,
// $20000000 the default colour.
using TColor = qint32;

namespace qel {

constexpr TColor ColorValue(quint32 bits)
{
    return static_cast<TColor>(bits);
}

constexpr TColor clBlack = ColorValue(0x000000);
constexpr TColor clMaroon = ColorValue(0x000080);
constexpr TColor clGreen = ColorValue(0x008000);
constexpr TColor clOlive = ColorValue(0x008080);
constexpr TColor clNavy = ColorValue(0x800000);
constexpr TColor clPurple = ColorValue(0x800080);
constexpr TColor clTeal = ColorValue(0x808000);
constexpr TColor clGray = ColorValue(0x808080);
constexpr TColor clSilver = ColorValue(0xC0C0C0);
constexpr TColor clRed = ColorValue(0x0000FF);
constexpr TColor clLime = ColorValue(0x00FF00);
constexpr TColor clYellow = ColorValue(0x00FFFF);
constexpr TColor clBlue = ColorValue(0xFF0000);
constexpr TColor clFuchsia = ColorValue(0xFF00FF);
constexpr TColor clAqua = ColorValue(0xFFFF00);
constexpr TColor clWhite = ColorValue(0xFFFFFF);
constexpr TColor clMoneyGreen = ColorValue(0xC0DCC0);
constexpr TColor clSkyBlue = ColorValue(0xF0CAA6);
constexpr TColor clCream = ColorValue(0xF0FBFF);
constexpr TColor clMedGray = ColorValue(0xA4A0A0);
constexpr TColor clScrollBar = ColorValue(0xFF000000);
constexpr TColor clBackground = ColorValue(0xFF000001);
constexpr TColor clActiveCaption = ColorValue(0xFF000002);
constexpr TColor clInactiveCaption = ColorValue(0xFF000003);
constexpr TColor clMenu = ColorValue(0xFF000004);
constexpr TColor clWindow = ColorValue(0xFF000005);
constexpr TColor clWindowFrame = ColorValue(0xFF000006);
constexpr TColor clMenuText = ColorValue(0xFF000007);
constexpr TColor clWindowText = ColorValue(0xFF000008);
constexpr TColor clCaptionText = ColorValue(0xFF000009);
constexpr TColor clActiveBorder = ColorValue(0xFF00000A);
constexpr TColor clInactiveBorder = ColorValue(0xFF00000B);
constexpr TColor clAppWorkSpace = ColorValue(0xFF00000C);
constexpr TColor clHighlight = ColorValue(0xFF00000D);
constexpr TColor clHighlightText = ColorValue(0xFF00000E);
constexpr TColor clBtnFace = ColorValue(0xFF00000F);
constexpr TColor clBtnShadow = ColorValue(0xFF000010);
constexpr TColor clGrayText = ColorValue(0xFF000011);
constexpr TColor clBtnText = ColorValue(0xFF000012);
constexpr TColor clInactiveCaptionText = ColorValue(0xFF000013);
constexpr TColor clBtnHighlight = ColorValue(0xFF000014);
constexpr TColor cl3DDkShadow = ColorValue(0xFF000015);
constexpr TColor cl3DLight = ColorValue(0xFF000016);
constexpr TColor clInfoText = ColorValue(0xFF000017);
constexpr TColor clInfoBk = ColorValue(0xFF000018);
constexpr TColor clHotLight = ColorValue(0xFF00001A);
constexpr TColor clGradientActiveCaption = ColorValue(0xFF00001B);
constexpr TColor clGradientInactiveCaption = ColorValue(0xFF00001C);
constexpr TColor clMenuHighlight = ColorValue(0xFF00001D);
constexpr TColor clMenuBar = ColorValue(0xFF00001E);
constexpr TColor clNone = ColorValue(0x1FFFFFFF);
constexpr TColor clDefault = ColorValue(0x20000000);

// True for a system colour ($FF0000nn).
constexpr bool IsSystemColor(TColor color)
{
    return (static_cast<quint32>(color) & 0xFF000000u) == 0xFF000000u;
}

// The colour named by one of the 52 identifiers ("clBtnFace"); False for any other text.
bool IdentTextToColor(const QString& ident, TColor& color);

} // namespace qel

// The identifier text of a named colour; "clWindow" for a colour without a name.
QString ColorToIdentText(TColor color);

// The colour of indices 0 to 14 (black .. aqua); white for every other index, 15 included.
TColor ColorFromIndex(int index);

// 0 to 15 for the sixteen basic colours (15 white), 20 to 40 for the 21 indexed system colours,
// 50 for anything else.
int ColorToIndex(TColor color);

// The system colour of indices 20 to 40 (clActiveBorder .. clWindowText); white for every other.
TColor SystemColorFromIndex(int index);
