/*
 * Builds the text records that open and close an auto-processing run's log and returns them as
 * lists of lines, without writing them anywhere. AutoHeadingRecords assembles the heading from a
 * TRunHeading, taking the date limit from DateLimitRecord and the file count from
 * FilesFoundRecord. RunEndRecords and ClosingRecords need nothing from the heading. No state is
 * kept between calls, so the date style and clock hours come in with the heading.
 */
#include "automation/RunHeading.h"

#include "automation/AutoLogRecords.h"

#include <algorithm>

QString LogDateText(const QString& dateStyle, const QDate& date)
{
    // A fixed table keeps the month names the same whatever the system's language.
    static const char* const months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const QString day = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    // An invalid QDate has month 0; the clamp turns that into index 0, so the lookup stays inside
    // the table.
    const QString month = QString::fromLatin1(months[std::clamp(date.month(), 1, 12) - 1]);
    const QString year = QString::number(date.year());
    if (dateStyle == QLatin1String("NZ"))
        return day + u'-' + month + u'-' + year;
    return month + u'-' + day + u'-' + year;
}

namespace {

QString DateLimitRecord(const TRunHeading& h)
{
    const TAutoDataPointer& p = h.Pointer;
    const QString today = QStringLiteral("Limit to files modified today.");
    // The day limit wins when both kinds of limit are set.
    if (p.LimitByDays) {
        if (p.Days == 1)
            return today;
        return QStringLiteral("Limit to files modified in last ") + QString::number(p.Days)
            + QStringLiteral(" days");
    }
    // An empty text tells AutoHeadingRecords to leave the record out.
    if (!p.LimitByDates)
        return {};
    const QDate a = p.Date1.date(), b = p.Date2.date();
    if (a == b) {
        if (a == h.Start.date())
            return today;
        return QStringLiteral("Limit to files modified on ") + LogDateText(h.DateStyle, a)
            + QStringLiteral(".");
    }
    // The two dates may be stored in either order; the earlier one is named first.
    return QStringLiteral("Limit to files modified between ") + LogDateText(h.DateStyle, std::min(a, b))
        + QStringLiteral(" and ") + LogDateText(h.DateStyle, std::max(a, b)) + QStringLiteral(".");
}

} // namespace

// For example, 3 files with extension "txt" and a date limit give "3 .txt files found with a last
// modified date within the specified period."
QString FilesFoundRecord(int n, const QString& fext, bool dateLimit)
{
    const QString period = QStringLiteral(" with a last modified date within the specified period.");
    const QString kind = fext.isEmpty() ? QString() : QStringLiteral(".") + fext + u' ';
    if (fext.isEmpty() && !dateLimit) {
        if (n == 0)
            return QStringLiteral("No input files found.");
        if (n == 1)
            return QStringLiteral("1 input file found.");
        return QString::number(n) + QStringLiteral(" files found.");
    }
    const QString end = dateLimit ? period : QStringLiteral(".");
    if (n == 0)
        return QStringLiteral("No ") + kind + QStringLiteral("files found") + end;
    if (n == 1)
        return QStringLiteral("1 ") + kind + QStringLiteral("file found") + end;
    return QString::number(n) + u' ' + kind + QStringLiteral("files found") + end;
}

QStringList AutoHeadingRecords(const TRunHeading& h)
{
    const QString blank = QStringLiteral(" ");
    QStringList r { blank,
        QStringLiteral("Auto-processing run commenced on ") + LogDateText(h.DateStyle, h.Start.date())
            + QStringLiteral(" at ") + LogTimeText(h.ClockHours, h.Start.time()) + QStringLiteral("."),
        blank, QStringLiteral("Pointer:  ") + h.PointerName,
        QStringLiteral("Input file location:  ") + h.Pointer.TargetDir };
    if (!h.Pointer.FExt.isEmpty())
        r << QStringLiteral("Limit to files with .") + h.Pointer.FExt + QStringLiteral(" extension.");
    const QString limit = DateLimitRecord(h);
    if (!limit.isEmpty())
        r << limit;
    r << blank;
    // With no location there is nothing to count, so the heading ends here without a file count.
    if (h.InvalidLocation) {
        r << QStringLiteral("The input file location does not exist.");
        return r;
    }
    r << FilesFoundRecord(h.Files, h.Pointer.FExt, h.Pointer.LimitByDays || h.Pointer.LimitByDates);
    if (h.Files > 0)
        r << blank << QString(100, u'=');
    return r;
}

QStringList RunEndRecords(bool aborted, int files, qint64 elapsedMs)
{
    const QString blank = QStringLiteral(" ");
    // The abort is tested before the file count, so an aborted run without files still gets its
    // records.
    if (aborted)
        return { blank, QStringLiteral("Processing aborted by user."), blank };
    if (files <= 0)
        return {};
    // The last character of the duration text is dropped to make room for the full stop.
    return { blank, QStringLiteral("Processing completed."),
        QStringLiteral("Total processing time = ") + DurationText(elapsedMs).chopped(1) + QStringLiteral("."),
        blank };
}

QStringList ClosingRecords()
{
    return { QStringLiteral(" "), QString(100, u'*'), QString(100, u'*') };
}
