// Refresh of a stored estimation summary: file-dependent lines, time stamps and the decimal
// separator of its numbers.
#include <algorithm>

#include "estimation/QELEstSummary.h"
#include "estimation/QELEstSummaryText.h"
#include "grid/QELDataGrids.h"
#include "platform/FailurePoints.h"
#include "numeric/NumberFormat.h"
#include "platform/FormatSettings.h"

namespace qel {
namespace {

bool IsDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

QChar OtherSeparator()
{
    return DecimalSeparator() == ',' ? QChar('.') : QChar(',');
}

// Old separators between two digits, at positions 2 to Length - 1, become the one in force.
void ConvertBetweenDigits(QString& Line, QChar Old)
{
    // The digit test spares punctuation: in "3,5, then" only the first comma changes. The loop
    // bounds keep both neighbours inside the line.
    for (int i = 1; i + 1 < Line.size(); ++i)
        if (Line[i] == Old && IsDigit(Line[i - 1]) && IsDigit(Line[i + 1]))
            Line[i] = DecimalSeparator();
}

// Without the digit test this also changes separators next to blanks, so it is for lines of
// numbers; the first and last characters are left, which spares a closing full stop.
void ConvertAll(QString& Line, QChar Old)
{
    for (int i = 1; i + 1 < Line.size(); ++i)
        if (Line[i] == Old)
            Line[i] = DecimalSeparator();
}

// Position counts from 1. The character there is overwritten whatever it is, while a line too
// short for it stays unchanged.
void SetCharacter(QString& Line, int Position)
{
    if (Position >= 1 && Position <= Line.size())
        Line[Position - 1] = DecimalSeparator();
}

// Rewrites the header lines starting at line I; returns the number of lines now there.
int RebuildHeader(QStringList& L, int I, const QString& DataHeader)
{
    const auto at = [&](int k) { return k < L.size() ? L[k] : QString(); };
    // The stored header's length is inferred from what follows it. A spacer at I + 1 means one
    // line; otherwise there are two, or three when line I + 2 is neither a spacer nor the "1Data:
    // " line.
    int n = at(I + 1).size() < 7 ? 1 : 2;
    if (at(I + 2).size() > 6 && !at(I + 2).startsWith(QStringLiteral("1Data: ")))
        n = 3;
    n = std::min<int>(n, int(L.size()) - I);
    for (int k = 0; k < n; ++k)
        L.removeAt(I);
    // The new header may need more or fewer lines than the old one, which shifts the rest of the
    // summary.
    const QStringList lines = HeaderLines(DataHeader);
    for (int k = 0; k < lines.size(); ++k)
        L.insert(I + k, lines[k]);
    return int(lines.size());
}

// Rewrites the prefixed line at I when it is one; returns true when it was, and moves I past
// the lines it rewrote.
bool RewritePrefixedLine(QStringList& L, int& I, const TQELDataGrid& Grid)
{
    // Seven characters are enough to tell "1Data F" and "1Data T" from the "1Data: " observation
    // line, which is not rewritten. Whether it is an SD file is taken from the stored line, not
    // from the grid.
    const QString p = L[I].left(7);
    if (p == QStringLiteral("1Data F")) {
        L[I] = SummaryFileNameLine(false, Grid.FileName);
    } else if (p == QStringLiteral("1SD Fil")) {
        L[I] = SummaryFileNameLine(true, Grid.FileName);
    } else if (p == QStringLiteral("1Create")) {
        L[I] = QStringLiteral("1Created:  ") + Stamp(1, DateTimeFromValue(Grid.CreationDate));
    } else if (p == QStringLiteral("1Last D")) {
        L[I] = QStringLiteral("1Last Data Modification:  ")
            + Stamp(1, DateTimeFromValue(Grid.LastDataModDate));
    } else if (p == QStringLiteral("1Data T")) {
        L[I] = QStringLiteral("1Data Type:  ") + Grid.DataType;
    } else if (p == QStringLiteral("1Header")) {
        I += RebuildHeader(L, I, Grid.DataHeader) - 1;
    } else {
        return false;
    }
    return true;
}

int RewriteHeaderLines(QStringList& L, int First, int Last, const TQELDataGrid& Grid)
{
    int found = 0;
    // The size is read again on each pass because rebuilding the header can change it, and i
    // itself may be moved by the call.
    for (int i = First; i <= Last && i < L.size(); ++i)
        if (RewritePrefixedLine(L, i, Grid))
            ++found;
    return found;
}

QString FileLine(const TQELDataGrid& Grid)
{
    return QStringLiteral("0") + SummaryFileLineText(Grid.FileName, DateTimeFromValue(Grid.EstDate));
}

QString TailFrom(const QString& Line, const QString& Marker, int Limit)
{
    const int at = Line.indexOf(Marker);
    return at < 0 ? QString() : Line.mid(at, Limit);
}

void RewriteCommencedLine(QStringList& L, int First, int Last, const TQELDataGrid& Grid)
{
    const QString prefix = QStringLiteral("1Estimation commenced at ");
    for (int i = First; i <= Last && i < L.size(); ++i) {
        // 25 is the exact length of the prefix. Only the old stamp is replaced; the computing time
        // from " and required" onwards is carried over, and the search stops at the first match.
        if (L[i].left(25) == prefix) {
            L[i] = prefix + Stamp(2, DateTimeFromValue(Grid.EstDate))
                + TailFrom(L[i], QStringLiteral(" and required"), 100);
            return;
        }
    }
}

void ConvertRange(QStringList& L, int First, int Last, QChar Old)
{
    for (int i = std::max(0, First); i <= Last && i < L.size(); ++i)
        ConvertBetweenDigits(L[i], Old);
}

} // namespace
} // namespace qel

bool UpdateFlexibleSummaryHeader(TQELDataGrid* Grid)
{
    using namespace qel;
    if (!Grid || Grid->VFEstDetails.isEmpty())
        return false;
    // A summary that does not end with the 70 '#' has no record block and takes the legacy route.
    if (Grid->VFEstDetails.last() != QString(70, '#'))
        return UpdateLegacyFlexibleSummary(Grid);
    // Rewritten aside: a summary that cannot be brought up to date stays as it was.
    QStringList L = Grid->VFEstDetails;
    try {
        FailurePoint("summary refresh");
        const int found = RewriteHeaderLines(L, 2, 18, *Grid);
        L[0] = FileLine(*Grid);
        RewriteCommencedLine(L, 50, 73, *Grid);
        // The five are the file, creation, modification, type and header lines. Any other count
        // means a different layout, and the changes made to the copy are dropped.
        if (found != 5)
            return false;
        // Stays null when no conversion is needed or no line tells which separator was used.
        QChar old;
        for (int i = 22; i <= 39 && i < L.size(); ++i) {
            const QString head = L[i].left(22);
            if (head == QStringLiteral("1estimated \"average\". ")
                || head == QStringLiteral("1around the \"average\".")) {
                // Reading from offset 24 skips the full stop after "average", which would
                // otherwise pass for a decimal point.
                if (!L[i].mid(24, 100).contains(DecimalSeparator())) {
                    old = OtherSeparator();
                    break;
                }
            }
        }
        // Size minus 101 is the last line above the 100-line record block: 149 of 250 lines. The
        // block is left alone, since ReadRecordBlock takes either separator; starting at 15 spares
        // the file name and dates at the top.
        if (!old.isNull() && L.size() > 115)
            ConvertRange(L, 15, int(L.size()) - 101, old);
        Grid->VFEstDetails = L;
        return true;
    } catch (const EConvertError&) {
        // Stored lines that do not read as a summary: corrupt. Any other failure goes on.
        return false;
    }
}

bool UpdateSimpleSummaryHeader(TQELDataGrid* Grid)
{
    using namespace qel;
    if (!Grid || Grid->VFEstDetails.isEmpty())
        return false;
    QStringList L = Grid->VFEstDetails;
    try {
        FailurePoint("summary refresh");
        const int found = RewriteHeaderLines(L, 2, 17, *Grid);
        L[0] = FileLine(*Grid);
        RewriteCommencedLine(L, 17, 70, *Grid);
        if (found != 5)
            return false;
        QChar old;
        // The numbers stand on the line after the matched text, hence the bound on i + 1. Only the
        // first match decides.
        for (int i = 27; i <= 70 && i + 1 < L.size(); ++i) {
            if (L[i].left(22) == QStringLiteral("1than expected scatter")) {
                if (!L[i + 1].contains(DecimalSeparator()))
                    old = OtherSeparator();
                break;
            }
        }
        if (!old.isNull() && L.size() >= 118)
            ConvertRange(L, 17, int(L.size()) - 101, old);
        Grid->VFEstDetails = L;
        return true;
    } catch (const EConvertError&) {
        // Stored lines that do not read as a summary: corrupt. Any other failure goes on.
        return false;
    }
}

bool UpdateLegacyFlexibleSummary(TQELDataGrid* Grid)
{
    using namespace qel;
    if (!Grid || Grid->VFEstDetails.isEmpty())
        return false;
    QStringList L = Grid->VFEstDetails;
    // Shared by the successful exits: the grid receives the copy only here, so a return of false
    // leaves its summary untouched.
    const auto kept = [&] {
        Grid->VFEstDetails = L;
        return true;
    };
    try {
        FailurePoint("summary refresh");
        int found = 0;
        int r = -1;
        for (int a = 2; a <= 20 && a < L.size(); ++a) {
            if (RewritePrefixedLine(L, a, *Grid)) {
                ++found;
            } else if (L[a].left(7) == QStringLiteral("1Estima")) {
                // The estimation line is the sixth after the five prefixed ones. It ends the
                // search, and r marks where the results begin.
                ++found;
                L[a] = QStringLiteral("1Estimation:  Started at ")
                    + Stamp(2, DateTimeFromValue(Grid->EstDate))
                    + TailFrom(L[a], QStringLiteral(" and required"), 80);
                r = a + 1;
                break;
            }
        }
        L[0] = FileLine(*Grid);
        if (found != 6 || r < 0)
            return false;
        QChar old;
        for (int i = r; i <= r + 20 && i < L.size(); ++i) {
            if (L[i].left(5) == QStringLiteral("1B1 =")) {
                if (!L[i].contains(DecimalSeparator()))
                    old = OtherSeparator();
                break;
            }
        }
        // The numbers already use the separator in force, or there is no B1 line to judge by; the
        // refreshed opening lines are stored all the same.
        if (old.isNull())
            return kept();
        int r2 = r;
        // Entries are compared with the first 20 or 5 characters of a line as a whole, so each
        // must have exactly that length.
        static const QStringList twenty
            = { QStringLiteral("1             iterat"), QStringLiteral("1The log likelihood "),
                  QStringLiteral("1with an expected va"), QStringLiteral("1Observed value diff") };
        static const QStringList five
            = { QStringLiteral("1B1 ="), QStringLiteral("1Umin"), QStringLiteral("1Vari") };
        // Covers the run of lines with style digit 1 and leaves r2 at the first line after it,
        // from which the searches below count.
        for (; r2 < L.size() && L[r2].startsWith('1'); ++r2) {
            QString& line = L[r2];
            if (twenty.contains(line.left(20)) || five.contains(line.left(5)))
                ConvertAll(line, old);
            else if (line.left(20) == QStringLiteral("1Warning: Significan"))
                SetCharacter(line, 41);
        }
        // When this text turns up within nine lines, its one separator is set by position and the
        // refresh ends there.
        for (int i = r2; i <= r2 + 8 && i < L.size(); ++i) {
            if (L[i].left(25) == QStringLiteral("2three-parameter function")) {
                SetCharacter(L[i], 46);
                return kept();
            }
        }
        static const QStringList skipped = { QStringLiteral("2   V = B"), QStringLiteral("2The form"),
            QStringLiteral("2values 0"), QStringLiteral("2Prelimin"), QStringLiteral("2 Number "),
            QStringLiteral("2Iteratio"), QStringLiteral("2Final Pa") };
        for (int i = r2 + 5; i < L.size(); ++i) {
            QString& line = L[i];
            if (line == QStringLiteral("2 ") || line == QStringLiteral("2  ")
                || skipped.contains(line.left(9)))
                continue;
            // In this line and the "|J|" line only one known position changes, so their other
            // characters stay. For "2|J| > 64" it is the character right after the nine matched,
            // and nothing below that line is converted.
            if (line.startsWith(QStringLiteral("2is repar"))) {
                SetCharacter(line, 52);
            } else if (line.startsWith(QStringLiteral("2|J| > 64"))) {
                SetCharacter(line, 10);
                break;
            } else {
                ConvertAll(line, old);
            }
        }
        return kept();
    } catch (const EConvertError&) {
        // Stored lines that do not read as a summary: corrupt. Any other failure goes on.
        return false;
    }
}
