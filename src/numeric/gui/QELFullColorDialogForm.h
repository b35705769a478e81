#pragma once

#include "numeric/ColorsAndFonts.h"

#include <QDialog>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <QPointer>

#include <functional>

class QPushButton;

namespace qel {

// A display designer that the colour chooser applies colours to while it is open. Each designer
// registers itself under its class name while it is open; its rows of the slot table then reach
// it (a designer that is not registered gets nothing).
class ColorChooserClient {
public:
    virtual ~ColorChooserClient() = default;
    // Writes the colour into the working value of the slot and refreshes the preview.
    virtual void ApplySlotColor(const QString& slotCaption, TColor color) = 0;
};

// Registers (client set) or withdraws (client null) the open designer of a class name, such as
// "TQELDataGridDesign", "TQELESumDesign", "TQELVDataDesign", "TQELVBDataDesign".
void RegisterColorChooserClient(const QString& designerName, ColorChooserClient* client);
ColorChooserClient* OpenColorChooserClient(const QString& designerName);

// The designers a slot caption is meant for, in order of preference (the first open one takes
// the colour); empty for a caption that is no slot.
QStringList ColorSlotDesigners(const QString& slotCaption);

// The identifiers of the chooser's entries, in list order: the standard, extended and system
// colours ("clBlack" .. "clMenuBar").
const QStringList& ColorChooserIdentifiers();
// The shown names of the entries ("Black", "Money Green", "Button Face" ...), parallel.
const QStringList& ColorChooserNames();
// The entry of a colour: its identifier's index, 0 when it has none.
int ColorChooserEntry(TColor color);

} // namespace qel

// The list of the chooser: a colour list with a scroll event after a vertical scroll that changed
// the top entry, and a hook for the chooser's mouse-click flag.
class TQELColorListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TQELColorListBox(QWidget* parent = nullptr);

    std::function<void(TQELColorListBox* sender, int scrollCode, int scrollPos)> FOnScroll;
    int WasTopIndex = 0;
    std::function<void()> OnMouseDown;

    int TopIndex() const;
    void SetTopIndex(int index);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int ItemHeight() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The modal colour chooser of every display designer. The caption names the colour slot; each
// entry the user moves to is applied at once to the designer the slot belongs to.
//
// Opening protocol: create it with the designer as owner, setWindowTitle(slot caption),
// SelectInitialColor(the colour being edited), place it, exec(); Accepted keeps the last colour
// applied, on Rejected the designer puts its old colour back.
class TQELFullColorDialog : public QDialog {
    Q_OBJECT
public:
    explicit TQELFullColorDialog(QWidget* owner = nullptr);
    ~TQELFullColorDialog() override;

    // Selects the entry of the colour (the first entry for a colour without identifier); applies
    // nothing.
    void SelectInitialColor(TColor color);
    // The colour of the selected entry.
    TColor SelectedColor() const;
    // The colour last applied; qel::clNone while nothing was applied.
    TColor AppliedColor() const { return FApplied; }

    TQELColorListBox* QELColorList() const { return FList; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

    void QELColorListClick();
    void QELColorListEnter();
    void QELColorListExit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int VisibleCount() const;
    // Alt with a navigation key: the list scrolled, the selection kept.
    void AltScroll(int key);
    void ApplyColor(TColor color);

    TQELColorListBox* FList = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
    TColor FApplied = qel::clNone;
    bool FMouseClicked = false;
};

extern QPointer<TQELFullColorDialog> QELFullColorDialog;

// Withdraws every registered designer (tests' fixtures).
void ResetColorChooserClients();
