#pragma once

#include <QFont>
#include <QString>

namespace qel {

// Header, or its longest prefix followed by "..." that fits 98 % of REWid pixels in the font;
// the first character and "..." when not even that fits.
QString LimitFileID(const QFont& font, const QString& Header, int REWid);

// The file line of the notes heading: "Data File:  ", "SD File:  ", "Regression File:  ",
// "Locked Graph:  " or "Unlocked Graph:  " and the path; empty for any other kind.
QString NotesFileIDText(const QString& Kind, const QString& FileName, bool GraphLocked);

} // namespace qel
