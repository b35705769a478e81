#pragma once

#include "settings/SettingsFiles.h"

#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QAbstractScrollArea;
class QScrollArea;
class QWidget;

namespace qel {

class FontChooserDialog;

// The font of a scheme field (family, points, bold / italic / underline / strike-out), and back.
QFont SchemeFont(const QString& family, int size, TFontStyles style);
TFontStyles FontStylesOf(const QFont& font);

// A preview or summary scrolled by a key: Page Up / Down by page, Home / End, Up / Down by
// line, Left / Right by side; False for any other key.
bool ScrollPreviewKey(QAbstractScrollArea* area, int key, int page, int line, int side);
// The mouse wheel: three lines up or down, kept within the range.
void ScrollPreviewWheel(QScrollArea* area, int angleDeltaY, int line);

// One font of a designer's working scheme.
struct DesignFontPart {
    QString& Name;
    int& Size;
    TFontStyles& Style;
};

// How a designer runs its font dialog: sizes 8 to 16, Latin fonts only, fixed pitch when asked;
// rebuild() after each change of the part, inform() for a refusal on OK, centre() after the dialog.
struct DesignFontDialogRun {
    bool FixedPitch = false;
    bool Beep = false;
    std::function<QPoint(const QSize&)> Placement;
    std::function<int(FontChooserDialog&)> Runner; // empty: exec()
    std::function<void()> Rebuild;
    std::function<void(const QString&)> Inform;
    std::function<void()> Centre;
    // The shortest font name the designer's scheme reader accepts.
    int MinFontNameLength = 1;
};

// The font button of a designer: Apply takes the font at once; OK takes it (a refused font counts
// as a cancel); Cancel puts back what an Apply changed. True when a font was taken with OK.
bool RunDesignFontDialog(QWidget* owner, DesignFontPart part, const DesignFontDialogRun& run);

} // namespace qel
