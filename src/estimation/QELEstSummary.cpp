// Estimation summaries: the texts both summaries share and the record block.
#include "estimation/QELEstSummary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <mutex>

#include "estimation/EstimationGlobals.h"
#include "estimation/QELEstLibrary.h"
#include "estimation/QELEstSummaryText.h"
#include "grid/QELDataGrids.h"
#include "numeric/CheckedMath.h"
#include "numeric/Distributions.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"
#include "settings/SettingsFiles.h"

namespace qel {

namespace {
// Guards clockHours and dateStyle together: a QString must not be assigned on one thread while
// another copies it.
std::mutex styleMutex;
int clockHours = 24;
QString dateStyle = QStringLiteral("NZ");
} // namespace

void SetSummaryTimeStyle(int ClockHours, const QString& DateStyle)
{
    std::lock_guard<std::mutex> lock(styleMutex);
    clockHours = ClockHours;
    dateStyle = DateStyle;
}

int SummaryClockHours()
{
    std::lock_guard<std::mutex> lock(styleMutex);
    return clockHours;
}

// Returns a copy made under the lock, so no caller keeps a reference to the shared string.
QString SummaryDateStyle()
{
    std::lock_guard<std::mutex> lock(styleMutex);
    return dateStyle;
}

QDateTime DateTimeFromValue(double Value)
{
    // NaN, infinities and values beyond three million days become 0, which is midnight on 30
    // December 1899; this also keeps the cast to a day count in range.
    if (!std::isfinite(Value) || std::fabs(Value) > 3e6)
        Value = 0;
    // Rounding down, not towards zero, keeps the time part non-negative: -1.25 gives day -2 and
    // 0.75 of a day, so 28 December 1899 at 18:00.
    const double days = std::floor(Value);
    // Rounding a time just before midnight can give 86400000, which is no valid time of day, so it
    // is capped at 23:59:59.999.
    const int ms = int(std::min(86399999.0, std::round((Value - days) * 86400000.0)));
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(ms));
}

QString Stamp(int Kind, const QDateTime& When)
{
    return FormatTimeStamp(SummaryClockHours(), Kind, SummaryDateStyle(), When);
}

QString Sep()
{
    return QString(DecimalSeparator());
}

QString Fixed(int Width, int Decimals, double X)
{
    return FormatFixedWidth(Width, Decimals, X).trimmed();
}

QString ParamText(double X, bool SignRoom)
{
    return FormatNumberOrScientific(12, 1, 5, X, 2, 2, SignRoom).trimmed();
}

QString ExponentText(double X)
{
    return FormatNumberOrScientific(10, 1, 4, X, 2, 2, true).trimmed();
}

QString RangeText(double X)
{
    return FormatNumberOrScientific(12, 1, 5, X, 2, 2, false).trimmed();
}

// From 1000 up to 9999999 the whole digits and decimals add up to nine: 1234 gets 5 decimals,
// 25000 gets 4. The sign is not removed, so a negative X gets 5.
int SummaryDecimalCount(double X)
{
    if (X < 10000)
        return 5;
    if (X < 100000)
        return 4;
    if (X < 1000000)
        return 3;
    if (X < 10000000)
        return 2;
    return 1;
}

QString DeviationText(double Z)
{
    const double a = std::fabs(Z);
    // Deviations beyond the range of a whole number are written in exponent form.
    if (a >= 1e15)
        return FloatToStr(Z);
    if (a >= 999)
        return QString::number(Round(Z));
    // The extra column for a value that is not positive holds the minus sign: 99.89 fills five
    // characters, -99.89 six. Switching to one decimal at 99.9 means rounding cannot push the
    // two-decimal form past its width.
    if (a >= 99.9)
        return Fixed(Z > 0 ? 5 : 6, 1, Z);
    return Fixed(Z > 0 ? 5 : 6, 2, Z);
}

QString LogLRLineText(double LogLR, int Decimals, double E, double V, int P, int NSets)
{
    // The parameter count P lowers the expected value by P and the squared SD by 2P. With LogLR
    // 12, E 10, V 20 and P 2 this is (12 - 10 + 2) / sqrt(16) = 1.
    const double z = (LogLR - E + P) / CheckedSqrt(V - 2 * P);
    QString line = QStringLiteral("1Log[LR] = ") + FormatFixedOrFewerDecimals(10, Decimals, LogLR)
        + QStringLiteral("; differs from expected value by ") + DeviationText(z) + QStringLiteral(" SDs");
    // Only a positive deviation can earn the stars, and the quantile is not evaluated for the
    // others.
    if (z > 0 && z > StudentTQuantile(NSets - 1, 0.01))
        line += QStringLiteral(" (***)");
    return line + '.';
}

QString ComputingTimeText(const QDateTime& Start, const QDateTime& End)
{
    // An end before the start, as after the clock was set back, counts as no time and prints as
    // the "< 0.001secs " text.
    qint64 total = Start.msecsTo(End);
    if (total < 0)
        total = 0;
    const qint64 h = (total / 3600000) % 24;
    const qint64 m = (total / 60000) % 60;
    const qint64 s = (total / 1000) % 60;
    const qint64 ms = total % 1000;
    if (h == 0 && m == 0 && s == 0 && ms < 1)
        return QStringLiteral("< 0") + Sep() + QStringLiteral("001secs ");
    QString text;
    if (h == 1)
        text += QString::number(h) + QStringLiteral("hr ");
    else if (h > 1)
        text += QString::number(h) + QStringLiteral("hrs ");
    if (m == 1)
        text += QString::number(m) + QStringLiteral("min ");
    else if (m > 1)
        text += QString::number(m) + QStringLiteral("mins ");
    // Seconds standing alone get three decimals below 10 and two from there on. After hours or
    // minutes they get two and are left out when zero, so exactly two hours is "2hrs ".
    const double t = double(s) + double(ms) / 1000;
    if (text.isEmpty())
        text = FormatFloat(t < 10 ? QStringLiteral("0.000") : QStringLiteral("0.00"), t)
            + QStringLiteral("secs ");
    else if (t > 0)
        text += FormatFloat(QStringLiteral("0.00"), t) + QStringLiteral("secs ");
    return text;
}

namespace {
QString FoldPart(double Ratio)
{
    if (Ratio < 1.1)
        return QStringLiteral("< 1") + Sep() + QStringLiteral("1");
    if (Ratio > 1000000)
        return QStringLiteral("> 1000000");
    return Fixed(12, 1, Ratio);
}
} // namespace

QString RelativeChangeLine(double VAtUMin, double VAtUMax)
{
    if (VAtUMin == 0 || VAtUMax == 0)
        return {};
    double ratio = VAtUMax / VAtUMin;
    // Inverting a ratio below 1 makes the result independent of the direction of change: variances
    // 4 and 1 give 0.25, then 4.0-fold, and 2.0-fold for the SD, its square root.
    if (ratio < 1)
        ratio = 1 / ratio;
    return QStringLiteral("1Variance:  ") + FoldPart(ratio) + QStringLiteral("-fold        SD:  ")
        + FoldPart(std::sqrt(ratio)) + QStringLiteral("-fold");
}

QStringList HeaderLines(const QString& DataHeader)
{
    if (DataHeader.size() <= 62)
        return { QStringLiteral("1Header:  ") + DataHeader };
    QStringList parts;
    QString rest = DataHeader.trimmed();
    // Looks backwards from character 63 for a space, so a part has at most 62 characters; a longer
    // word is cut at 62. Because rest is trimmed, it never starts with a space, so each pass takes
    // at least one character and the loop ends.
    while (rest.size() > 62) {
        int k = 63;
        for (int p = 63; p >= 1; --p)
            if (rest[p - 1] == ' ') {
                k = p;
                break;
            }
        parts << rest.left(k - 1);
        rest = rest.mid(k - 1).trimmed();
    }
    if (!rest.isEmpty())
        parts << rest;
    QStringList lines;
    // A header of more than 62 blanks leaves no parts, so the result is then an empty list;
    // RebuildHeader and its caller cope with that.
    for (int i = 0; i < parts.size(); ++i)
        lines << (i == 0 ? QStringLiteral("1Header:  ") : QStringLiteral("1         ")) + parts[i];
    return lines;
}

QString SummaryFileLineText(const QString& FileName, const QDateTime& EstimationTime)
{
    // Accepts both kinds of path separator. Without one the index is -1, and the whole name is
    // kept.
    const int slash = std::max(FileName.lastIndexOf('/'), FileName.lastIndexOf('\\'));
    QString name = FileName.mid(slash + 1);
    if (name.size() > 20)
        name = name.left(17) + QStringLiteral("...");
    return QStringLiteral("File: ") + name + QStringLiteral("; Estimation at ") + Stamp(2, EstimationTime)
        + '.';
}

QString SummaryFileNameLine(bool SDFile, const QString& FileName)
{
    // The two limits differ because the prefixes do: 11 + 61 and 13 + 59 both give lines of at
    // most 72 characters, style digit included.
    if (SDFile) {
        return QStringLiteral("1SD File:  ")
            + (FileName.size() > 61 ? FileName.left(58) + QStringLiteral("...") : FileName);
    }
    return QStringLiteral("1Data File:  ")
        + (FileName.size() > 59 ? FileName.left(56) + QStringLiteral("...") : FileName);
}

QString RecordNumberText(double Value)
{
    if (!std::isfinite(Value))
        return FloatToStr(Value);
    char buffer[64];
    // to_chars writes a point whatever the locale, hence the replacement below. The shortest form
    // of a double takes at most 24 characters, so the buffer cannot run out.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    text.replace('.', DecimalSeparator());
    return text;
}

// ReadRecordBlock finds each value by its offset, so order and counts must change in both places.
// The offsets are 0-2 codes, 3-5 flags, 6-20 availability, 21-45 parameters by row, 46-80 Covar,
// 81-98 filler and 99 the closing line.
QStringList RecordBlockLines(const TVarFunParams& VF)
{
    QStringList lines;
    lines << QString::number(VF.SelModel) << QString::number(VF.DefModel) << QString::number(VF.NVFAvail);
    lines << BoolToFlag(VF.Hook) << BoolToFlag(VF.OfferLine) << BoolToFlag(VF.Subdivision);
    for (int i = 1; i <= 5; ++i)
        lines << BoolToFlag(VF.FitAvail[i]);
    for (int i = 1; i <= 5; ++i)
        lines << BoolToFlag(VF.CIAvail[i]);
    for (int i = 1; i <= 5; ++i)
        lines << BoolToFlag(VF.VFAvail[i]);
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            lines << RecordNumberText(VF.VFPara[r][c]);
    for (int i = 1; i <= 35; ++i)
        lines << RecordNumberText(VF.Covar[i]);
    for (int i = 0; i < 18; ++i)
        lines << QStringLiteral("0");
    lines << QString(70, '#');
    return lines;
}

namespace {
bool ValidModelCode(int Code)
{
    return (Code >= -1 && Code <= 4) || (Code >= 6 && Code <= 10);
}

bool ReadNumber(const QString& Text, double& Value)
{
    QString t = Text;
    // Turns the other separator into the one in force, so a block written under a different
    // setting still reads.
    t.replace(DecimalSeparator() == ',' ? '.' : ',', DecimalSeparator());
    return TryStrToFloat(t, Value) && std::isfinite(Value);
}
} // namespace

bool ReadRecordBlock(const QStringList& Lines, TVarFunParams& VF)
{
    const int n = int(Lines.size());
    // The size test comes first because last() must not be called on an empty list.
    if (n < 100 || Lines.last() != QString(70, '#'))
        return false;
    // Counting from the end makes the text above the block free to vary in length: with 250 lines
    // the block starts at 150.
    const int b = n - 100;
    // Filled aside and copied to VF only after the last number has been read, so a failure
    // part-way leaves VF as it was.
    TVarFunParams r;
    if (!TryStrToInt(Lines[b], r.SelModel) || !TryStrToInt(Lines[b + 1], r.DefModel)
        || !TryStrToInt(Lines[b + 2], r.NVFAvail))
        return false;
    if (!ValidModelCode(r.SelModel) || !ValidModelCode(r.DefModel) || r.NVFAvail < 0 || r.NVFAvail > 2)
        return false;
    r.Hook = FlagToBool(Lines[b + 3]);
    r.OfferLine = FlagToBool(Lines[b + 4]);
    r.Subdivision = FlagToBool(Lines[b + 5]);
    for (int i = 1; i <= 5; ++i) {
        r.FitAvail[i] = FlagToBool(Lines[b + 5 + i]);
        r.CIAvail[i] = FlagToBool(Lines[b + 10 + i]);
        r.VFAvail[i] = FlagToBool(Lines[b + 15 + i]);
    }
    // For example, k = 7 reads line b + 28 into row 2, column 3.
    for (int k = 0; k < 25; ++k)
        if (!ReadNumber(Lines[b + 21 + k], r.VFPara[k / 5 + 1][k % 5 + 1]))
            return false;
    for (int k = 1; k <= 35; ++k)
        if (!ReadNumber(Lines[b + 45 + k], r.Covar[k]))
            return false;
    VF = r;
    return true;
}

void RegisterFlexibleSummaryWriter()
{
    SetFlexibleSummaryWriter(
        [](FlexibleEngine& Engine, TQELDataGrid* Grid) { return MakeFlexibleSummary(Engine, Grid); });
}

// The refresh functions find the file, date, type and header lines by their first seven characters
// within a fixed range of line numbers, so new wording or extra lines here need matching changes
// there.
void AppendOpeningBlocks(
    QStringList& L, const TQELDataGrid& Grid, const TEstimationSets& Sets, QString& FileLine)
{
    L << QStringLiteral("1Variance Function Estimation:  Summary") << QStringLiteral("1  ")
      << QStringLiteral("1 ");
    L << SummaryFileNameLine(Grid.GridType == gtSD, Grid.FileName) << QStringLiteral("1 ");
    FileLine = SummaryFileLineText(Grid.FileName, Sets.EstimationStart);
    L << QStringLiteral("1Created:  ") + Stamp(1, DateTimeFromValue(Grid.CreationDate))
      << QStringLiteral("1 ")
      << QStringLiteral("1Last Data Modification:  ") + Stamp(1, DateTimeFromValue(Grid.LastDataModDate))
      << QStringLiteral("1 ") << QStringLiteral("1Data Type:  ") + Grid.DataType << QStringLiteral("1 ");
    L << HeaderLines(Grid.DataHeader) << QStringLiteral("1 ");
    // A set contributes one degree of freedom fewer than its observations, so 10 sets with 20 df
    // hold 30 observations.
    L << QStringLiteral("1Data:  ") + FormatFloat(QStringLiteral("0"), Sets.NSets + Sets.SumR)
            + QStringLiteral(" observations in ") + QString::number(Sets.NSets) + QStringLiteral(" Sets (")
            + FormatFloat(QStringLiteral("0"), Sets.SumR) + QStringLiteral("df)")
      << QStringLiteral("1 ");
}

void CloseSummary(QStringList& L, const QString& FileLine, const TVarFunParams& VF)
{
    // Inserting at the front moves the lines already collected down by one. The record block must
    // stay last, as it is read from the end.
    L.insert(0, QStringLiteral("0") + FileLine);
    L << RecordBlockLines(VF);
}

} // namespace qel

QString FormatFixedOrFewerDecimals(int Width, int Decimals, double Value)
{
    QString text = FormatFixedWidth(Width, Decimals, Value).trimmed();
    // An asterisk is taken to mean that the number did not fit. The second attempt has no width,
    // so its text may exceed Width.
    if (text.contains('*'))
        text = qel::FormatFixed(Value, std::max(1, Decimals - 1));
    return text;
}
