#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TQELDataGrid;

namespace qel {

// "k: name" for the sets 1..count of the grid (sets along the columns or rows by orientation).
QStringList SetPickerItems(const TQELDataGrid& g, bool transposedSets, int count);

// The one-set picker over a set field: current marked, the user's choice returned (0 when the
// picker was cancelled or nothing else was chosen). Busy cursor and a 300 ms pause first.
int PickOneSet(
    QWidget* owner, const QStringList& items, int current, const QString& caption, int helpContext);

} // namespace qel
