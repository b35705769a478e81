/*
 * Opens and closes the symbols chart and the preview of a label edit and keeps the button captions
 * in step. A Tag of 1 marks a window as open; the toggles and Close decide by it, and Wire hands
 * both tags to DialogPopups. Each toggle calls Close before it opens its window, which is what
 * keeps the two from showing together.
 */
#include "graphdialogs/gui/LabelPopups.h"

#include "graphdialogs/gui/PlotWindowFrame.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/QELDataTypePreviewForm.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace qel {

namespace {

const QString SymbolsCaption = QStringLiteral("Sy&mbols");
const QString PreviewCaption = QStringLiteral("Previe&w");

} // namespace

LabelPopups::LabelPopups(QDialog* Dialog, QWidget* Box, QLineEdit* Edit, QPushButton* SymbolsButton,
    QPushButton* PreviewButton, std::function<void()> Place)
    : QObject(Dialog)
    , Symbols(new TQELSymbols(Dialog))
    , Preview(new TQELDataTypePreview(Dialog))
    , FDialog(Dialog)
    , FBox(Box)
    , FEdit(Edit)
    , FSymbolsButton(SymbolsButton)
    , FPreviewButton(PreviewButton)
    , FPlace(std::move(Place))
{
}

void LabelPopups::Wire(const std::vector<QAbstractButton*>& ReleaseButtons,
    const std::vector<QWidget*>& Settlers, bool CheckedRadiosSettle)
{
    auto* popups = new DialogPopups(FDialog, FPlace);
    popups->Add(FSymbolsButton, Symbols, &Symbols->Tag, SymbolsCaption, true);
    popups->Add(FPreviewButton, Preview, &Preview->Tag, PreviewCaption, true);
    popups->DismissOnReleaseOutside(ReleaseButtons, [this] { Close(); });
    popups->SettleByClickOn(Settlers, CheckedRadiosSettle);
}

void LabelPopups::Close()
{
    if (Symbols->Tag == 1) {
        Symbols->Dismiss();
        FSymbolsButton->setText(SymbolsCaption);
        // ToggleSymbols may have moved the dialog to make room for the chart, so it is put back.
        // The preview does not move the dialog and needs no such step.
        FPlace();
    }
    if (Preview->Tag == 1) {
        Preview->hide();
        Preview->Tag = 0;
        FPreviewButton->setText(PreviewCaption);
    }
}

void LabelPopups::ToggleSymbols(bool OverEdit)
{
    if (Symbols->Tag == 1) {
        Close();
        return;
    }
    Close();
    const QRect s = ScreenRectOf(FDialog);
    const int chartLeft = s.x() + (s.width() - Symbols->width()) / 2;
    if (OverEdit) {
        // The dialog must be in place before the edit's screen position is read on the next lines.
        FPlace();
        const int frame = FDialog->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // Leaves two frame widths above the edit: edit at 500, chart 200 high and frame 2 give a
        // top of 296.
        Symbols->move(chartLeft, FEdit->mapToGlobal(QPoint(0, 0)).y() - Symbols->height() - 2 * frame);
    } else {
        // The chart covers the part of the dialog above the edit, so only the rest counts. Chart
        // 200, dialog 300, FBox at 20 and FEdit at 30 give h = 450. On a screen 1050 high the top
        // is 300, the dialog goes to 450, and the edit, 50 further down, starts where the chart
        // ends.
        const int h = Symbols->height() + FDialog->height() - FBox->y() - FEdit->y();
        const int top = (s.height() - h) / 2;
        Symbols->move(chartLeft, s.y() + top);
        FDialog->move(s.x() + (s.width() - FDialog->width()) / 2, s.y() + top + h - FDialog->height());
    }
    Symbols->Tag = 1;
    Symbols->show();
    FSymbolsButton->setText(QStringLiteral("&Close"));
}

void LabelPopups::TogglePreview(bool PlaceFirst)
{
    if (Preview->Tag == 1) {
        Close();
        return;
    }
    Close();
    // Placing comes first because the preview is positioned from the edit.
    if (PlaceFirst)
        FPlace();
    Preview->ShowPreviewAbove(LabelPreviewPicture(FEdit->text().trimmed()), FEdit, FEdit->height() / 5);
    Preview->Tag = 1;
    FPreviewButton->setText(QStringLiteral("&Close"));
}

void LabelPopups::Hide()
{
    Symbols->hide();
    Preview->hide();
}

} // namespace qel
