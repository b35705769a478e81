#pragma once

#include "settings/AutomationProtocol.h"

#include <QString>
#include <QStringList>

// The protocol text: 81 fields joined by U+007F, field 41 holding the estimation options as a
// sub-list joined by "~". Reals are written as their shortest text with the decimal separator in
// use and read with either separator.

// The protocol text; it first writes the estimation sub-list into the protocol's SUnused1.
QString DataProtocolToStr(TAutoDataProtocol& protocol);
// True when the text has 81 fields, version "60", and fields 2 to 78 obey their rules.
bool IsValidDataProtocolStr(const QString& text);
// True for a valid estimation sub-list (field 41); the empty text is not a sub-list.
bool IsValidProtocolEstOptions(const QString& subList);
// The protocol's fields from the text; fields the text does not supply keep their values, and a
// field that does not convert ends the reading with the fields before it taken.
void ParseDataProtocol(const QString& text, TAutoDataProtocol& protocol);
// The estimation options from SUnused1; their defaults when it is empty.
void ParseProtocolEstOptions(TAutoDataProtocol& protocol);
// The program default protocol; folder ends in '/'.
void SetDataProtocolDefaults(const QString& folder, TAutoDataProtocol& protocol);
// Empties the list and adds the protocol's segment lines "IN|" .. "VAR|".
void MakeProtocolSegments(const TAutoDataProtocol& protocol, QStringList& lines);
// Appends "Y|" or "N|".
void AppendYesNoField(bool flag, QString& line);

namespace qel {

inline constexpr int ProtocolFieldCount = 81;
inline constexpr int ProtocolEstOptionCount = 10;

// The number text of segment lines: 14 fixed decimals with trailing zeros removed.
QString SegmentNumberText(double x);

} // namespace qel
