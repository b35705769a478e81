#pragma once

#include "settings/AutomationProtocol.h"

#include <QString>
#include <QStringList>

// The CV plot axis choices of the protocols page: the "n x interval" tick choices of a linear X
// axis and of the CV axis, the decade lists of a logarithmic X axis, and the encoding of the
// chosen axes into the protocol's tick fields. The rules are those of the axis range dialogs
// (graphdialogs/AxisRangeChoices.h); these routines read the page's texts and fill the protocol.
// Numbers are written with the decimal separator in use. No state; main thread or any other.

namespace qel {

// The range one number edit accepts.
struct EditRange {
    double Min = 0;
    double Max = 0;
};

// The linear X tick choices for the texts of the maximum and minimum edits; empty when the texts
// give no usable range or no interval fits.
QStringList ValidXTickIntervals(
    const QString& maxText, EditRange maxRange, const QString& minText, EditRange minRange);

// The tick choices of the CV axis from 0 to cvMax.
QStringList GetYTickIntervals(double cvMax);

// The decade lists are the X list of the axis range dialogs, qel::MakeLogList(1) (22 texts
// 10^7 down to 10^-14).
inline constexpr int LogListMinLimit = 1; // the minimum list starts no higher than 10^6
inline constexpr int LogListMaxLimit = 11; // the maximum list ends no lower than 10^-4

// The two decade lists with their chosen entries.
struct LogRangeLists {
    QStringList MinItems;
    QStringList MaxItems;
    QString CurrMinStr;
    QString CurrMaxStr;
};

// The lists for a range from 10^xMinScale over xNumTicks decades.
LogRangeLists SetupLogValues(const QStringList& logList, int xMinScale, int xNumTicks);
// The minimum list once a maximum is chosen (its LogList index), and the maximum list once a
// minimum is chosen: the maximum always stays at least one decade above the minimum.
QStringList LogMinItemsBelow(const QStringList& logList, int maxIndex);
QStringList LogMaxItemsAbove(const QStringList& logList, int minIndex);

// The linear X axis from the chosen tick item and the minimum into the eight X tick fields;
// false (fields untouched) when the item cannot be read.
bool ExtractLinearXValues(const QString& tickItem, double minimum, TAutoDataProtocol& protocol);
// The logarithmic X axis from the decade texts chosen for minimum and maximum in the list.
void ExtractLogXValues(
    const QStringList& logList, const QString& minText, const QString& maxText, TAutoDataProtocol& protocol);
// The CV axis from the chosen tick item into the six Y tick fields; false when unreadable.
bool ExtractYValues(const QString& tickItem, TAutoDataProtocol& protocol);
// The eight X tick fields 0.
void ClearADPX(TAutoDataProtocol& protocol);

// The item a stored linear X axis or CV axis is shown with in its tick list.
QString StoredXTickItem(const TAutoDataProtocol& protocol);
QString StoredYTickItem(const TAutoDataProtocol& protocol);

// The exit rule of the exponent K: "0" and unreadable texts give 1, the value is kept within
// -10 .. 10 and away from zero by at least 0.25.
double ExponentExitValue(const QString& text);
// The exit rule of the page's real and numeric edits: an empty text, the separator, "-" or "-"
// with the separator, an unreadable text and a value not above the minimum give the minimum, a
// value above the maximum the maximum.
double NumberEditExitValue(const QString& text, EditRange range);
// True for the partial numbers the exit rule turns into the minimum.
bool IsPartialNumber(const QString& text);

// The output choices of the output section.
struct OutputChoices {
    bool Save = false, Export = false, Bitmaps = false, Metafiles = false, Print = false;
    bool CVPlot = false, SDPlot = false, VarPlot = false;
};
// Nothing ticked ticks the save box; a plot output without a quick plot ticks "CV(%)".
void ApplyOutputDefaults(OutputChoices& choices);
QString OutputSpecsText(const OutputChoices& choices);
QString GraphSpecsText(const OutputChoices& choices);
// The choices a stored protocol shows, by the letters it holds.
OutputChoices OutputChoicesOf(const TAutoDataProtocol& protocol);

} // namespace qel
