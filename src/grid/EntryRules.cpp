/*
 * Checks one committed grid entry against the limits of its grid, corrects the text in place and
 * turns the outcome into a message. TQELDataGrid::IsValidEntry runs an EntryCheck for the grid's
 * current cell: the text is tidied, cut to length and capped, then the rules of the grid type
 * follow, where an SD grid compares N, Mean and SD of the same set. The code of the last
 * correction is kept in EntryErrorCode, and ShowEntryMessage takes such a code with the corrected
 * text. Number texts use the separator from DecimalSeparator().
 */
#include "grid/EntryRules.h"

#include "grid/QELDataGrids.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

#include <cmath>

QString FormatNumeric(const QString& CellValue, int DecDigits)
{
    const QChar sep = qel::DecimalSeparator();
    const double value = StrToFloat(CellValue);
    if (DecDigits <= 0)
        return QString::number(Round(value));
    // One-based place of the separator, 0 when there is none. With two decimals wanted, "12"
    // becomes "12.00", and "12." only gets its two zeros.
    const qsizetype p = CellValue.indexOf(sep) + 1;
    const qsizetype L = CellValue.size();
    if (p == 0)
        return CellValue + sep + QString(DecDigits, QLatin1Char('0'));
    if (p == L)
        return CellValue + QString(DecDigits, QLatin1Char('0'));
    const int have = static_cast<int>(L - p);
    // Only the decimals the text already has are formatted and the rest are padded: "1.5" with
    // three decimals gives "1.5" plus "00".
    if (have < DecDigits)
        return qel::FormatFixed(value, have) + QString(DecDigits - have, QLatin1Char('0'));
    return qel::FormatFixed(value, DecDigits);
}

namespace qel {

// Codes without a case, 0 among them, give a null string, which ShowEntryMessage takes as nothing
// to show. Codes 2, 5, 8 and 12 quote E, so E must already hold the corrected value.
QString EntryMessageText(int code, const QString& E, int maxCharacter)
{
    static const QString Limits = QStringLiteral(
        "This combination of Mean and SD requires an N value outside the numerical limits of the "
        "program. ");
    switch (code) {
    case 1:
        return QStringLiteral(
            "This entry exceeds the maximum allowed length of %1 characters and has been truncated.")
            .arg(maxCharacter);
    case 2:
        return QStringLiteral(
            "This entry exceeds the maximum allowed value of %1 and has been adjusted down.")
            .arg(E);
    case 4:
        return QStringLiteral("The minimum allowed N value is 2. The entry has been adjusted.");
    case 5:
        return QStringLiteral("The minimum value of N consistent with the Mean and SD values is %1. "
                              "The entry has been adjusted up accordingly.")
            .arg(E);
    case 6:
        return QStringLiteral("Manually entered Mean values must be > 0.");
    case 7:
    case 11:
        return QStringLiteral("This value is too small and has been discarded.");
    case 8:
        return QStringLiteral("The minimum value of the Mean consistent with the N and SD values is %1. "
                              "The entry has been adjusted up accordingly.")
            .arg(E);
    case 9:
        return Limits + QStringLiteral("The entry has been adjusted up accordingly.");
    case 10:
        return QStringLiteral("SD values must be > 0.");
    case 12:
        return QStringLiteral("The maximum value of SD consistent with the current N and Mean values is %1. "
                              "The entry has been adjusted down accordingly.")
            .arg(E);
    case 13:
        return Limits + QStringLiteral("The entry has been adjusted down accordingly.");
    case 14:
        return QStringLiteral(
            "Manually entered zero values are not allowed. Data sets containing zero (or negative) values "
            "must be organised in an external application, then imported, so that the magnitudes and "
            "frequencies of the zero or negative values can be verified to satisfy program requirements."
            "\n\n"
            "The program assumes that zero values are actually negative values that have been "
            "left-censored.  If the zero values are genuine, or the frequency of values left-censored to "
            "zero is very low, then use an approximation such as 0.0000001.");
    default:
        return QString();
    }
}

namespace {

double Whole(double x)
{
    return std::trunc(x);
}

// The ceiling of x, ignoring a fraction below a relative 1e-13 of the whole part.
double CeilingWithTolerance(double x)
{
    // x must be at least 1, since the fraction is divided by the whole part. 6.25 gives 7, while
    // 4.00000000000001 has a relative fraction of about 2.5e-15 and stays 4.
    const double w = Whole(x);
    return (x - w) / w < 1e-13 ? w : w + 1;
}

// The entry rules of one commit, with the grid's limits and the corrected text.
class EntryCheck {
public:
    EntryCheck(const TQELDataGrid& grid, QString& entry)
        : g(grid)
        , E(entry)
        , sep(DecimalSeparator())
    {
    }

    int Run();

private:
    double Value(const QString& text) const { return StrToFloat(text); }
    // Caps a value at MaxNumeric, so that the SD rules work with no cell value beyond the limit
    // the entry itself obeys.
    double Limited(double v) const { return std::min(v, g.MaxNumeric); }
    QString Shown(double y) const;
    QString CellOfSet(int role) const;
    int RoleOfCell() const { return g.Transposed() ? g.Current.X : g.Current.Y; }
    void Set(int c) { code = c; }
    void SDGridRules(double V0);
    void CheckN(int N, double mean, double sd);

    const TQELDataGrid& g;
    QString& E;
    QChar sep;
    // Code of the last rule that stepped in, 0 for none. A later rule replaces the code of an
    // earlier one, so a commit reports one correction at most.
    int code = 0;
};

// Gives y as many decimals as MaxCharacter leaves room for. With a MaxCharacter of 16, 12.5 has
// its separator at place 3, so 13 decimals follow and the text is 16 characters long.
QString EntryCheck::Shown(double y) const
{
    const QString text = FormatFixed(y, 14);
    const qsizetype p = text.indexOf(sep) + 1;
    return FormatNumeric(text, std::max(0, g.MaxCharacter - static_cast<int>(p)));
}

// The text of the set's cell with the role 1 (N), 2 (Mean) or 3 (SD).
QString EntryCheck::CellOfSet(int role) const
{
    return g.Transposed() ? g.Cells(role, g.Current.Y) : g.Cells(g.Current.X, role);
}

// Reads an N text as a whole number. A text such as "12.7" is cut to 12, and the clamp keeps the
// cast to int defined for values outside its range.
int NCellInteger(const QString& text)
{
    int n = 0;
    if (TryStrToInt(text, n))
        return n;
    return static_cast<int>(std::clamp(std::trunc(StrToFloat(text)), -2147483648.0, 2147483647.0));
}

// Raises N to the smallest whole number that allows the SD at this mean. A mean of 10 and an SD of
// 25 give x = 6.25, so an N of 5 becomes 7. Below 2 nothing is needed, as N is at least 2 by then;
// the negated test also leaves on NaN, which two zeros would give.
void EntryCheck::CheckN(int N, double mean, double sd)
{
    const double x = (sd / mean) * (sd / mean);
    if (!(x >= 2))
        return;
    const double nMin = std::min(CeilingWithTolerance(x), Whole(g.MaxNumeric));
    if (nMin > N) {
        Set(5);
        E = FormatFixed(nMin, 0);
    }
}

// Keeps the SD at or below the mean times the square root of N. The cell being entered is the one
// adjusted; the other two are only read. V0 is the entry's value before it was cut to length.
void EntryCheck::SDGridRules(double V0)
{
    const int role = RoleOfCell();
    const QString nText = CellOfSet(1), meanText = CellOfSet(2), sdText = CellOfSet(3);
    const double maxWhole = Whole(g.MaxNumeric);
    if (role == 1) {
        // The lower limit comes first, so that CheckN works on the corrected N and may raise it
        // further, replacing code 4 by 5.
        if (NCellInteger(E) < 2) {
            Set(4);
            E = QStringLiteral("2");
        }
        if (!meanText.isEmpty() && !sdText.isEmpty())
            CheckN(NCellInteger(E), Limited(Value(meanText)), Limited(Value(sdText)));
    } else if (role == 2) {
        const double V = Value(E);
        if (V == 0) {
            // A zero that was typed gets code 6; a value that became zero only by the cut to
            // length gets 7.
            Set(V0 == 0 ? 6 : 7);
            E.clear();
            return;
        }
        const double mean = Limited(V);
        if (!nText.isEmpty() && !sdText.isEmpty()) {
            const double sd = Limited(Value(sdText));
            const double mMin = sd / std::sqrt(static_cast<double>(NCellInteger(nText)));
            // With an SD of 20 and an N of 4 the mean must be at least 10, so 8 is raised to 10.
            // Comparing the shown texts avoids a correction that would leave the same digits in
            // the cell.
            if (mMin - mean > 1e-16 && Shown(mean) != Shown(mMin)) {
                Set(8);
                E = Shown(mMin);
            }
        } else if (nText.isEmpty() && !sdText.isEmpty()) {
            const double sd = Limited(Value(sdText));
            const double x = (sd / mean) * (sd / mean);
            // Without an N, the mean is raised only if the N it implies is beyond the limit. With
            // a maxWhole of 10000 and an SD of 500, a mean of 1 needs 250000 and becomes 5. The
            // first test also keeps CeilingWithTolerance from dividing by zero.
            if (Whole(x) >= 1 && CeilingWithTolerance(x) > maxWhole) {
                Set(9);
                E = Shown(sd / std::sqrt(maxWhole));
            }
        }
    } else if (role == 3) {
        const double V = Value(E);
        if (V == 0) {
            Set(V0 == 0 ? 10 : 11);
            E.clear();
            return;
        }
        const double sd = Limited(V);
        if (!nText.isEmpty() && !meanText.isEmpty()) {
            const double mean = Limited(Value(meanText));
            const double sMax = std::sqrt(static_cast<double>(NCellInteger(nText))) * mean;
            // The mirror of the mean rule: an N of 9 and a mean of 4 allow an SD up to 12, so 15
            // is lowered to 12.
            if (sd - sMax > 1e-16 && Shown(sd) != Shown(sMax)) {
                Set(12);
                E = Shown(sMax);
            }
        } else if (nText.isEmpty() && !meanText.isEmpty()) {
            const double mean = Limited(Value(meanText));
            const double x = (sd / mean) * (sd / mean);
            if (Whole(x) >= 1 && CeilingWithTolerance(x) > maxWhole) {
                Set(13);
                E = Shown(std::sqrt(maxWhole) * mean);
            }
        }
    }
}

// The order of the steps matters: leading zeros go before the cut to length so that they use up no
// room, and the cut comes before the value checks because it can change the value.
int EntryCheck::Run()
{
    const int maxChars = std::max(g.MaxCharacter, 0);
    if (g.AllowedEntry == aeAnyText) {
        if (E.size() > maxChars) {
            Set(1);
            E.truncate(maxChars);
        }
        return code;
    }
    if (E.isEmpty())
        return code;
    // A lone separator becomes "0" in three steps: a zero after it, a zero before it, then the
    // zero value rewritten below.
    if (E == QString(sep))
        E += QLatin1Char('0');
    if (E.startsWith(sep))
        E.prepend(QLatin1Char('0'));
    // Kept from before the cut, so that the later rules can tell a typed zero from a value cut
    // down to zero.
    const double V0 = Value(E);
    if (V0 == 0)
        E = QStringLiteral("0");
    const qsizetype p = E.indexOf(sep) + 1;
    if (p == 0 && E.startsWith(QLatin1Char('0'))) {
        qsizetype i = 0;
        // Stops before the last character, so "007" becomes "7" and an all-zero text keeps one
        // digit.
        while (i < E.size() - 1 && E.at(i) == QLatin1Char('0'))
            ++i;
        E.remove(0, i);
    } else if (p > 2 && E.startsWith(QLatin1Char('0'))) {
        qsizetype i = 0;
        // Leaves one digit in front of the separator: "000.5" becomes "0.5" and "012.5" becomes
        // "12.5".
        while (i < p - 2 && E.at(i) == QLatin1Char('0'))
            ++i;
        E.remove(0, i);
    }
    if (E.size() > maxChars) {
        Set(1);
        E.truncate(maxChars);
    }
    const bool nCell = g.GridType == gtSD && RoleOfCell() == 1;
    if (!E.isEmpty() && Value(E) > g.MaxNumeric) {
        Set(2);
        // An N cell gets the limit without decimals, since N is a whole number.
        E = nCell ? FormatFixed(Whole(g.MaxNumeric), 0) : FormatGeneral(g.MaxNumeric, 15);
    }
    if (g.GridType == gtData || g.GridType == gtReg) {
        const double V = E.isEmpty() ? 0 : Value(E);
        if (V == 0) {
            Set(V0 == 0 ? 14 : 7);
            E.clear();
        }
    } else if (g.GridType == gtSD && !E.isEmpty()) {
        SDGridRules(V0);
    }
    return code;
}

} // namespace

} // namespace qel

// GridEntry may come back changed or empty when the result is false, and the caller gets the code
// in ErrorIndex as well as in the grid's EntryErrorCode.
bool TQELDataGrid::IsValidEntry(int& ErrorIndex, QString& GridEntry) const
{
    ErrorIndex = qel::EntryCheck(*this, GridEntry).Run();
    EntryErrorCode = ErrorIndex;
    return ErrorIndex == 0;
}

void TQELDataGrid::ShowEntryMessage(int code, const QString& text) const
{
    // The notice goes out before the text is looked up, so it is sent even for a code that has no
    // message.
    SendMessage(WM_GRIDNOTICE, 0);
    const QString message = qel::EntryMessageText(code, text, MaxCharacter);
    if (message.isEmpty())
        return;
    if (Host)
        Host->ShowEntryBox(message);
    else if (View)
        View->ShowEntryBox(message);
}
