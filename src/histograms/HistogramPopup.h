#pragma once

#include "settings/HistogramSchemes.h"

#include <QString>

// Which entries of the histogram window's pop-up menu act for the plot on show.

namespace qel {

struct HistPopupState {
    bool LabelS = false; // "Label &On/Off"
    bool TableS = false; // "Data Table O&n/Off"
    bool RAdjust = false; // "Replication Adj&ustment"
    bool TableText = false; // "D&ata Table Text"
    bool Data = false; // "Data &Categorization"
    QString YRangeCaption;
};
HistPopupState HistPopupFor(int DesignCode, const HistTypeOptionArrays& Options);

} // namespace qel
