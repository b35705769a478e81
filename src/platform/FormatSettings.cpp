#include "platform/FormatSettings.h"

#include <QLocale>

#include <atomic>

#include "platform/ProgramState.h"

namespace qel {

namespace {
std::atomic<char16_t> gDecimalSeparator { u'.' };
std::atomic<char16_t> gDateSeparator { u'/' };
QString gSystemPointOverride;
QString gSystemDateFormatOverride;
} // namespace

QChar DecimalSeparator()
{
    // Relaxed order is enough, as the character stands alone and announces no other data.
    return QChar(gDecimalSeparator.load(std::memory_order_relaxed));
}

void SetDecimalSeparator(QChar separator)
{
    gDecimalSeparator.store(separator.unicode(), std::memory_order_relaxed);
}

QChar DateSeparator()
{
    return QChar(gDateSeparator.load(std::memory_order_relaxed));
}

void SetDateSeparator(QChar separator)
{
    gDateSeparator.store(separator.unicode(), std::memory_order_relaxed);
}

// The old separator is saved before the body sets the new one. The change reaches all threads, and
// nested objects must end in reverse order to restore correctly.
ScopedDecimalSeparator::ScopedDecimalSeparator(QChar separator)
    : m_previous(DecimalSeparator())
{
    SetDecimalSeparator(separator);
}

ScopedDecimalSeparator::~ScopedDecimalSeparator()
{
    SetDecimalSeparator(m_previous);
}

void ResetFormatSettings()
{
    SetDecimalSeparator(u'.');
    SetDateSeparator(u'/');
    gSystemPointOverride.clear();
    gSystemDateFormatOverride.clear();
}

QString SystemDecimalPoint()
{
    return gSystemPointOverride.isEmpty() ? QLocale::system().decimalPoint() : gSystemPointOverride;
}

QString SystemShortDateFormat()
{
    return gSystemDateFormatOverride.isEmpty() ? QLocale::system().dateFormat(QLocale::ShortFormat)
                                               : gSystemDateFormatOverride;
}

QChar SystemDecimalSeparator()
{
    // A point of any other kind, even one of several characters, becomes '.'.
    return SystemDecimalPoint() == QLatin1String(",") ? QLatin1Char(',') : QLatin1Char('.');
}

void SetSystemDecimalPointOverride(const QString& point)
{
    gSystemPointOverride = point;
}

void SetSystemShortDateFormatOverride(const QString& format)
{
    gSystemDateFormatOverride = format;
}

namespace {
[[maybe_unused]] const bool FormatSettingsRegistered = (RegisterStateReset(&ResetFormatSettings), true);
} // namespace

} // namespace qel
