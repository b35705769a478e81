#pragma once

#include "numeric/ColorsAndFonts.h"
#include "settings/SettingsFiles.h"

#include <QString>
#include <QtGlobal>

#include <array>

// One graph template: every layout choice of the plots. Stored as a template text of 108 values
// joined by U+007F, the first the layout version 200.
struct TGraphTemplate {
    TColor BGColor = 0;
    TColor GraphColor = 0;
    TColor TitleColor = 0;
    TColor LabelColor = 0;
    TColor IDColor = 0;
    TColor HistDataColor = 0;
    TColor BVColor = 0;
    TColor Error1Color = 0;
    TColor Error2Color = 0;
    TColor MeanArrowColor = 0;
    TColor PointerColor = 0;
    TColor RegDataColor = 0;
    TColor RegLineColor = 0;
    TColor RegCRColor = 0;
    TColor BADataColor = 0;
    TColor BARegColor = 0;
    TColor UnusedColor1 = 0;
    TColor UnusedColor2 = 0;
    // The colours of variance functions 1 to 12 in the order a graph assigns them: Colors[0] is
    // the colour of function 1.
    std::array<TColor, 12> Colors {};

    QString Description;
    QString TickFont;
    QString AxisFont;
    QString TitleFont;
    QString LabelFont;
    QString DecSep; // "S" the separator in use, "P" period, "C" comma
    QString VarYLabel;
    QString SDYLabel;
    QString CVYLabel;
    QString HistYLabel;
    QString ErrorYLabel;
    QString HistSetIDStr;
    QString HistNStr;
    QString HistMinStr;
    QString HistMaxStr;
    QString HistMeanStr;
    QString HistSDStr;
    QString HistCVStr;
    QString BVStr;
    QString BVError1Str;
    QString BVError2Str;
    QString RegOyxStr;
    QString RegOxyStr;
    QString RegWyxStr;
    QString RegWxyStr;
    QString RegExyStr;
    QString RegCRYLabel;
    QString RegCRXLabel;
    QString BATitle;
    QString BAXLabel;
    QString BAYRaw;
    QString BAYMean;
    QString BAYSD;
    QString BAMeanLabel;
    QString BAUpperLabel;
    QString BALowerLabel;
    QString ResTitle;
    QString ResQQTitle;
    QString ResXLabel;
    QString ResRawYLabel;
    QString ResScalYLabel;
    QString ResQQXLabel;
    QString ResQQYLabel;
    QString UnusedStr1;
    QString UnusedStr2;
    QString UnusedStr3;
    QString UnusedStr4;

    TFontStyles TickStyle;
    TFontStyles AxisStyle;
    TFontStyles TitleStyle;
    TFontStyles LabelStyle;

    qint32 Version = 0;
    qint32 TickSize = 0;
    qint32 AxisSize = 0;
    qint32 TitleSize = 0;
    qint32 LabelSize = 0;
    qint32 LineWid = 0;
    qint32 VFWid = 0;
    qint32 MajorLen = 0;
    qint32 MinorLen = 0;
    qint32 Aspect = 0;
    qint32 RegLineWid = 0;
    qint32 RegAspect = 0;
    qint32 BARefStyle = 0;
    qint32 BALineWid = 0;
    qint32 UnusedInt1 = 0; // reference-line style 0, 1 or 2
    qint32 UnusedInt2 = 0;
    qint32 ResQQAspect = 0;

    bool Mono = false;
    bool DataColors = false;
    bool VFColors = false;
    bool CIColors = false;
    bool DataOnTop = false;
    bool SingleData = false;
    bool RegDataOnTop = false;
    bool BADataOnTop = false;
    bool UnusedBool1 = false;
    bool UnusedBool2 = false;

    bool operator==(const TGraphTemplate&) const = default;
};

// True when the text is a well-formed template text of one of the layouts 30, 40, 50, 60, 70,
// 150, 160, 170 and 200: the layout's value count and every value within its field's rule.
bool ValidateGraphTemplate(const QString& text);

// Reads a template text of any layout into the record and sets Version to 200, filling what an
// older layout lacks. An unknown version changes only Version; a value that does not convert, or
// a missing one, ends the reading with the fields read so far changed.
void ParseGraphTemplate(const QString& text, TGraphTemplate& graphTemplate);

// The built-in "Program default Template".
void SetDefaultGraphTemplate(TGraphTemplate& graphTemplate);

namespace qel {

inline constexpr int GraphTemplateVersion = 200;
inline constexpr int GraphTemplateValueCount = 108;

// The layout-200 text of the record: 108 values joined by U+007F.
QString MakeGraphTemplateText(const TGraphTemplate& graphTemplate);

// Colour value texts of template texts: the colour's name from the 52 named colours, otherwise
// "$" and eight upper-case hexadecimal digits.
QString GraphTemplateColorText(TColor color);
// A colour name in any letter case, or an integer text (decimal with an optional sign, or
// hexadecimal after "$").
bool GraphTemplateColorFromText(const QString& text, TColor& color);
// An integer text: decimal with an optional sign, or up to eight hexadecimal digits after "$"
// (read as a 32-bit pattern, so $FF000005 is a negative value).
bool GraphTemplateIntegerFromText(const QString& text, qint32& value);

} // namespace qel
