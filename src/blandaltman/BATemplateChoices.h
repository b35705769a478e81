#pragma once

#include "settings/GraphTemplateText.h"

#include <QChar>
#include <QString>

#include <array>

// Which template changes the Bland-Altman plot would show: the override's Cancel and its switch-off
// redraw only when one of them differs.

namespace qel {

struct BATemplateView {
    int GraphType = 0; // 0 raw, 1 percentage, 2 normalised by predicted SD
    bool BackTransform = false;
    bool ShowTitle = true;
    bool ShowLabels = true;
    bool ShowRegression = false;
    bool XMinorTicks = false;
    bool YMinorTicks = false;
    bool NoPairShown = false; // the blow-up view shows no pair
    QChar GraphDecimalChar = QLatin1Char('.'); // decimal character of the last drawing
    QChar SystemDecimalChar = QLatin1Char('.');
};

// The Y-axis label the shown type takes from the template.
const QString& BAYLabelOf(const TGraphTemplate& t, const BATemplateView& view);

// True when the plot drawn from w would differ from the one drawn from s; the decimal character is
// asked of decimalFrom (s on Cancel, w after a reload).
bool BATemplateChanged(const TGraphTemplate& w, const TGraphTemplate& s, const TGraphTemplate& decimalFrom,
    const BATemplateView& view);

// The eight texts of the override dialog in the order of its edits.
enum BATemplateText {
    BATextTitle,
    BATextX,
    BATextYRaw,
    BATextYMean,
    BATextYSD,
    BATextUpper,
    BATextMean,
    BATextLower,
    BATemplateTextCount
};

struct BATemplateTextField {
    const char* Caption; // the edit's label
    const char* Default; // the text an emptied edit gets
    int MaxLength;
    QString TGraphTemplate::*Field;
};
const std::array<BATemplateTextField, BATemplateTextCount>& BATemplateTextFields();

// The override dialog's deferred controls (colours and fonts are written at once).
struct BATemplateChoices {
    bool DataOnTop = false;
    int LineWid = 1;
    QString DecSep = QStringLiteral("S"); // "S", "P" or "C"
    int Aspect = 75, MajorLen = 1, MinorLen = 1, BALineWid = 1, RefStyle = 0;
    std::array<QString, BATemplateTextCount> Texts;
};

// The template's values as the dialog loads them (DecSep other than "S" or "P" shows "C").
BATemplateChoices BATemplateChoicesOf(const TGraphTemplate& t);

// A deferred control differs from the working template where the plot shows it; view.GraphType is
// the type checked in the dialog.
bool BATemplateChoicesChanged(
    const BATemplateChoices& c, const TGraphTemplate& t, const BATemplateView& view);

// Every deferred value into the template, texts trimmed.
void WriteBATemplateChoices(const BATemplateChoices& c, TGraphTemplate& t);

// The message for the first text the template cannot store, or the empty text.
QString BATemplateTextsMessage(const BATemplateChoices& c);

} // namespace qel
