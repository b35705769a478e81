#pragma once

#include "platform/gui/QELDragListBox.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPainter;
class QPushButton;

// The frame of the dialogs that give the 12 function positions of a graph an order of items
// (colours, data styles): the available and selected lists with their labels, Add, Remove,
// Clear All, OK, Cancel and Help, and the moves between the lists, which OrderedPicker makes.
class TQELOrderedPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit TQELOrderedPickerDialog(QWidget* Owner);
    ~TQELOrderedPickerDialog() override;

    QLabel* FileLBLabel = nullptr;
    TQELDragListBox* AvailListBox = nullptr;
    QLabel* GraphLBLabel = nullptr;
    TQELDragListBox* SelListBox = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* RemoveButton = nullptr;
    QPushButton* ClearAllButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QPushButton* HelpButton = nullptr;

    // The texts of rows 1 .. 12 of the selected list.
    QStringList SelectedTexts() const;

    virtual void FormShow();
    void UpdateMoveControls();
    void AvailListBoxEnter();
    void SelListBoxEnter();
    void SelListBoxClick();
    bool AvailListBoxDragOver(QObject* Source, const QPoint& Point) const;
    bool SelListBoxDragOver(QObject* Source, const QPoint& Point) const;
    void SelListBoxDragDrop(QObject* Source, const QPoint& Point);
    void AvailListBoxDragDrop(QObject* Source, const QPoint& Point);
    void AddButtonClick();
    void RemoveButtonClick();
    void ClearAllButtonClick();

protected:
    // The moves of Picker on this frame's lists and buttons, wired to them, Help and F1 showing
    // HelpTopic; ScreenWidth is the width the dialog was last centred on.
    void ConnectPicker(const qel::OrderedPicker& Picker, int HelpTopic, int* ScreenWidth);
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void done(int Result) override;
    qel::OrderedPicker FPicker;

private:
    void FocusChanged(QWidget* Old, QWidget* Now);
    int* FScreenWidth = nullptr;
};
