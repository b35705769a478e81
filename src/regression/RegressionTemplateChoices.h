#pragma once

#include "numeric/NumericRecords.h"
#include "settings/GraphTemplateText.h"

#include <QString>
#include <QStringList>

#include <array>

// The regression template override as its dialog holds it: what OK and Apply write into the
// working template, and whether that changes the regression plot on display.

namespace qel {

// The fourteen texts of the dialog in the order they are written.
enum RegTemplateText {
    RegTextOLSyx,
    RegTextOLSxy,
    RegTextWLSyx,
    RegTextWLSxy,
    RegTextDeming,
    RegTextCRY,
    RegTextCRX,
    RegTextResTitle,
    RegTextQQTitle,
    RegTextResX,
    RegTextResRawY,
    RegTextResScalY,
    RegTextQQX,
    RegTextQQY,
    RegTemplateTextCount
};

struct RegTemplateTextField {
    const char* Caption; // the edit's label
    const char* Name; // the text named in messages
    const char* Default; // the text an emptied edit gets
    int MaxLength;
    QString TGraphTemplate::*Field;
};
// Captions, defaults, lengths and template fields of the fourteen texts.
const std::array<RegTemplateTextField, RegTemplateTextCount>& RegTemplateTextFields();

struct RegTemplateChoices {
    bool Mono = false;
    bool DataOnTop = false;
    int LineWid = 1;
    QString DecSep = QStringLiteral("S"); // "S", "P" or "C"
    int Aspect = 75, RegAspect = 100, QQAspect = 100;
    int RefStyle = 0; // UnusedInt1
    int MajorLen = 1, MinorLen = 1, RegLineWid = 1;
    std::array<QString, RegTemplateTextCount> Texts;
};

// The template's values as the dialog loads them (DecSep other than "S" or "P" shows "C").
RegTemplateChoices RegTemplateChoicesOf(const TGraphTemplate& t);

// What the regression window shows, for the plot kind on display (RegGraphKind 1..5; the
// kind-dependent fields are those of that kind).
struct RegTemplatePlot {
    int Kind = 1;
    int N = 0; // RegNumLines or CRNumRegions
    int PointsInRange = 0;
    bool CommonScale = false; // the regression plot's computed axes share their scale
    double XMax = 0, YMax = 0;
    bool XMinorTicks = false, YMinorTicks = false;
    bool RefLine = false; // ShowYXLine[k], ResidRefLine or QQRefLine
    bool ShowTitle = false; // residuals: ShowTitleRaw; Q-Q: ShowTitleQQ
    int IDStyle = 0;
    bool ShowIDs = false;
    int CharIDKind = 1;
    bool ShowIDTable = false;
    QStringList UserIDs;
    OneBasedArray<int, 5> IDLine; // RegIDLine or CRIDRegion
    OneBasedArray<bool, 5> FitChecked; // the window's fit boxes
    bool ShowHRefLines = false, ShowVRefLines = false;
    double HRefPos1 = 0, HRefPos2 = 0, VRefPos1 = 0, VRefPos2 = 0;
    QChar GraphDecSep = QLatin1Char('.'); // the separator of the last drawing
    QChar Separator = QLatin1Char('.'); // the program's
};

// GraphChanged: a value of the dialog differs from the template where the plot on display shows it.
bool RegTemplateChanged(const RegTemplateChoices& c, const TGraphTemplate& t, const RegTemplatePlot& p);

// UpdateSettings: every value of the dialog except colours and fonts, texts trimmed.
void WriteRegTemplateChoices(const RegTemplateChoices& c, TGraphTemplate& t);

// The first message for a text that the template cannot store, or the empty text.
QString RegTemplateTextsMessage(const RegTemplateChoices& c);

} // namespace qel
