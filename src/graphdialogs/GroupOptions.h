#pragma once

#include "graph/GraphState.h"

#include <QString>
#include <QStringList>

// The group options as the dialog holds them, compared with and written into the graph state.
// Positions 1..N are the shown functions (CurrentGraphFunctions.Shown).

namespace qel {

struct GroupChoices {
    int Type = 0; // from the dialog's type buttons: 1..5, 0 none
    QString Description;
    QString Title;
    int Scheme = 1; // character IDs: 1 numbers, 2 upper case, 3 lower case, 4 user defined
    QStringList CharIDs, LongIDs; // the working lists, positions 1..N
    QString Separator;
    bool StylesEnabled = false;
    PerFunction<int> Styles;
    QString XLabel;
    PerFunction<bool> Revert; // the model check boxes: plot the standard function
};

// The character ID of position n by scheme (the user's text for scheme 4).
QString SchemeCharID(int scheme, int n, const QStringList& userIDs);
// The model marker of a default model: "**", "", "***", "****", "*".
QString ModelMarker(int defModel);

// The choices differ from the graph state in a way the drawing of their type shows (the
// description is not part of it); titleFlags are the title flags as the dialog last wrote them.
bool GroupChoicesChanged(const GroupChoices& c, const PerType<bool>& titleFlags);
// Writes the choices into the graph state; titleFlags take the five title flags.
void WriteGroupChoices(const GroupChoices& c, PerType<bool>& titleFlags);
// The title edit sets the title flags of all five types: on when the trimmed title is not empty.
void SetTitleFlagsFromText(const QString& title);
// The first message for a text of the choices that settings and graph files cannot keep, or "".
QString GroupTextsMessage(const GroupChoices& c);

// The data-style chooser's twelve lines ("00".."13", code - 1) read back as codes: false, codes
// unchanged, when a line is no number, a code lies outside 1..14 or stands at two positions.
bool ReadChosenDataStyles(const QStringList& lines, PerFunction<int>& codes);
// The chooser's lines for the codes.
QStringList DataStyleLines(const PerFunction<int>& codes);

// The CV read-out of function i for the replication adjustment rAdj: its crossings of the test CV
// (and its CV segments in GraphCVParams), and its CV at the test mean.
void UpdateMeans(int i, int rAdj);
void UpdateCV(int i, int rAdj);

} // namespace qel
