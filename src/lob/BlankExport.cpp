/*
 * Turns the blank sets of a grid into lines of text and joins those lines for a file or the
 * clipboard. BlankExportLines picks one of three layouts, with Excel taking precedence over Down,
 * and sends the heading names of the other two through DelimitSetName. BlankExportText is applied
 * to its result afterwards. Sets may differ in length, so the layouts work on the longest one and
 * treat missing cells as empty text.
 */
#include "lob/BlankExport.h"

#include "numeric/NumberFormat.h"

#include <QFileInfo>

namespace qel::lob {

QString DelimitSetName(const QString& Name, const QString& Delimiter)
{
    if (Delimiter.isEmpty())
        return Name;
    QString inner = Name;
    // Doubling marks an inner delimiter as part of the name: with " as delimiter, A"B becomes
    // "A""B".
    inner.replace(Delimiter, Delimiter + Delimiter);
    return Delimiter + inner + Delimiter;
}

QStringList BlankExportLines(const BlankSetData& Data, const BlankExportOptions& O)
{
    QStringList lines;
    const int S = static_cast<int>(Data.Cells.size());
    int R = 0;
    for (const QStringList& c : Data.Cells)
        R = std::max(R, static_cast<int>(c.size()));
    // A set shorter than R yields empty text here, which keeps the columns of later sets aligned
    // in the Down layout.
    const auto value = [&](int j, int i) {
        const QStringList& c = Data.Cells[static_cast<std::size_t>(j)];
        return i < c.size() ? TrimTrailingZeros(c[i]) : QString();
    };
    const auto name = [&](int j) { return DelimitSetName(Data.Names.value(j), O.Delimiter); };
    if (O.Excel) {
        lines << QStringLiteral("Cases") + O.Separator + QStringLiteral("Values");
        int number = 0;
        for (int j = 0; j < S; ++j) {
            // A set without values is skipped before the counter moves, so if the second of three
            // sets is empty the numeric labels run 1, 2 and not 1, 3.
            bool any = false;
            for (int i = 0; i < R && !any; ++i)
                any = !value(j, i).isEmpty();
            if (!any)
                continue;
            ++number;
            const QString label = O.CaseLabels ? Data.Names.value(j) : QString::number(number);
            for (int i = 0; i < R; ++i) {
                const QString v = value(j, i);
                if (!v.isEmpty())
                    lines << label + O.Separator + v;
            }
        }
        return lines;
    }
    if (O.Down) {
        if (O.Names) {
            QStringList f;
            for (int j = 0; j < S; ++j)
                f << name(j);
            lines << f.join(O.Separator);
        }
        for (int i = 0; i < R; ++i) {
            QStringList f;
            for (int j = 0; j < S; ++j)
                f << value(j, i);
            lines << f.join(O.Separator);
        }
        return lines;
    }
    for (int j = 0; j < S; ++j) {
        QStringList f;
        if (O.Names)
            f << name(j);
        for (int i = 0; i < R; ++i)
            f << value(j, i);
        lines << f.join(O.Separator);
    }
    return lines;
}

QString BlankExportText(const QStringList& Lines)
{
    QString text;
    for (const QString& l : Lines)
        text += l + QStringLiteral("\r\n");
    return text;
}

bool NamesHoldCombination(const QStringList& Names, const QString& Delimiter, const QString& Separator)
{
    // With an empty delimiter this is the separator alone, which in an undelimited name would
    // split it into two fields.
    const QString c = Delimiter + Separator;
    for (const QString& n : Names) {
        if (n.contains(c))
            return true;
    }
    return false;
}

QString DefaultBlankExportName(const QString& DataFileName)
{
    const QFileInfo fi(DataFileName);
    // Drops the folder and the last extension: run.v2.dat gives run.v2_Blanks.TXT.
    return (fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName()) + QStringLiteral("_Blanks.TXT");
}

} // namespace qel::lob
