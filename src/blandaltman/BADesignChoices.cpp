/*
 * Translates the window's display settings into control values, compares the two and stores the
 * controls back. In the normal view StoreBADesign undoes the mapping of BADesignControlsOf, so a
 * new option has to be added to both and to the two comparisons.
 */
#include "blandaltman/BADesignChoices.h"

namespace qel {

// OriginEnabled keeps its default of false, so BADesignChanged ignores the Origin box until the
// caller sets it.
BADesignControls BADesignControlsOf(const BADesignSettings& s, bool blowup)
{
    BADesignControls c;
    c.Title = s.ShowTitle;
    c.Labels = s.ShowLabels;
    c.Values = s.ShowValues;
    c.Log = !s.LinearX && !blowup;
    c.Origin = s.ZeroOrigin;
    c.StyleIndex = s.DataStyle - 1;
    c.Size = blowup ? s.BlowupDataSize : s.DataSize;
    c.CI = s.ShowCI;
    c.CIStyleIndex = s.CIStyle;
    c.XTicks = s.XMinorTicks;
    c.YTicks = s.YMinorTicks;
    return c;
}

bool BADesignChanged(const BADesignControls& c, const BADesignSettings& s, bool blowup)
{
    // Log and LinearX are opposites, so equality is the mismatch here. A setting that depends on a
    // switched-off box is skipped: with Labels off, a different Values is no change.
    return c.Title != s.ShowTitle || c.Labels != s.ShowLabels || (c.Labels && c.Values != s.ShowValues)
        || (!blowup && c.Log == s.LinearX) || (c.OriginEnabled && c.Origin != s.ZeroOrigin)
        || c.StyleIndex + 1 != s.DataStyle || c.Size != (blowup ? s.BlowupDataSize : s.DataSize)
        || c.CI != s.ShowCI || (c.CI && c.CIStyleIndex != s.CIStyle) || c.XTicks != s.XMinorTicks
        || c.YTicks != s.YMinorTicks;
}

void StoreBADesign(const BADesignControls& c, bool blowup, BADesignSettings& s)
{
    s.ShowTitle = c.Title;
    s.DataStyle = c.StyleIndex + 1;
    s.ShowCI = c.CI;
    s.CIStyle = c.CIStyleIndex;
    s.XMinorTicks = c.XTicks;
    s.YMinorTicks = c.YTicks;
    // In the blow-up view Log was forced to false on opening; going on would turn a logarithmic
    // setting into a linear one.
    if (blowup) {
        s.BlowupDataSize = c.Size;
        return;
    }
    s.ShowLabels = c.Labels;
    s.ShowValues = c.Values;
    s.LinearX = !c.Log;
    s.ZeroOrigin = c.Origin;
    s.DataSize = c.Size;
}

bool BADesignDiffersFromSnapshot(const BADesignSettings& s, const BADesignSettings& snapshot, bool blowup)
{
    const BADesignSettings& o = snapshot;
    return s.ShowTitle != o.ShowTitle || s.ShowLabels != o.ShowLabels || s.ShowValues != o.ShowValues
        || s.LinearX != o.LinearX || (o.LinearX && s.ZeroOrigin != o.ZeroOrigin) || s.DataStyle != o.DataStyle
        || (blowup ? s.BlowupDataSize != o.BlowupDataSize : s.DataSize != o.DataSize) || s.ShowCI != o.ShowCI
        || (o.ShowCI && s.CIStyle != o.CIStyle) || s.XMinorTicks != o.XMinorTicks
        || s.YMinorTicks != o.YMinorTicks;
}

bool BAZeroOriginOffered(double ratio)
{
    return ratio >= 2 && ratio < 6;
}

} // namespace qel
