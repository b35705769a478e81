#pragma once

#include <QString>
#include <QStringList>

namespace qel {

// The quick summary window's size and button places, in pixels.
struct QuickSumGeometry {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int CloseLeft = 0;
    int DesignLeft = 0;
    int HelpLeft = 0;
    int CheckLeft = 0;
};

// From the longest summary line (characters), the width and height of "A" in the scheme font, the
// check box caption's width, a button's width and the button panel's height: 11/10 of the text
// width at least as wide as the panel needs, 35/4 text lines high (6 for a regression file).
QuickSumGeometry QuickSumFormSize(int longestLine, int aWidth, int aHeight, int captionWidth, int buttonWidth,
    bool regression, int panelHeight);

// The point size of the spacer line "~" for a text size.
inline int QuickSumSpacerSize(int textSize)
{
    return textSize / 3;
}

// The lines of a summary text, each ended by U+007F.
QStringList QuickSummaryLines(const QString& summary);

} // namespace qel
