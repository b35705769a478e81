#pragma once

#include <QObject>

#include <functional>
#include <vector>

class QAbstractButton;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;
class TQELDataTypePreview;
class TQELSymbols;

namespace qel {

// The Symbols chart and the label preview of a dialog's label edit: one shows at a time and its
// button reads "&Close" while it shows. Place puts the dialog where it stands without the chart.
// A child of the dialog.
class LabelPopups : public QObject {
public:
    LabelPopups(QDialog* Dialog, QWidget* Box, QLineEdit* Edit, QPushButton* SymbolsButton,
        QPushButton* PreviewButton, std::function<void()> Place);

    TQELSymbols* Symbols;
    TQELDataTypePreview* Preview;

    // Buttons whose given-up click closes the pop-ups, and controls whose click settles one.
    void Wire(const std::vector<QAbstractButton*>& ReleaseButtons, const std::vector<QWidget*>& Settlers,
        bool CheckedRadiosSettle = false);
    void Close();
    // OverEdit: the dialog is placed first and the chart stands above the edit; otherwise the chart
    // and the dialog below it are centred together.
    void ToggleSymbols(bool OverEdit);
    void TogglePreview(bool PlaceFirst);
    void Hide();

private:
    QDialog* FDialog;
    QWidget* FBox;
    QLineEdit* FEdit;
    QPushButton* FSymbolsButton;
    QPushButton* FPreviewButton;
    std::function<void()> FPlace;
};

} // namespace qel
