/*
 * Defines the shell's shared variables with their start values and the insertion that keeps a name
 * list sorted.
 */
#include "shell/ShellState.h"

#include <algorithm>

QChar ProgramMode = QLatin1Char('D');
bool NoModalDialog = true;
bool GraphDocOpen = false;
bool EditingMode = true;
bool FocusCellDisplay = true;
QString LastStartAction;



QString PendingPointer;
QString LocaleShortDate;
QStringList DataTypeList;
qel::OneBasedArray<bool, 3> DataReadStopped;
int LastPixelsPerInch = 96;
bool GlyphsStored = false;

void AddSortedUnique(QStringList& list, const QString& name)
{
    // The binary search needs a list already sorted by this same comparison. With "TSH" present,
    // adding "tsh" changes nothing.
    const auto pos = std::lower_bound(list.begin(), list.end(), name, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    if (pos != list.end() && QString::compare(*pos, name, Qt::CaseInsensitive) == 0)
        return;
    list.insert(pos, name);
}
