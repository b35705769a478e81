#pragma once

#include <QChar>

// The platform's number-format settings: the decimal separator every number conversion uses and
// the date separator. The main window writes them from the system settings; worker threads read
// them, so they are held atomically.
namespace qel {

QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

QChar DateSeparator();
void SetDateSeparator(QChar separator);
// Both separators back to their start-up values ('.' and '/').
void ResetFormatSettings();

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
