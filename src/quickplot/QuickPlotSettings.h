#pragma once

#include "datafiles/FileState.h"

#include <QString>

#include <functional>

// The quick-plot settings of one data file as one record. The grid's properties (document copy)
// and the program-wide variables of datafiles/FileState.h (stored copy) hold the same names; the
// quick plot window works on its own instance (QPWork) and copies changes back on OK.

namespace qel {

struct TQPSettings {
#define QEL_QP_SETTINGS_MEMBER(type, name) type name {};
    QEL_QUICKPLOT_PLAIN_FIELDS(QEL_QP_SETTINGS_MEMBER)
    QEL_QUICKPLOT_DISPLAY_FIELDS(QEL_QP_SETTINGS_MEMBER)
#undef QEL_QP_SETTINGS_MEMBER
    int QPDataStyle = 1;
    QString QPDataXLabel;

    friend bool operator==(const TQPSettings&, const TQPSettings&) = default;
};

// The defaults a new data grid gives its quick-plot properties.
TQPSettings DefaultQPSettings();

// The stored copy as a record, and the record written into the stored copy.
TQPSettings StoredQPSettings();
void WriteStoredQPSettings(const TQPSettings& S);

// The 18 values of the CV maximum list, in list order.
inline constexpr int CVMaxChoices[18] = { 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100 };
// The list value nearest to V (the lower on a tie).
int NearestCVMaxChoice(int V);
// The list position of V, -1 when it is not a list value.
int CVMaxIndex(int V);

// Values outside the ranges the window works with take their defaults; a CV maximum that is not
// a list value becomes the nearest one.
void BoundQPSettings(TQPSettings& S);

} // namespace qel

// The quick plot window's working copy and the selected model when it opened.
extern qel::TQPSettings QPWork;
extern int QPSavedModel;

// Working copy from the stored copy: the group half (axes, data style, title, X label; also
// remembers CurrentVF.SelModel), the graph half and the inset half, each bounded.
void SetGroupVars();
void SetGraphVars();
void SetInsetVars();

// Compares and copies the two halves between working and stored copy.
bool QPlotSettingsChanged();
void UpdateQPlotSettings();
bool QInsetSettingsChanged();
void UpdateQInsetSettings();

// The window's close: with OK the changed halves reach the stored copy, QPUserPrefs is set and
// MarkPropsModified runs once per changed half; otherwise the selected model goes back.
void QuickPlotFormClose(bool ok, const std::function<void()>& MarkPropsModified);

// Replaces the first OldSep in Text by NewSep; false (Text untouched) when there is none.
bool SwapDecimalSeparator(QString& Text, QChar OldSep, QChar NewSep);

void ResetQuickPlotSettings();
