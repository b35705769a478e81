#pragma once

#include "editing/FileConfiguration.h"
#include "editing/gui/EditingDialog.h"
#include "grid/GridHost.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQELDataGrid;
class TQELDataGridView;
class TQELSpinEdit;
class TQELSymbols;

namespace qel {

// The data-type preview pop-up of a dialog (Tag 0 hidden, 1 shown, 2 closed by the user).
class LabelPreviewWindow {
public:
    virtual ~LabelPreviewWindow() = default;
    virtual int Tag() const = 0;
    virtual void SetTag(int tag) = 0;
    // Shows the picture below the control.
    virtual void ShowPreview(const QImage& picture, const QWidget* under) = 0;
    virtual void Hide() = 0;
};
// The main window provides the preview window; without one the Preview button is hidden.
using LabelPreviewFactory = std::function<std::unique_ptr<LabelPreviewWindow>(QWidget* owner)>;
void SetLabelPreviewFactory(LabelPreviewFactory factory);
extern LabelPreviewFactory g_labelPreviewFactory;
void ResetLabelPreviewFactory();

// What the configuration dialog shows besides the grid.
struct ConfigContext {
    QStringList DataTypes;
    int ClockHours = 24;
    QString DateStyle = QStringLiteral("NZ");
    bool BeepOnWarning = false;
    bool BeepOnInformation = false;
};

inline const QString DataLossQuestionText
    = QStringLiteral("The modification to spreadsheet size will result in loss of data!  Do you want to "
                     "proceed with this reconfiguration?");

} // namespace qel

// File Configuration: capacity, data type, header and set names of the open document.
class TQELConfigData : public qel::EditingDialog {
    Q_OBJECT

public:
    TQELConfigData(QWidget* Owner, const TQELDataGrid& grid, const qel::ConfigContext& context);
    ~TQELConfigData() override;

    QLabel* CreatedLabel = nullptr;
    QLabel* CreateDateLabel = nullptr;
    QLabel* ModifiedLabel = nullptr;
    QLabel* ModDateLabel = nullptr;
    QGroupBox* DataTypeGroupBox = nullptr;
    QComboBox* DataTypeComboBox = nullptr;
    QPushButton* SymbolsButton = nullptr;
    QPushButton* PreviewButton = nullptr;
    QLabel* HeaderLabel = nullptr;
    QLineEdit* FileHeaderEdit = nullptr;
    QLabel* SetsLabel = nullptr;
    TQELSpinEdit* SetsSpinEdit = nullptr;
    QLabel* ReplicatesLabel = nullptr;
    TQELSpinEdit* ReplSpinEdit = nullptr;
    QCheckBox* ReduceCheckBox = nullptr;
    QCheckBox* TrimSetsCheckBox = nullptr;
    QCheckBox* TrimCellsCheckBox = nullptr;
    QLabel* SetNamesLabel = nullptr;
    TQELDataGrid* QELDataTypeGrid = nullptr;
    TQELDataGridView* NamesView = nullptr;
    TQELSymbols* QELSymbols = nullptr;
    std::unique_ptr<qel::LabelPreviewWindow> QELDataTypePreview;

    qel::ConfigCounts Counts;
    bool CanReduce = false;
    bool DataLossAccepted = false;
    bool OKFromSetsEdit = false;

    void UpdateSetNames();
    void UpdateReduce();
    bool DataLoss() const;
    void BoxClicked(QCheckBox* box);
    void SymbolsButtonClick();
    void PreviewButtonClick();
    // The validated data type (trimmed, empty when its markup shows nothing).
    QString NewDataType() const;
    // The change the dialog's answer asks for.
    qel::ConfigRequest Request() const;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SetUpSizes();
    void SetUpNames();
    void SizeEditsEnabled(bool on);
    void FormActivate();

    const TQELDataGrid& FGrid;
    qel::ConfigContext FContext;
    bool FLocked = false;
    std::unique_ptr<qel::GridHost> FNamesHost; // outlives the names grid
    std::unique_ptr<TQELDataGrid> FNamesGrid;
    QStringList FOriginalNames;
    int SeenScreenWidth = 0; // the screen width at the last paint
};
