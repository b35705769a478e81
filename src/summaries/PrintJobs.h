#pragma once

#include "settings/SettingsFiles.h"

#include <QChar>
#include <QString>

// The print job being started: a kind of the job table (2 .. 38); -1 the user cancelled in the
// print start dialog; -2 the job failed while it was drawn. Each print command sets it.
extern int PrintJobKind;
// A usable printer was found at start-up (PDF output counts as one); cleared for good when the
// readiness check finds no printer.
extern bool PrinterOK;

namespace qel {

// The start dialog's caption of a job kind; empty for a kind no caller sets (the label then keeps
// its design text). Kind 6 follows the program mode ('D' or 'G'), kind 10 the histogram design.
QString PrintJobCaption(int kind, QChar programMode, int histDesignCode);

// A file name (without folder) as page headers show it: 21 characters or more become the first
// 17 followed by "...".
QString PrintHeaderFileName(const QString& fileName);

// "File: name; Summary printed at stamp." (or "; Notes printed at " when notes is set).
QString PrintedAtHeader(const QString& fileName, const QString& timeStamp, bool notes);

// A font as a printout selects it: family, size in points, styles.
struct PrintFont {
    QString family;
    int pointSize = 10;
    TFontStyles style;
};

// Text measurement on the device a page is laid out for, in its device units.
class PrintTextMetrics {
public:
    virtual ~PrintTextMetrics() = default;
    virtual int TextWidth(const PrintFont& font, const QString& text) const = 0;
    virtual int TextHeight(const PrintFont& font, const QString& text) const = 0;
};

// The page geometry of every text printout, in device units; drawing starts at the printable
// area's origin.
struct TextPageGeometry {
    int PhysWidth = 0;
    int PhysHeight = 0;
    int PhysOffsetX = 0;
    int PhysOffsetY = 0;
    int SmallHeight = 0; // "A" in the text font at 8 points
    int HeaderBand = 0; // 3 x "Page 1/1" at the printed text size, plus SmallHeight

    int PrintableWidth() const { return PhysWidth - 2 * PhysOffsetX; }
    int LeftMargin() const { return PrintableWidth() * 5 / 100; }
    // The body height of a page with the header band, and of a continuation page without it.
    int BodyHeight() const
    {
        return PhysHeight - 2 * PhysOffsetY - HeaderBand - (HeaderBand - SmallHeight) / 3;
    }
    int FullHeight() const { return PhysHeight - 2 * PhysOffsetY; }
    // Where the page-header line is drawn.
    int HeaderY() const { return (HeaderBand - SmallHeight) / 3; }
};

// SmallHeight and HeaderBand measured in the text font (the printed text size in textFont).
void MeasureHeaderBand(
    TextPageGeometry& geometry, const PrintTextMetrics& metrics, const PrintFont& textFont);

// "Page p/N".
QString PageNumberText(int page, int pageCount);

} // namespace qel
