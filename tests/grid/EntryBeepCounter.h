#pragma once

#include "grid/gui/QELSpinEdit.h"

namespace gridtest {

// Counts the entry fields' beeps for the lifetime of the object.
class BeepCounter {
public:
    BeepCounter()
        : m_previous(qel::SetEntryBeepHook([this] { ++m_count; }))
    {
    }
    ~BeepCounter() { qel::SetEntryBeepHook(m_previous); }
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;
    int Count() const { return m_count; }

private:
    int m_count = 0;
    qel::EntryBeepHook m_previous;
};

} // namespace gridtest
