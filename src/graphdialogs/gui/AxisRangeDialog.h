#pragma once

#include "graph/GraphState.h"
#include "graph/gui/GraphAxisDialogs.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQELGraph;
class TQELRealSpinEdit;

// What the four axis range dialogs share: their controls, the tick list, the decade boxes, the
// edits' exit rule and the separator rewrite. Tag 0 while the opener fills the controls (the
// handlers do nothing), 1 when shown, 2 after UpdateSettings changed the range.
class TQELAxisRangeDialog : public QDialog, public qel::GraphAxisDialog {
    Q_OBJECT
public:
    // Which controls a dialog has.
    struct Layout {
        QString Title;
        QString Axis; // "X" or "Y"
        bool AutoManual = true;
        bool ScaleBox = true; // Linear and Logarithmic in their own group
        bool LogChoice = true;
        bool GraphTypes = true;
        bool CVType = true;
        bool CVMaxBox = false;
        int MaxLength = 8;
        int HelpTopic = 0;
    };
    TQELAxisRangeDialog(TQELGraph* Owner, const Layout& layout);

    QDialog* Dialog() override { return this; }
    QPushButton* ApplyButton() const override { return FApplyButton; }
    int Tag() const override { return FTag; }
    void PlaceDialog() override { PlaceAtRightEdge(); }
    void SetTag(int tag) { FTag = tag; }

    QGroupBox* RangeGroupBox = nullptr;
    QRadioButton* AutoRadioButton = nullptr;
    QRadioButton* ManualRadioButton = nullptr;
    QGroupBox* ScaleGroupBox = nullptr;
    QRadioButton* LinRadioButton = nullptr;
    QRadioButton* LogRadioButton = nullptr;
    QLabel* MaxLabel = nullptr;
    QLabel* MinLabel = nullptr;
    QLabel* TickLabel = nullptr;
    TQELRealSpinEdit* MaxEdit = nullptr;
    TQELRealSpinEdit* MinEdit = nullptr;
    QComboBox* MaxComboBox = nullptr;
    QComboBox* MinComboBox = nullptr;
    QComboBox* CVmaxComboBox = nullptr;
    QComboBox* TickComboBox = nullptr;
    QGroupBox* GTypeGroupBox = nullptr;
    QRadioButton* VarRadioButton = nullptr;
    QRadioButton* SDRadioButton = nullptr;
    QRadioButton* CVRadioButton = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* HelpButton = nullptr;

    bool TickListOK = true;
    double LastMin = 0;
    double LastMax = 0;
    QString LogMinText, LogMaxText;
    int LogMinLimit = 0;
    int LogMaxLimit = 0;

    // Brings an edit within its limits; an unreadable text becomes MinValue.
    void EditExit(TQELRealSpinEdit* edit);
    // The dialog's tick list for the entered range; false (and TickListOK false) when it is empty.
    // The X axes' list by default.
    virtual bool ValidTickIntervals();
    // The X axes' choice: the chosen decades, or the tick item from the minimum edit.
    AxisScale ExtractXValues() const;
    void UpdateDecimal(QChar oldSeparator, QChar newSeparator) override;

protected:
    bool Auto() const;
    bool Manual() const { return !Auto(); }
    bool Linear() const;
    // An edit's value as the change handlers keep it: -1e9 for an empty or sign-only text.
    double KeptValue(const TQELRealSpinEdit* edit) const;
    void ShowEditText(TQELRealSpinEdit* edit, double value);
    // The tick list holds the items, the first selected.
    bool ShowTickItems(const QStringList& items);
    void SingleTickItem(const QString& item);
    void SelectItem(QComboBox* box, const QString& text);
    static QString SelectedText(const QComboBox* box);
    // LogList items from..to into the box, the text selected (no selection when it is not there).
    void FillDecades(QComboBox* box, int from, int to, const QString& select);
    bool DecadesSelected() const;
    bool TickSelected() const;
    // Edits or decade boxes in the places of Maximum and Minimum, and which the labels focus.
    void ShowEdits(bool edits);
    // Apply's focus goes to an enabled OK; Apply disabled.
    void LeaveApply();
    void PlaceAtRightEdge();
    // The graph window draws the state again, with the dialog disabled and the hourglass shown.
    void Redraw(const std::function<void()>& change);
    // Apply enabled when the choices change the axis in force and the tick list is valid.
    void RefreshApply();
    // Redraws after UpdateSettings, with ResetDefaults when the range changed, then `after`.
    void RedrawWithSettings(const std::function<void()>& after = {});
    // How a decade choice is compared with the axis in force.
    enum class DecadeMatch { StartAndCount, Count };
    // The manual choice (linear by `sameLinear`, decades by `decades`) differs from the axis in
    // force; false while a choice is missing or cannot be read.
    bool ChoiceDiffers(const AxisScale& inForce, const std::function<AxisScale()>& choice,
        bool (*sameLinear)(const AxisScale&, const AxisScale&),
        DecadeMatch decades = DecadeMatch::StartAndCount) const;
    // An empty, disabled tick list.
    void NoTickList();
    // The decade boxes in the places of the edits, filled by SetupLogValues, without a tick list.
    void ShowDecadeBoxes();
    virtual void SetupLogValues() { }
    // The end of UpdateControls: Apply, OK and (typeButtons) the graph-type buttons follow.
    void ControlsUpdated(bool typeButtons);
    // The tick list for the entered range, enabled with `current` chosen when it offers a choice;
    // false when there is none.
    bool OfferTickList(const QString& current);
    // The function labels and ID tables of graph types first..last go back to their default places.
    static void ResetLabelPlaces(int first, int last);
    virtual void UpdateControls() = 0;
    virtual void ApplyButtonClick() = 0;
    virtual void TypeButtonClick() { }
    virtual void EditChanged(TQELRealSpinEdit* edit);
    virtual void MaxComboBoxChange();
    virtual void MinComboBoxChange();
    virtual void TickComboBoxChange();
    // The first and the last index of the decade list.
    int LastLogIndex() const;
    // The ValidTickIntervals reaction of an edit change.
    virtual void TickListReaction(bool valid);

    bool eventFilter(QObject* watched, QEvent* event) override;

    TQELGraph* FGraph;
    int FTag = 0;
    bool FUpdating = false;
    // A redraw failed: the choices are not drawn yet, so Apply and OK draw them.
    bool FRedrawFailed = false;
    QPushButton* FApplyButton = nullptr;
    int FMaxLength = 8;
};

namespace qel {

// Registers the four axis range dialogs with the graph window.
void InstallAxisRangeDialogs();

} // namespace qel
