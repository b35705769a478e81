#pragma once

// The Bland-Altman design options as the dialog holds them: whether its controls differ from the
// window's display settings, what OK and Apply store, and what Cancel must restore.

namespace qel {

// The window copy of the display settings the dialog edits; also its snapshot.
struct BADesignSettings {
    int DataStyle = 1, CIStyle = 0, DataSize = 1, BlowupDataSize = 1;
    bool ShowTitle = true, LinearX = true, ZeroOrigin = false, XMinorTicks = false, YMinorTicks = false,
         ShowCI = true, ShowLabels = true, ShowValues = true;
    bool operator==(const BADesignSettings&) const = default;
};

// The dialog's controls.
struct BADesignControls {
    bool Title = true, Labels = true, Values = true, Log = false, Origin = false, OriginEnabled = false;
    int StyleIndex = 0; // data style - 1
    int Size = 1; // the blow-up size in the blow-up view
    bool CI = true;
    int CIStyleIndex = 0;
    bool XTicks = false, YTicks = false;
};

// The controls as the dialog opens on the settings.
BADesignControls BADesignControlsOf(const BADesignSettings& s, bool blowup);

// A control differs from the setting it shows. The blow-up view's axis is always linear, so its
// unchecked, disabled Logarithmic box is no change there.
bool BADesignChanged(const BADesignControls& c, const BADesignSettings& s, bool blowup);

// The controls into the settings; in the blow-up view the axis, label and value settings and the
// normal symbol size stay.
void StoreBADesign(const BADesignControls& c, bool blowup, BADesignSettings& s);

// After Cancel: the settings differ from the snapshot where the plot shows it (an Apply or a graph
// type change stored them), so putting the snapshot back needs a redraw.
bool BADesignDiffersFromSnapshot(const BADesignSettings& s, const BADesignSettings& snapshot, bool blowup);

// A zero origin can be chosen on a linear mean axis while 2 <= largest / least pair mean < 6.
bool BAZeroOriginOffered(double ratio);

} // namespace qel
