#include "platform/FormatSettings.h"

#include <atomic>

#include "platform/ProgramState.h"

namespace qel {

namespace {
std::atomic<char16_t> gDecimalSeparator { u'.' };
std::atomic<char16_t> gDateSeparator { u'/' };
} // namespace

QChar DecimalSeparator()
{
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
}

namespace {
[[maybe_unused]] const bool FormatSettingsRegistered = (RegisterStateReset(&ResetFormatSettings), true);
} // namespace

} // namespace qel
