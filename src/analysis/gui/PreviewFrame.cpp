/*
 * Builds the control groups of a preview window and runs the behaviour shared by the windows
 * derived from it. The steps depend on each other: MakePicture creates the OptionsPanel that
 * MakeDesignOptions and MakeButtons use as parent, GraphTypeGroupBox must be set before the graph
 * type controls are made, and LoadTemplates fills the TempBox that MakeButtons creates. Strokes
 * collected in FStroke end in EndStroke, and the reply to a gesture goes to SharedGesture. Tag
 * ties these together: at 0 it holds back the change handlers and the redraw of the size check.
 */
#include "analysis/gui/PreviewFrame.h"

#include "grid/gui/QELSpinEdit.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/DialogBehaviours.h"
#include "settings/GraphTemplateStorage.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>

TQELPreviewFrame::TQELPreviewFrame(QWidget* Parent)
    : QDialog(Parent)
{
}

QLabel* TQELPreviewFrame::MakePicture()
{
    auto* picture = new QLabel(this);
    picture->setMinimumSize(200, 150);
    // The Ignored policy takes the label's size hint, which follows its pixmap, out of the layout,
    // so a large drawing cannot push the window wider; the minimum size still holds.
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->installEventFilter(this);
    OptionsPanel = new QWidget(this);
    return picture;
}

void TQELPreviewFrame::Compact(QLayout* Layout)
{
    Layout->setSpacing(2);
    Layout->setContentsMargins(8, 4, 8, 6);
}

void TQELPreviewFrame::MakeGraphTypes()
{
    VarRadioButton = new QRadioButton(QStringLiteral("&Variance"), GraphTypeGroupBox);
    SDRadioButton = new QRadioButton(QStringLiteral("&SD"), GraphTypeGroupBox);
    CVRadioButton = new QRadioButton(QStringLiteral("CV (&%)"), GraphTypeGroupBox);
    VarRadioButton->setChecked(true);
}

void TQELPreviewFrame::MakeCVMaxChoice(QBoxLayout* Row)
{
    CVmaxLabel = new QLabel(QStringLiteral("CV ma&x:"), GraphTypeGroupBox);
    CVmaxComboBox = new QComboBox(GraphTypeGroupBox);
    qel::FillCVMaxBox(CVmaxComboBox);
    CVmaxLabel->setBuddy(CVmaxComboBox);
    CVmaxLabel->setEnabled(false);
    CVmaxComboBox->setEnabled(false);
    // The three radio buttons must exist by now, so MakeGraphTypes has to run before this method.
    for (QWidget* w : std::initializer_list<QWidget*> {
             VarRadioButton, SDRadioButton, CVRadioButton, CVmaxLabel, CVmaxComboBox })
        Row->addWidget(w);
}

void TQELPreviewFrame::MakeDesignOptions()
{
    GraphOptionsGroupBox = new QGroupBox(QStringLiteral(" Design Options "), OptionsPanel);
    QGroupBox* box = GraphOptionsGroupBox;
    auto* layout = new QGridLayout(box);
    Compact(layout);
    LogMeanCheckBox = new QCheckBox(QStringLiteral("&Log Mean"), box);
    LogSDCheckBox = new QCheckBox(QStringLiteral("Log S&D, Variance"), box);
    ZeroOriginCheckBox = new QCheckBox(QStringLiteral("&Zero Origin"), box);
    MinorTicksCheckBox = new QCheckBox(QStringLiteral("Minor Tic&ks"), box);
    CICheckBox = new QCheckBox(QStringLiteral("Confidence Inte&rvals"), box);
    MinorTicksCheckBox->setChecked(true);
    CICheckBox->setChecked(true);
    auto* sizeLabel = new QLabel(QStringLiteral("Da&ta Size:"), box);
    DSizeSpinEdit = new TQELSpinEdit(box);
    DSizeSpinEdit->SetMinValue(1);
    DSizeSpinEdit->SetMaxValue(12);
    DSizeSpinEdit->SetEditorEnabled(false);
    DSizeSpinEdit->SetMaxLength(2);
    DSizeSpinEdit->SetValue(12);
    DSizeSpinEdit->setFixedWidth(DSizeSpinEdit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 24);
    sizeLabel->setBuddy(DSizeSpinEdit);
    layout->addWidget(LogMeanCheckBox, 0, 0);
    layout->addWidget(LogSDCheckBox, 0, 1);
    layout->addWidget(ZeroOriginCheckBox, 1, 0);
    layout->addWidget(MinorTicksCheckBox, 1, 1);
    layout->addWidget(CICheckBox, 2, 0, 1, 2);
    layout->addWidget(sizeLabel, 3, 0);
    layout->addWidget(DSizeSpinEdit, 3, 1, Qt::AlignLeft);
    DSizeSpinEdit->installEventFilter(this);
}

void TQELPreviewFrame::MakeButtons()
{
    TempLabel = new QLabel(QStringLiteral("Te&mplates:"), OptionsPanel);
    TempBox = new QComboBox(OptionsPanel);
    TempLabel->setBuddy(TempBox);
    OutputButton = new QPushButton(QStringLiteral("O&utput Options"), OptionsPanel);
    CloseButton = new QPushButton(QStringLiteral("Close"), OptionsPanel);
    HelpButton = new QPushButton(QStringLiteral("&Help"), OptionsPanel);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TQELPreviewFrame::LoadTemplates(int& Index, QString& Name, TGraphTemplate& T)
{
    int defaultIndex = -1;
    LoadGraphTemplates(ProgramFolder, TemplateNames, TemplateTexts, defaultIndex, T);
    // Clearing, filling and selecting would each emit index changes; the blocker silences them
    // until the method returns, so loading does not look like a user's choice of template.
    const QSignalBlocker block(TempBox);
    TempBox->clear();
    TempBox->addItem(QStringLiteral("Program default"));
    TempBox->addItems(TemplateNames);
    // Item 0 is "Program default", so stored templates sit one place further down: a default of -1
    // gives 0, and 2 gives 3. The clamp keeps an index beyond the list on the last item.
    Index = std::clamp(defaultIndex + 1, 0, TempBox->count() - 1);
    TempBox->setCurrentIndex(Index);
    Name = TempBox->currentText();
}

bool TQELPreviewFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The picture's events pass through this filter as well; here they go on to QDialog, so a
    // window that wants strokes has to take them before calling this version.
    if (Watched == DSizeSpinEdit && qel::EditClosingKey(Event, CloseButton))
        return true;
    return QDialog::eventFilter(Watched, Event);
}

bool TQELPreviewFrame::EndStroke(const QWidget* Picture)
{
    // The flag is saved before it is reset because the result needs it. The points are dropped
    // here, but FStroke.Box stays as it was for the test below.
    const bool tracking = FStroke.Tracking;
    FStroke.Tracking = false;
    FStroke.Stroke.clear();
    return tracking && qel::PreviewStrokeInImage(FStroke.Box, Picture->width(), Picture->height());
}

bool TQELPreviewFrame::SharedGesture(
    const qel::PreviewGestureReply& reply, int GraphType, int& DataSize, const std::function<void()>& Redraw)
{
    using A = qel::PreviewGestureAction;
    switch (reply.Action) {
    case A::None:
        return true;
    case A::Beep:
        ++GestureBeeps;
        QApplication::beep();
        return true;
    case A::BandOff:
        // Tag is left alone here, unlike in the data size step, so the check box's change handler
        // is not held back.
        CICheckBox->setChecked(false);
        return true;
    case A::LargerData:
    case A::SmallerData: {
        const int size = DataSize + (reply.Action == A::LargerData ? 1 : -1);
        // With Tag at 0 the spin edit's change handler ignores the new value. Tag and DataSize are
        // both set again before Redraw, so the step is drawn once and with the new size.
        Tag = 0;
        DSizeSpinEdit->SetValue(size);
        Tag = GraphType;
        DataSize = size;
        Redraw();
        return true;
    }
    default:
        return false;
    }
}

void TQELPreviewFrame::CheckPreviewSize(const std::function<void()>& Centre,
    const std::function<void()>& Place, const std::function<bool()>& DecimalChanged,
    const std::function<void()>& Redraw, const std::function<QList<QWidget*>()>& Dialogs)
{
    const QScreen* s = screen();
    if (!s)
        return;
    // The callback runs just when the window is resized: it is centred first and its parts are
    // then laid out for the new size.
    const bool sized = qel::FitPreviewToScreen(*this, Tag, [&] {
        Centre();
        Place();
    });
    // Called in a statement of its own so that it runs even when the window was sized. Inside the
    // condition below it would be skipped then, and a callback that records the new sign, as
    // SystemDecimalChanged does, would report the same change again at the next check.
    const bool decimal = DecimalChanged();
    if (Tag > 0 && (sized || decimal))
        Redraw();
    if (!sized)
        return;
    Centre();
    const QRect r = s->geometry();
    // Adding the screen's origin keeps the dialogs on the window's own screen: on one that starts
    // at x 1920 and is 1920 wide, a dialog 400 wide goes to 1920 + 760 = 2680. Null and hidden
    // entries are skipped.
    for (QWidget* d : Dialogs())
        if (d && d->isVisible())
            d->move(r.x() + (r.width() - d->width()) / 2, r.y() + (r.height() - d->height()) / 2);
}
