#pragma once

#include "grid/gui/QELNumEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/NumberFormat.h"

#include <QString>

namespace qel {

// An edit whose range holds one value shows that value: the text is set back to it. True when
// the text was set back.
inline bool SetBackToOnlyValue(TQELSpinEdit* spin)
{
    if (spin->MinValue() != spin->MaxValue() || spin->text() == QString::number(spin->MinValue()))
        return false;
    spin->SetValue(spin->MinValue());
    return true;
}

inline void SetBackToOnlyValue(RealEntryEdit* edit)
{
    if (edit->MinValue() == edit->MaxValue()
        && edit->text() != FitNumberToWidth(edit->MaxLength(), edit->MinValue()))
        edit->SetValue(edit->MinValue());
}

} // namespace qel
