/*
 * Supplies the wording and the header measurements that text printouts have in common, along with
 * two global print state variables. The functions keep no state of their own: the texts depend on
 * the arguments alone, and MeasureHeaderBand writes its two results into the geometry it is given,
 * from which the page heights are then computed.
 */
#include "summaries/PrintJobs.h"

int PrintJobKind = 0;
bool PrinterOK = true;

namespace qel {

QString PrintJobCaption(int kind, QChar programMode, int histDesignCode)
{
    switch (kind) {
    case 2:
    case 3:
        return QStringLiteral("Printing estimation summary");
    case 4:
        return QStringLiteral("Printing template evaluation plot");
    case 5:
        return QStringLiteral("Printing data summary");
    case 6:
        return programMode == QLatin1Char('G') ? QStringLiteral("Printing graph notes")
                                               : QStringLiteral("Printing file notes");
    case 7:
        return QStringLiteral("Printing variance function quick plot");
    case 8:
        return QStringLiteral("Printing regression summary");
    case 9:
        return QStringLiteral("Printing LoB and LoD summary");
    case 10:
        // The two histogram codes must be tested first, since both also lie below 900 and would
        // otherwise get the error distribution caption.
        if (histDesignCode == 100 || histDesignCode == 500)
            return QStringLiteral("Printing histogram plot");
        if (histDesignCode < 900)
            return QStringLiteral("Printing error distribution plot");
        return QStringLiteral("Printing biological variation plot");
    case 11:
        return QStringLiteral("Printing regression plot");
    case 12:
        return QStringLiteral("Printing regression weighting functions");
    case 13:
        return QStringLiteral("Printing a Bland-Altman plot");
    case 14:
        return QStringLiteral("Printing variance function graph");
    case 18:
        return QStringLiteral("Printing LoB and LoD plot");
    case 20:
        return QStringLiteral("Printing Bland-Altman summary");
    case 30:
        return QStringLiteral("Printing auto-processing segments");
    case 35:
        return QStringLiteral("Printing normalising variance function");
    case 36:
        return QStringLiteral("Printing Bland-Altman preview plot");
    case 38:
        return QStringLiteral("Printing variance function plot");
    // A kind outside the table yields a null string, which callers can detect with isEmpty().
    default:
        return QString();
    }
}

QString PrintHeaderFileName(const QString& fileName)
{
    // A shortened name has 17 + 3 = 20 characters, the same as the longest name left whole, so no
    // result exceeds 20.
    if (fileName.size() >= 21)
        return fileName.left(17) + QStringLiteral("...");
    return fileName;
}

QString PrintedAtHeader(const QString& fileName, const QString& timeStamp, bool notes)
{
    // The parts are joined with + and not through arg(), so a % in a file name stays as it is.
    return QStringLiteral("File: ") + PrintHeaderFileName(fileName)
        + (notes ? QStringLiteral("; Notes printed at ") : QStringLiteral("; Summary printed at "))
        + timeStamp + QLatin1Char('.');
}

void MeasureHeaderBand(TextPageGeometry& geometry, const PrintTextMetrics& metrics, const PrintFont& textFont)
{
    PrintFont small = textFont;
    small.pointSize = 8;
    // The small height has to be set first because the band includes it. With text 40 high and
    // small text 30 high the band is 3 * 40 + 30 = 150; taking SmallHeight off again and dividing
    // by 3 gives back one text line, 40, which HeaderY and BodyHeight rely on.
    geometry.SmallHeight = metrics.TextHeight(small, QStringLiteral("A"));
    geometry.HeaderBand = 3 * metrics.TextHeight(textFont, QStringLiteral("Page 1/1")) + geometry.SmallHeight;
}

QString PageNumberText(int page, int pageCount)
{
    return QStringLiteral("Page %1/%2").arg(page).arg(pageCount);
}

} // namespace qel
