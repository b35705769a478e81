#include "settings/gui/DesignerSupport.h"

#include "platform/gui/FontChooserDialog.h"
#include "settings/StoredTextCheck.h"

#include <QFontDialog>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace qel {

QFont SchemeFont(const QString& family, int size, TFontStyles style)
{
    QFont f(family);
    f.setPointSize(std::max(1, size));
    f.setBold(style.testFlag(fsBold));
    f.setItalic(style.testFlag(fsItalic));
    f.setUnderline(style.testFlag(fsUnderline));
    f.setStrikeOut(style.testFlag(fsStrikeOut));
    return f;
}

TFontStyles FontStylesOf(const QFont& f)
{
    TFontStyles s;
    if (f.bold())
        s |= fsBold;
    if (f.italic())
        s |= fsItalic;
    if (f.underline())
        s |= fsUnderline;
    if (f.strikeOut())
        s |= fsStrikeOut;
    return s;
}

bool ScrollPreviewKey(QAbstractScrollArea* area, int key, int page, int line, int side)
{
    QScrollBar* v = area->verticalScrollBar();
    QScrollBar* h = area->horizontalScrollBar();
    switch (key) {
    case Qt::Key_PageUp:
        v->setValue(v->value() - page);
        return true;
    case Qt::Key_PageDown:
        v->setValue(v->value() + page);
        return true;
    case Qt::Key_Home:
        v->setValue(0);
        return true;
    case Qt::Key_End:
        v->setValue(v->maximum());
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - line);
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + line);
        return true;
    case Qt::Key_Left:
        h->setValue(h->value() - side);
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + side);
        return true;
    default:
        return false;
    }
}

void ScrollPreviewWheel(QScrollArea* area, int angleDeltaY, int line)
{
    QScrollBar* v = area->verticalScrollBar();
    if (angleDeltaY != 0)
        v->setValue(std::clamp(v->value() + (angleDeltaY < 0 ? 3 : -3) * line, 0, v->maximum()));
}

bool RunDesignFontDialog(QWidget* owner, DesignFontPart part, const DesignFontDialogRun& run)
{
    const QString keptName = part.Name;
    const int keptSize = part.Size;
    const TFontStyles keptStyle = part.Style;
    const auto take = [&](const QFont& f) {
        const QString family = FontFamilyName(f.family());
        if (family == part.Name && f.pointSize() == part.Size && FontStylesOf(f) == part.Style)
            return;
        part.Name = family;
        part.Size = f.pointSize();
        part.Style = FontStylesOf(f);
        run.Rebuild();
    };
    FontChooserDialog dialog(owner);
    dialog.SetSizeRange(8, 16);
    dialog.SetLatinOnly(true);
    dialog.SetBeepOnRefusal(run.Beep);
    dialog.SetFamilyCheck([minimum = run.MinFontNameLength](
                              const QString& family) { return StoredFontNameRefusal(family, minimum); });
    if (run.FixedPitch)
        dialog.Chooser()->setOption(QFontDialog::MonospacedFonts, true);
    dialog.Chooser()->setOption(QFontDialog::ScalableFonts, true);
    dialog.SetCurrentFont(SchemeFont(part.Name, part.Size, part.Style));
    if (run.Placement)
        dialog.SetPlacement(run.Placement);
    dialog.SetApplyHandler([&](const QFont& f) { take(f); });
    const int result = run.Runner ? run.Runner(dialog) : dialog.exec();
    bool taken = false;
    if (result == QDialog::Accepted) {
        if (run.Centre)
            run.Centre();
        const QFont chosen = dialog.CurrentFont();
        const QString refusal = dialog.Refusal();
        if (refusal.isEmpty()) {
            take(chosen);
            taken = true;
        } else if (run.Inform) {
            run.Inform(refusal);
        }
    }
    if (!taken && (part.Name != keptName || part.Size != keptSize || part.Style != keptStyle)) {
        part.Name = keptName;
        part.Size = keptSize;
        part.Style = keptStyle;
        run.Rebuild();
    }
    if (run.Centre)
        run.Centre();
    return taken;
}

} // namespace qel
