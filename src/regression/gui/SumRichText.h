#pragma once

#include "settings/DisplaySchemes.h"

#include <QStringList>

class QTextEdit;

namespace qel {

// Renders summary lines into a rich edit as plain text runs with character formats (never read
// as markup): Mode 1 the screen sizes and colours, Mode 2 the printed sizes, black when the
// scheme asks. leadingSpacer starts with a spacer (the designer's preview) in place of the one
// before the title. Returns the number of paragraphs.
int RenderSumLines(QTextEdit* edit, const QStringList& lines, const SummaryDesignScheme& scheme, int Mode,
    bool leadingSpacer = false);

// The summary width (the title in the heading font, or 72 letters "A" in the text font when
// wider) and the text line height, in screen pixels at the screen sizes.
int SumScreenWidth(const SummaryDesignScheme& scheme, const QString& title);
int SumScreenLineHeight(const SummaryDesignScheme& scheme);

// Every paragraph with a first indent of width / 72 points and no left indent; caret at the start.
void IndentSumParagraphs(QTextEdit* edit, int summaryWidth);

} // namespace qel
