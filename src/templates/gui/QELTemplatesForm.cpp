/*
 * Runs the Graph Templates window, where stored templates are chosen, previewed and changed.
 * WorkingTemplate, CurrentTemplateName and GTKind live outside the class and hold the state in
 * use; handlers set them first and then ask for a redraw. A command that changes the stored
 * templates writes to disk, reloads the name and text lists, refills the combo box and selects an
 * entry again. Combo entry 0 is the program default, so stored template i sits at entry i + 1.
 * FTag stays 0 during construction and holds back redraws until OpenGraphTemplates sets it.
 */
#include "templates/gui/QELTemplatesForm.h"

#include "graph/GraphDocuments.h"
#include "platform/FailurePoints.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/DialogBehaviours.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/ProcGlobals.h"
#include "templates/TemplateCommands.h"
#include "templates/TemplatePreviewData.h"
#include "templates/TemplatePreviewLayout.h"
#include "templates/gui/QELTemplateEditForm.h"
#include "templates/gui/QELTemplateNameForm.h"
#include "templates/gui/QELTemplateSelectForm.h"
#include "templates/gui/TemplatePreviewOutput.h"
#include "templates/gui/TemplatePreviewPainter.h"

#include "numeric/gui/LabelFit.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/ScreenPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QPointer>
#include <QScopeGuard>

#include <memory>
#include <utility>

QPointer<TQELTemplates> QELTemplates;
bool SuppressTemplateDeleteConfirm = false;

namespace {

QRect ScreenArea()
{
    return qel::ScreenRectOf(nullptr);
}

// An unset callback counts as false, so a setup may leave out the beep settings.
bool Flag(const std::function<bool()>& f)
{
    return f && f();
}

} // namespace

// The order matters: the controls must exist before FormCreate fills them. The signals are already
// connected by then, but FTag is still 0, so checking a radio button there draws nothing.
TQELTemplates::TQELTemplates(QWidget* owner, const qel::TemplatesWindowSetup& setup)
    : QDialog(owner)
    , FSetup(setup)
{
    setWindowTitle(QStringLiteral(" Graph Templates"));
    setObjectName(QStringLiteral("QELTemplates"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    outer->addLayout(row, 1);
    GTImage = new QLabel;
    GTImage->setMinimumSize(200, 150);
    // With the Ignored policy the layout disregards the size of the pixmap. Otherwise a preview
    // drawn at the label's current size would keep the window from being made smaller; only the
    // minimum of 200 by 150 holds.
    GTImage->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    row->addWidget(GTImage, 1);
    TempPanel = new QFrame;
    TempPanel->setFixedWidth(194);
    TempPanel->setFrameShape(QFrame::StyledPanel);
    row->addWidget(TempPanel);
    auto* panel = new QVBoxLayout(TempPanel);
    auto* group = new QGroupBox(QStringLiteral(" Graph Type "));
    auto* gl = new QVBoxLayout(group);
    const char* const captions[7]
        = { "&Variance", "&SD", "&CV (%)", "Hist&ogram", "&Biological", "&Regression", "Bland-Altman" };
    // Radio i stands for kind i + 1, the numbering that KindRadio and GTKind use.
    for (int i = 0; i < 7; ++i) {
        FKindRadios[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromLatin1(captions[i]));
        gl->addWidget(FKindRadios[static_cast<std::size_t>(i)]);
        // A change of kind toggles two buttons, the one switched off and the one switched on.
        // Reacting only to the latter handles the change once.
        connect(FKindRadios[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                TempVarRadioButtonClick();
        });
    }
    panel->addStretch(1);
    panel->addWidget(group);
    auto* tempLabel = new QLabel(QStringLiteral("&Templates:"));
    TempComboBox = new QComboBox;
    TempComboBox->setMaxVisibleItems(15);
    tempLabel->setBuddy(TempComboBox);
    panel->addWidget(tempLabel);
    panel->addWidget(TempComboBox);
    // Creates two buttons side by side and stores them through the references, so the members
    // passed in are valid only after the call.
    auto pair = [&](QPushButton*& a, const char* ca, QPushButton*& b, const char* cb) {
        auto* h = new QHBoxLayout;
        a = new QPushButton(QString::fromLatin1(ca));
        b = new QPushButton(QString::fromLatin1(cb));
        h->addWidget(a);
        h->addWidget(b);
        panel->addLayout(h);
    };
    pair(CreateTempButton, "Cre&ate", ModTempButton, "&Modify");
    pair(RenameTempButton, "R&ename", DelTempButton, "&Delete");
    SaveTempButton = new QPushButton(QStringLiteral("&Write To File"));
    ReadTempButton = new QPushButton(QStringLiteral("Read from &File"));
    DefaultCheckBox = new QCheckBox(QStringLiteral("Set as defa&ult Template"));
    panel->addWidget(SaveTempButton);
    panel->addWidget(ReadTempButton);
    panel->addWidget(DefaultCheckBox);
    pair(TempCloseButton, "Close", TempHelpButton, "&Help");
    panel->addStretch(1);
    TemplatesStatusBar = new QLabel;
    TemplatesStatusBar->setFrameShape(QFrame::StyledPanel);
    TemplatesStatusBar->setContentsMargins(4, 2, 4, 2);
    outer->addWidget(TemplatesStatusBar);

    // The activated signal comes only from a choice by the user. The setCurrentIndex calls in this
    // class therefore never run TempComboBoxChange.
    connect(TempComboBox, &QComboBox::activated, this, [this](int) { TempComboBoxChange(); });
    connect(CreateTempButton, &QPushButton::clicked, this, &TQELTemplates::CreateTempButtonClick);
    connect(ModTempButton, &QPushButton::clicked, this, &TQELTemplates::ModTempButtonClick);
    connect(RenameTempButton, &QPushButton::clicked, this, &TQELTemplates::RenameTempButtonClick);
    connect(DelTempButton, &QPushButton::clicked, this, &TQELTemplates::DelTempButtonClick);
    connect(SaveTempButton, &QPushButton::clicked, this, &TQELTemplates::SaveTempButtonClick);
    connect(ReadTempButton, &QPushButton::clicked, this, &TQELTemplates::ReadTempButtonClick);
    connect(TempCloseButton, &QPushButton::clicked, this, &QDialog::close);
    connect(TempHelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(4000, this); });
    qel::InstallContextHelp(this, 4000);
    const int kindHelp[7] = { 4012, 4014, 4016, 4018, 4020, 4022, 4023 };
    for (std::size_t i = 0; i < FKindRadios.size(); ++i)
        qel::SetHelpContext(FKindRadios[i], kindHelp[i]);
    const std::pair<QWidget*, int> help[] = { { TempComboBox, 4024 }, { CreateTempButton, 4026 },
        { ModTempButton, 4028 }, { RenameTempButton, 4030 }, { DelTempButton, 4032 },
        { SaveTempButton, 4034 }, { ReadTempButton, 4036 }, { DefaultCheckBox, 4038 },
        { TempCloseButton, 4040 }, { TempHelpButton, 3004 } };
    for (const auto& [control, number] : help)
        qel::SetHelpContext(control, number);
    new qel::DialogEnterKeys(this);
    FormCreate();
    RegisterOutputs();
}

// The global pointer is cleared only when it still names this window, so the end of one window
// can't drop the entry of another.
TQELTemplates::~TQELTemplates()
{
    qel::UnregisterTemplateOutputs();
    if (QELTemplates == this)
        QELTemplates = nullptr;
}

void TQELTemplates::RegisterOutputs()
{
    qel::RegisterTemplateOutputs(this);
}

// Sets the starting state in two steps: the template that ReloadTemplates selects, then, in graph
// mode, the template and kind of the graph that the window was opened for. It draws directly at
// the end because the guarded redraw paths are still held back by FTag.
void TQELTemplates::FormCreate()
{
    QELTemplateEdit = nullptr;
    BVPeakScale = 0.85;
    SetArtificialGraphs();
    SetGraphParams();
    KindRadio(1)->setChecked(true);
    TempIndex = qel::ReloadTemplates(ProgramFolder, Names(), Texts(), WorkingTemplate);
    FillComboBox();
    CurrentTemplateName = TempComboBox->itemText(TempIndex);
    int kind = 1;
    if (FSetup.GraphMode) {
        // Graph mode opens only on kinds 1 to 3; a GraphKind of 5 becomes 3 and one of 0 becomes
        // 1.
        kind = std::clamp(FSetup.GraphKind, 1, 3);
        const QString name = FSetup.GraphTemplateName;
        if (name != CurrentTemplateName) {
            // The position in Names() is one less than the combo index: a name at position 2 gives
            // TempIndex 3. The program default is compared first, without regard to case, and gets
            // index 0.
            const qsizetype i = Names().indexOf(name);
            if (name.compare(qel::ProgramDefaultTemplateName, Qt::CaseInsensitive) == 0) {
                TempIndex = 0;
                SetDefaultGraphTemplate(WorkingTemplate);
            } else if (i >= 0) {
                ParseGraphTemplate(Texts()[i], WorkingTemplate);
                TempIndex = static_cast<int>(i) + 1;
            } else {
                // A graph template that is not stored: the template loaded stays, on the variance preview.
                kind = 1;
            }
            TempComboBox->setCurrentIndex(TempIndex);
            CurrentTemplateName = TempComboBox->itemText(TempIndex);
        }
    }
    KindRadio(kind)->setChecked(true);
    KindRadio(kind)->setFocus();
    SetCommandButtons();
    GTDecChar = qel::TemplateDecimalChar(WorkingTemplate.DecSep, qel::DecimalSeparator());
    // The radio handler returned early while FTag was 0, so the kind has to be recorded here.
    // Without this, GTKind could disagree with the checked button.
    GTKind = kind;
    CheckFormSize();
    UpdateDescription();
    DisplayCurrentKind();
}

// Rebuilds the entries from Names() and brings TempIndex back into range, as the list may have
// become shorter. With two stored names there are 3 entries, so a TempIndex of 4 becomes 2.
void TQELTemplates::FillComboBox()
{
    TempComboBox->clear();
    TempComboBox->addItem(qel::ProgramDefaultTemplateName);
    TempComboBox->addItems(Names());
    TempIndex = std::clamp(TempIndex, 0, TempComboBox->count() - 1);
    TempComboBox->setCurrentIndex(TempIndex);
    SaveTempButton->setEnabled(TempComboBox->count() > 1);
}

// The program default can't be modified, renamed or deleted, so those buttons follow the current
// name. Writing to a file needs at least one stored template, whichever is selected. Call this
// after each change of CurrentTemplateName.
void TQELTemplates::SetCommandButtons()
{
    const bool stored = CurrentTemplateName != qel::ProgramDefaultTemplateName;
    ModTempButton->setEnabled(stored);
    RenameTempButton->setEnabled(stored);
    DelTempButton->setEnabled(stored);
    SaveTempButton->setEnabled(TempComboBox->count() > 1);
}

// Adapts the window to the screen size and to a changed decimal separator. FormCreate calls it
// once, and CheckGraphTemplatesFormSize can call it again while the window is open.
void TQELTemplates::CheckFormSize()
{
    if (FSetup.StatusHeight > 0)
        TemplatesStatusBar->setFixedHeight(FSetup.StatusHeight);
    const QRect screen = ScreenArea();
    const QSize target = qel::TemplatesWindowSize(screen.width(), screen.height());
    bool resized = false;
    // Only the width decides whether to resize. The height is set along with it and includes the
    // status bar, which the target size leaves out.
    if (width() != target.width()) {
        resize(target.width(), target.height() + TemplatesStatusBar->sizeHint().height());
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2);
        resized = true;
    }
    // A fixed separator in the template is unaffected by the system setting, so only a DecSep of
    // "S" is compared. If the preview was made with a point and the separator is now a comma, it
    // must be redrawn.
    const bool decimalChanged
        = WorkingTemplate.DecSep == QLatin1String("S") && qel::DecimalSeparator() != GTDecChar;
    if (FTag > 0 && (resized || decimalChanged))
        RedrawCurrentKind();
    if (resized) {
        // With the edit dialog open, both windows are placed again side by side. The dialog gets
        // 7/8 of the screen height, 945 pixels on a screen of 1080, and its scroll position
        // returns to the top.
        if (QELTemplateEdit) {
            QELTemplateEdit->resize(QELTemplateEdit->width(), screen.height() * 7 / 8);
            int pos = QELTemplateEdit->width();
            FormLeft(pos);
            qel::MoveWithinScreen(QELTemplateEdit,
                QPoint(
                    screen.left() + pos, screen.top() + (screen.height() - QELTemplateEdit->height()) / 2));
            QELTemplateEdit->TempScrollBox->verticalScrollBar()->setValue(0);
        } else {
            FormCentre();
        }
    }
}

void TQELTemplates::FormCentre()
{
    const QRect s = ScreenArea();
    move(s.left() + (s.width() - width()) / 2, s.top() + (s.height() - height()) / 2);
}

// DialogPos comes in as the width of the edit dialog. The callers then use the same variable as
// the dialog's offset from the left screen edge, so it must be read only after this call.
void TQELTemplates::FormLeft(int& DialogPos)
{
    const QRect s = ScreenArea();
    const int left = qel::TemplatesFormLeft(s.width(), width(), TempPanel->width(), DialogPos);
    move(s.left() + left, s.top() + (s.height() - height()) / 2);
}

void TQELTemplates::UpdateDescription()
{
    // The status bar spans the window, also before the window is first laid out.
    const QFontMetrics m(TemplatesStatusBar->font());
    const QMargins frame = TemplatesStatusBar->contentsMargins();
    // Takes the smaller of 98% of the width and the width inside margins and frame. With margins
    // of 4 and a frame width of 1, a window of 1000 gives min(980, 990) = 980, and one of 300
    // gives min(294, 290) = 290.
    const int room = std::min(
        width() * 98 / 100, width() - frame.left() - frame.right() - 2 * TemplatesStatusBar->frameWidth());
    TemplatesStatusBar->setText(qel::FitTextToWidth(
        WorkingTemplate.Description, room, [&m](const QString& t) { return m.horizontalAdvance(t); }));
}

// Tells whether the preview needs a redraw. Index 1 asks the open edit dialog; otherwise
// WorkingTemplate is compared with SavedTemplate for the current kind, so SavedTemplate must have
// been filled before.
bool TQELTemplates::TemplateGraphChanged(int Index)
{
    if (Index == 1 && QELTemplateEdit)
        return QELTemplateEdit->GraphChanged();
    return qel::TemplatesDifferForKind(
        GTKind, WorkingTemplate, SavedTemplate, GTDecChar, qel::DecimalSeparator());
}

// Does nothing during construction or while the edit dialog is up. Otherwise it looks for the
// checked kind and redraws only when it differs from GTKind, which is set first because the redraw
// takes no kind as an argument.
void TQELTemplates::TempVarRadioButtonClick()
{
    if (FTag == 0 || QELTemplateEdit)
        return;
    for (int k = 1; k <= 7; ++k) {
        if (KindRadio(k)->isChecked() && k != GTKind) {
            GTKind = k;
            qel::RunWithWindowBusy(this, [this] { RedrawCurrentKind(); });
            return;
        }
    }
}

void TQELTemplates::TempComboBoxChange()
{
    const int index = TempComboBox->currentIndex();
    // Choosing the current entry again would only repeat the load and the redraw.
    if (index < 0 || TempComboBox->itemText(index) == CurrentTemplateName)
        return;
    qel::RunWithWindowBusy(this, [this, index] {
        TempIndex = index;
        CurrentTemplateName = TempComboBox->itemText(index);
        ChooseGraphTemplate(index, Texts(), WorkingTemplate);
        SetCommandButtons();
        UpdateDescription();
        RedrawCurrentKind();
    });
}

// The default template is written only on closing, so the box applies to whatever template is
// current then, not to the one current when it was ticked.
void TQELTemplates::FormClose()
{
    if (!DefaultCheckBox->isChecked())
        return;
    if (!WriteDefaultTemplateID(ProgramFolder, CurrentTemplateName))
        ShowError(qel::DefaultWriteErrorText);
}

void TQELTemplates::closeEvent(QCloseEvent* event)
{
    // A window can receive more than one close event; the flag makes sure the default is written,
    // and a failure reported, at most once.
    if (!FClosed) {
        FClosed = true;
        FormClose();
    }
    QDialog::closeEvent(event);
}

void TQELTemplates::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through close(), so that closeEvent and with it FormClose run just as for the
    // Close button.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQELTemplates::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The preview is made for one exact label size, so a new size needs a new drawing rather than
    // a scaled one.
    if (FTag > 0)
        RedrawCurrentKind();
}

void TQELTemplates::DisplayCurrentKind()
{
    qel::FailurePoint("template preview");
    // Under 20 pixels in either direction nothing is drawn, and both the label and FPreview keep
    // the last picture.
    if (GTImage->width() < 20 || GTImage->height() < 20)
        return;
    FPreview = qel::DisplayPreview(GTImage->size());
    GTImage->setPixmap(QPixmap::fromImage(FPreview));
}

void TQELTemplates::RedrawCurrentKind()
{
    qel::GuardRedraw(this, [this] { DisplayCurrentKind(); });
}

// This and the four methods below all make the same call and pass no kind; calling one of them
// doesn't switch the preview to another kind.
void TQELTemplates::DisplayGT()
{
    DisplayCurrentKind();
}
void TQELTemplates::DisplayHist()
{
    DisplayCurrentKind();
}
void TQELTemplates::DisplayBiol()
{
    DisplayCurrentKind();
}
void TQELTemplates::DisplayTempReg()
{
    DisplayCurrentKind();
}
void TQELTemplates::DisplayTempBA()
{
    DisplayCurrentKind();
}

void TQELTemplates::ShowError(const QString& text)
{
    qel::ShowMessage(qel::MessageIcon::Error, text, QMessageBox::Ok, this, Flag(FSetup.BeepOnError));
}

// Any result other than Yes, such as closing the message, counts as a refusal.
bool TQELTemplates::Ask(const QString& text)
{
    return qel::ShowMessage(qel::MessageIcon::Confirmation, text, QMessageBox::Yes | QMessageBox::No, this,
               Flag(FSetup.BeepOnWarning))
        == QMessageBox::Yes;
}

// Reads the stored templates again, replacing both lists and TempIndex. CurrentTemplateName, the
// buttons and the preview aren't touched, so the caller must bring them into line afterwards.
void TQELTemplates::Reload()
{
    TempIndex = qel::ReloadTemplates(ProgramFolder, Names(), Texts(), WorkingTemplate);
    FillComboBox();
}

// Ends a command. Waiting events are handled before the window is enabled, so clicks made while it
// was disabled are dropped instead of starting another command. The combo box then moves to
// TempIndex, which a command may have changed without touching the box.
void TQELTemplates::EndCommand()
{
    QApplication::processEvents();
    setEnabled(true);
    TempComboBox->setCurrentIndex(TempIndex);
    setUpdatesEnabled(true);
}

// Serves both Create and Modify. Create starts from the settings of the current template with an
// empty name and description; Modify keeps the name fixed. After the dialog, acceptance stores and
// reselects the template, while cancelling or a failure puts back the saved state.
void TQELTemplates::RunEditDialog(bool create)
{
    if (!create && CurrentTemplateName == qel::ProgramDefaultTemplateName) {
        SetCommandButtons();
        return;
    }
    SavedTemplate = WorkingTemplate;
    const QString savedName = CurrentTemplateName;
    // Both copies get the same limit, so the correction itself never shows up as a change. A
    // MinorLen of 8 with a MajorLen of 5 becomes 5 in WorkingTemplate and in SavedTemplate.
    if (WorkingTemplate.MinorLen > WorkingTemplate.MajorLen)
        WorkingTemplate.MinorLen = WorkingTemplate.MajorLen;
    if (SavedTemplate.MinorLen > SavedTemplate.MajorLen)
        SavedTemplate.MinorLen = SavedTemplate.MajorLen;
    // The dialog goes with the command however it ends; QELTemplateEdit, which the kind radios and
    // the change test consult while the dialog is up, is cleared with it.
    auto dialog = std::make_unique<TQELTemplateEdit>(this);
    QELTemplateEdit = dialog.get();
    const auto forget = qScopeGuard([] { QELTemplateEdit = nullptr; });
    dialog->setWindowTitle(
        create ? QStringLiteral(" Create new Template") : QStringLiteral(" Modify a Template"));
    if (create) {
        CurrentTemplateName.clear();
        WorkingTemplate.Description.clear();
    }
    dialog->LoadFromTemplate(WorkingTemplate, GTKind);
    dialog->TempNameEdit->setText(CurrentTemplateName);
    // A name can be typed only for a new template; an existing one is changed through Rename,
    // which handles the stored name.
    dialog->TempNameEdit->setEnabled(create);
    dialog->TempDescEdit->setText(WorkingTemplate.Description);
    dialog->SetTag(create ? 1 : 2);
    dialog->BGColorButton->setFocus();
    dialog->ApplyButton->setEnabled(false);
    int pos = dialog->width();
    FormLeft(pos);
    qel::MoveWithinScreen(dialog.get(),
        QPoint(
            ScreenArea().left() + pos, ScreenArea().top() + (ScreenArea().height() - dialog->height()) / 2));
    UpdateDescription();
    const bool ok = dialog->exec() == QDialog::Accepted;
    FormCentre();
    const bool finished = qel::GuardCommand(
        this, windowTitle(),
        [&] {
            if (ok) {
                const bool changed = TemplateGraphChanged(1);
                dialog->UpdateSettings();
                UpdateDescription();
                if (changed)
                    RedrawCurrentKind();
                const QString text = qel::MakeTempStr();
                // Read after UpdateSettings, since Create cleared CurrentTemplateName above and it
                // could still be empty earlier. It is a copy because SelectReloadedTemplate
                // assigns CurrentTemplateName.
                const QString name = CurrentTemplateName;
                const bool stored = create ? qel::StoreNewTemplate(ProgramFolder, name, text)
                                           : qel::StoreModifiedTemplate(ProgramFolder, name, text);
                // A failed write is reported, but the reload still follows, so the list shows what
                // is really stored.
                if (!stored)
                    ShowError(qel::TemplateDiskErrorText);
                SelectReloadedTemplate(
                    name, create ? qel::NewTemplateStoreErrorText : qel::ModifiedTemplateStoreErrorText);
                SetCommandButtons();
            } else {
                // Must be asked before the next line: once WorkingTemplate is restored, the two
                // copies are equal and no change would be found.
                const bool changed = TemplateGraphChanged(2);
                WorkingTemplate = SavedTemplate;
                CurrentTemplateName = savedName;
                UpdateDescription();
                if (changed)
                    RedrawCurrentKind();
            }
        },
        [&] {
            // The template selected before the command stays the working one.
            WorkingTemplate = SavedTemplate;
            CurrentTemplateName = savedName;
            // The list may have been reloaded before the failure, so the old index can't be relied
            // on and the name is looked up again. If it is gone, TempIndex stays as it is.
            const int found = qel::TemplateComboIndex(Names(), savedName);
            if (found >= 0)
                TempIndex = found;
        });
    // Cleared before the dialog is destroyed, so that the redraw and the events handled below find
    // no pointer to a deleted dialog. The scope guard above covers leaving the method by an
    // exception.
    QELTemplateEdit = nullptr;
    dialog.reset();
    // The failure handler restores only the data; the buttons and the preview may still show the
    // abandoned state.
    if (!finished) {
        SetCommandButtons();
        RedrawCurrentKind();
    }
    EndCommand();
    UpdateDescription();
}

void TQELTemplates::SelectReloadedTemplate(const QString& name, const QString& missingText)
{
    Reload();
    const int found = qel::TemplateComboIndex(Names(), name);
    // Index 0 is the program default, so only a positive result is a stored template; a result of
    // 2 reads Names()[1]. This branch leaves the preview, the description and the combo box to the
    // caller, and EndCommand moves the box.
    if (found > 0) {
        TempIndex = found;
        CurrentTemplateName = Names()[found - 1];
        ParseGraphTemplate(Texts()[found - 1], WorkingTemplate);
    } else {
        // The reload has selected a different template, so the description and the preview must
        // follow. The message comes last, over a window that is already up to date.
        CurrentTemplateName = TempComboBox->itemText(TempIndex);
        UpdateDescription();
        RedrawCurrentKind();
        ShowError(missingText);
    }
}

void TQELTemplates::CreateTempButtonClick()
{
    RunEditDialog(true);
}

void TQELTemplates::ModTempButtonClick()
{
    RunEditDialog(false);
}

void TQELTemplates::RenameTempButtonClick()
{
    if (CurrentTemplateName == qel::ProgramDefaultTemplateName) {
        SetCommandButtons();
        return;
    }
    TQELTemplateName dialog(this, Names(), Flag(FSetup.BeepOnError));
    dialog.TempNameEdit->setText(CurrentTemplateName);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Blanks around the name don't count: if only they were added, the name is unchanged and
    // nothing is written.
    const QString newName = dialog.TempNameEdit->text().trimmed();
    if (newName == CurrentTemplateName)
        return;
    const QString oldName = CurrentTemplateName;
    const QString text = qel::MakeTempStr();
    if (!qel::RenameGraphTemplate(ProgramFolder, oldName, newName, text))
        ShowError(qel::TemplateDiskErrorText);
    SelectReloadedTemplate(newName, qel::RenamedTemplateStoreErrorText);
    SetCommandButtons();
    // The window must be enabled before the focus is set, as a disabled control can't take it. If
    // the program default is now current, the Rename button is off and the combo box gets the
    // focus instead.
    EndCommand();
    (CurrentTemplateName == qel::ProgramDefaultTemplateName ? static_cast<QWidget*>(TempComboBox)
                                                            : RenameTempButton)
        ->setFocus();
}

void TQELTemplates::DelTempButtonClick()
{
    if (CurrentTemplateName == qel::ProgramDefaultTemplateName) {
        SetCommandButtons();
        return;
    }
    // Once the message has been suppressed, deletion goes ahead without a question for the rest of
    // the session.
    bool confirmed = SuppressTemplateDeleteConfirm;
    if (!confirmed) {
        qel::MessageRequest request;
        request.icon = qel::MessageIcon::Confirmation;
        request.text = qel::DeleteTemplateQuestion(CurrentTemplateName);
        request.buttons = QMessageBox::Yes | QMessageBox::No;
        request.parent = this;
        request.beep = Flag(FSetup.BeepOnWarning);
        // The active modal widget is looked up when help is asked for, not when the request is
        // built, so the topic opens over the message box and not under it.
        request.help = [this] { qel::ShowHelpTopic(4250, QApplication::activeModalWidget()); };
        request.checkBoxText = QStringLiteral("&Suppress this message for rest of session");
        bool suppress = false;
        request.checked = &suppress;
        confirmed = qel::ShowMessage(request) == QMessageBox::Yes;
        SuppressTemplateDeleteConfirm = suppress;
    }
    if (!confirmed)
        return;
    qel::RunWithWindowBusy(this, [this] {
        if (!qel::DeleteStoredTemplate(ProgramFolder, CurrentTemplateName))
            ShowError(qel::TemplateDiskErrorText);
        // The deleted name is still in CurrentTemplateName here; it is replaced by the entry that
        // the reload selects, before the buttons and the preview use it.
        Reload();
        CurrentTemplateName = TempComboBox->itemText(TempIndex);
        SetCommandButtons();
        UpdateDescription();
        RedrawCurrentKind();
    });
    EndCommand();
    (CurrentTemplateName == qel::ProgramDefaultTemplateName ? static_cast<QWidget*>(TempComboBox)
                                                            : DelTempButton)
        ->setFocus();
}

void TQELTemplates::SaveTempButtonClick()
{
    // The program default is always an entry, so a count of 1 means that there is no stored
    // template to write.
    if (TempComboBox->count() <= 1) {
        SaveTempButton->setEnabled(false);
        return;
    }
    TQELTemplateSelect dialog(this, Names(), Texts(), FSetup);
    dialog.exec();
}

void TQELTemplates::ReadTempButtonClick()
{
    const QString folder = FSetup.TemplateOpenFolder ? FSetup.TemplateOpenFolder() : QString();
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral(" Open QEL Template file"),
        folder, QStringLiteral("QEL Template files (*.KXT)"));
    // A cancelled file dialog returns an empty name, and then nothing is read.
    if (!fileName.isEmpty())
        ReadTemplatesFrom(fileName);
}

void TQELTemplates::ReadTemplatesFrom(const QString& fileName)
{
    // The folder is remembered before reading, so it is kept even if the file turns out to be
    // unusable.
    if (FSetup.SetCurGraphFolder)
        FSetup.SetCurGraphFolder(QFileInfo(fileName).absolutePath());
    const qel::TemplateFileReadResult r = qel::ReadTemplatesFromFile(ProgramFolder, fileName, Names(),
        [this](const QString& stored) { return Ask(qel::ReplaceTemplateQuestion(stored)); });
    // One message for each template that couldn't be stored: two failures show two messages.
    for (int i = 0; i < r.DiskFailures; ++i)
        ShowError(qel::TemplateDiskErrorText);
    if (r.Outcome == qel::TemplateFileReading::Read) {
        qel::RunWithWindowBusy(this, [this] {
            Reload();
            CurrentTemplateName = TempComboBox->itemText(TempIndex);
            SetCommandButtons();
            UpdateDescription();
            RedrawCurrentKind();
        });
    }
    // The window is enabled again and has its focus back before a wrong or unreadable file is
    // reported. In those cases the lists weren't reloaded, so the selection is unchanged.
    EndCommand();
    ReadTempButton->setFocus();
    if (r.Outcome == qel::TemplateFileReading::WrongType)
        ShowError(qel::TemplateFileTypeErrorText);
    else if (r.Outcome == qel::TemplateFileReading::Unreadable)
        ShowError(qel::TemplateFileReadErrorText);
}

namespace qel {

// Runs the window until it is closed. The setup is copied, but its Names and Texts pointers are
// shared, so the caller's lists must outlive the window and show its changes afterwards.
void OpenGraphTemplates(QWidget* owner, const TemplatesWindowSetup& setup)
{
    TemplatesWindowSetup s = setup;
    // Stand in for lists that the caller leaves out. Being static, they outlive the window and are
    // reused at the next opening.
    static QStringList ownNames, ownTexts;
    if (!s.Names)
        s.Names = &ownNames;
    if (!s.Texts)
        s.Texts = &ownTexts;
    auto* window = new TQELTemplates(owner, s);
    QELTemplates = window;
    // From here on redraws are allowed; the first one replaces what the constructor drew before
    // the window was shown.
    window->SetTag(1);
    window->RedrawCurrentKind();
    window->exec();
    QELTemplates = nullptr;
    delete window;
}

void CheckGraphTemplatesFormSize()
{
    if (QELTemplates)
        QELTemplates->CheckFormSize();
}

// Also stores the screen width, which RecentreTemplateDialog later compares to notice a change.
void CentreTemplateDialog(QWidget* dialog, int& screenWidth)
{
    const QRect s = qel::ScreenRectOf(dialog);
    screenWidth = s.width();
    dialog->move(s.left() + (s.width() - dialog->width()) / 2, s.top() + (s.height() - dialog->height()) / 2);
}

// Moves the dialog only if the screen width has changed, so one that the user has dragged
// elsewhere stays there.
void RecentreTemplateDialog(QWidget* dialog, int& screenWidth)
{
    if (qel::ScreenRectOf(dialog).width() != screenWidth)
        CentreTemplateDialog(dialog, screenWidth);
}

} // namespace qel

QEL_STATE_RESET(ResetTemplatesForm, QELTemplates, SuppressTemplateDeleteConfirm)
