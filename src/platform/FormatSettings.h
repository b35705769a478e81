#pragma once

#include <QChar>
#include <QString>

// The platform's number-format settings: the decimal separator every number conversion uses and
// the date separator. The main window writes them from the system settings; worker threads read
// them, so they are held atomically.
namespace qel {

QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

QChar DateSeparator();
void SetDateSeparator(QChar separator);
// Both separators back to their start-up values ('.' and '/'), and the system's settings read from
// the system again.
void ResetFormatSettings();

// The system's regional settings: its decimal point and short date format, from QLocale::system()
// unless a test stands in for them.
QString SystemDecimalPoint();
QString SystemShortDateFormat();
// The system's decimal separator as the program takes it: ',' or, for any other, '.'.
QChar SystemDecimalSeparator();
// Stands in for the system's decimal point (and short date format) while not empty.
void SetSystemDecimalPointOverride(const QString& point);
void SetSystemShortDateFormatOverride(const QString& format);

// Sets a separator for the lifetime of the object and restores the previous one (tests, and
// plot windows that draw with a template's own separator).
class ScopedDecimalSeparator {
public:
    explicit ScopedDecimalSeparator(QChar separator);
    ~ScopedDecimalSeparator();
    ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
    ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
    QChar m_previous;
};

} // namespace qel
