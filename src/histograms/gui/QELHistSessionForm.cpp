#include "histograms/gui/QELHistSessionForm.h"

#include "histograms/HistogramUnit.h"
#include "histograms/gui/HistBusy.h"
#include "histograms/gui/HistDialogParts.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "platform/ProgramFolder.h"
#include "platform/ProgramState.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/StoredTextCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

TQELHistSession* QELHistSession = nullptr;
int HistSessionFocus = 0;

namespace {

[[maybe_unused]] const bool HistSessionResetRegistered = (qel::RegisterStateReset([] {
    QELHistSession = nullptr;
    HistSessionFocus = 0;
}),
    true);

int Type()
{
    return std::clamp(qel::HistPlotType(qel::HistDesignCodeRef()), 1, 16);
}

using Flags = qel::HistTypeOptionArrays::PerType<bool> qel::HistTypeOptionArrays::*;
const Flags ElementFlags[7] = { &qel::HistTypeOptionArrays::HistLabelID,
    &qel::HistTypeOptionArrays::HistLabelN, &qel::HistTypeOptionArrays::HistLabelMin,
    &qel::HistTypeOptionArrays::HistLabelMax, &qel::HistTypeOptionArrays::HistLabelMean,
    &qel::HistTypeOptionArrays::HistLabelSD, &qel::HistTypeOptionArrays::HistLabelCV };

// The shading item of a stored shading and back: type 1 lists 0..3, type 5 lists 1 and 2.
int ShadingItem(int Shading, int t)
{
    return t == 1 ? Shading : Shading - 1;
}
int ShadingOf(int Item, int t)
{
    return t == 1 ? Item : Item + 1;
}

} // namespace

TQELHistSession::TQELHistSession(TQELHistPlot* Owner)
    : QDialog(Owner)
    , FWindow(Owner)
{
    setWindowTitle(QStringLiteral(" Session Options"));
    QVBoxLayout* outer = nullptr;
    QWidget* content = nullptr;
    SessionScrollBox = qel::MakeHistScrollBox(this, outer, content);
    auto* column = new QVBoxLayout(content);

    SessionTypeLabel = new QLabel(content);
    SessionTypeLabel->setWordWrap(true);
    SessionTypeLabel->setStyleSheet(
        QStringLiteral("color: blue; font-weight: bold; text-decoration: underline"));
    column->addWidget(SessionTypeLabel);
    DataGroupBox = new QGroupBox(QStringLiteral(" Data St&yle "), content);
    auto* dg = new QGridLayout(DataGroupBox);
    TouchRadioButton = new QRadioButton(QStringLiteral("Touching Columns"), DataGroupBox);
    SepRadioButton = new QRadioButton(QStringLiteral("Separate Columns"), DataGroupBox);
    ShadingComboBox = new QComboBox(DataGroupBox);
    const int shadings = Type() == 1 ? 4 : 2;
    for (int i = 1; i <= shadings; ++i)
        ShadingComboBox->addItem(QString::number(i));
    dg->addWidget(TouchRadioButton, 0, 0, 1, 2);
    dg->addWidget(SepRadioButton, 1, 0, 1, 2);
    dg->addWidget(new QLabel(QStringLiteral("Shading:"), DataGroupBox), 2, 0);
    dg->addWidget(ShadingComboBox, 2, 1);
    column->addWidget(DataGroupBox);

    TitleGroupBox = new QGroupBox(QStringLiteral(" Graph &Title "), content);
    auto* tg = new QVBoxLayout(TitleGroupBox);
    TitleEditComboBox = new QComboBox(TitleGroupBox);
    TitleEditComboBox->setEditable(true);
    TitleEditComboBox->setInsertPolicy(QComboBox::NoInsert);
    TitleEditComboBox->lineEdit()->setMaxLength(60);
    TitleCheckBox = new QCheckBox(QStringLiteral("Show Graph Title"), TitleGroupBox);
    tg->addWidget(TitleEditComboBox);
    tg->addWidget(TitleCheckBox);
    column->addWidget(TitleGroupBox);

    LabelGroupBox = new QGroupBox(QStringLiteral(" Graph Labels "), content);
    auto* lg = new QGridLayout(LabelGroupBox);
    const char* styles[4] = { "&1, 2, 3, . . .", "A, &B, C, . . .", "a, b, &c, . . .", "Data detai&ls" };
    for (int i = 1; i <= 4; ++i) {
        StyleRadios[std::size_t(i)] = new QRadioButton(QString::fromLatin1(styles[i - 1]), LabelGroupBox);
        lg->addWidget(StyleRadios[std::size_t(i)], i - 1, 0);
    }
    const char* elements[7] = { "Set &ID", "&N", "&Minimum", "Ma&ximum", "M&ean", "S&D", "C&V" };
    for (int i = 0; i < 7; ++i) {
        ElementBoxes[std::size_t(i)] = new QCheckBox(QString::fromLatin1(elements[i]), LabelGroupBox);
        lg->addWidget(ElementBoxes[std::size_t(i)], 4 + i / 2, i % 2);
    }
    LabelCheckBox = new QCheckBox(QStringLiteral("Show &Graph Labels"), LabelGroupBox);
    lg->addWidget(LabelCheckBox, 8, 0, 1, 2);
    column->addWidget(LabelGroupBox);

    RestoreGroupBox = new QGroupBox(QStringLiteral(" Restore "), content);
    auto* rg = new QGridLayout(RestoreGroupBox);
    UserRestoreButton = new QRadioButton(QStringLiteral("&User default"), RestoreGroupBox);
    ProgramRestoreButton = new QRadioButton(QStringLiteral("&Program default"), RestoreGroupBox);
    UserRestoreButton->setChecked(true);
    RestoreButton = new QPushButton(QStringLiteral("&Restore"), RestoreGroupBox);
    RestoreButton->setAutoDefault(false);
    rg->addWidget(UserRestoreButton, 0, 0);
    rg->addWidget(ProgramRestoreButton, 1, 0);
    rg->addWidget(RestoreButton, 0, 1, 2, 1);
    column->addWidget(RestoreGroupBox);
    column->addStretch();
    for (QGroupBox* g : { DataGroupBox, TitleGroupBox, LabelGroupBox, RestoreGroupBox })
        g->setStyleSheet(QStringLiteral("QGroupBox { color: blue; font-weight: bold; }"));

    SaveCheckBox = new QCheckBox(QStringLiteral("&Save settings as the new defaults"), this);
    SaveCheckBox->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    outer->addWidget(SaveCheckBox);
    const qel::HistButtonRow row = qel::MakeHistButtonPanel(this, 2240, 20, 20);
    ApplyButton = row.Apply;
    OKButton = row.OK;
    CancelButton = row.Cancel;
    HelpButton = row.Help;
    qel::InstallContextHelp(this, 2240);
    const int helps[] = { 2250, 2252, 2254, 2256, 2258 };
    QWidget* helped[]
        = { TouchRadioButton, SepRadioButton, ShadingComboBox, TitleEditComboBox, TitleCheckBox };
    for (int i = 0; i < 5; ++i)
        qel::SetHelpContext(helped[i], helps[i]);
    for (int i = 1; i <= 4; ++i)
        qel::SetHelpContext(StyleRadios[std::size_t(i)], 2258 + 2 * i);
    for (int i = 0; i < 7; ++i)
        qel::SetHelpContext(ElementBoxes[std::size_t(i)], 2268 + 2 * i);
    qel::SetHelpContext(LabelCheckBox, 2284);
    qel::SetHelpContext(UserRestoreButton, 2294);
    qel::SetHelpContext(ProgramRestoreButton, 2296);
    qel::SetHelpContext(RestoreButton, 2298);
    qel::SetHelpContext(ApplyButton, 2300);
    qel::SetHelpContext(SaveCheckBox, 2302);

    const auto rule = [this] { ApplyRule(); };
    for (QRadioButton* r : { TouchRadioButton, SepRadioButton })
        connect(r, &QRadioButton::clicked, this, rule);
    connect(ShadingComboBox, &QComboBox::currentIndexChanged, this, rule);
    connect(TitleEditComboBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            TitleIndex = i;
        ApplyRule();
    });
    connect(TitleEditComboBox->lineEdit(), &QLineEdit::textEdited, this, rule);
    connect(TitleEditComboBox->lineEdit(), &QLineEdit::editingFinished, this,
        [this] { TitleEditComboBoxExit(); });
    connect(TitleCheckBox, &QCheckBox::clicked, this, rule);
    for (int i = 1; i <= 4; ++i)
        connect(StyleRadios[std::size_t(i)], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                StyleRadioClick();
        });
    for (QCheckBox* b : ElementBoxes)
        connect(b, &QCheckBox::clicked, this, [this] {
            UpdatePlotLabel();
            ApplyRule();
        });
    connect(LabelCheckBox, &QCheckBox::clicked, this, rule);
    connect(RestoreButton, &QPushButton::clicked, this, [this] { RestoreButtonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
}

void TQELHistSession::Load(const QStringList& Titles, const qel::HistTypeOptionArrays& O)
{
    const int t = Type();
    const std::size_t k = std::size_t(t);
    (O.HistColumnStyle[k] == 1 ? TouchRadioButton : SepRadioButton)->setChecked(true);
    ShadingComboBox->setCurrentIndex(
        std::clamp(ShadingItem(O.HistShading[k], t), 0, ShadingComboBox->count() - 1));
    TitleEditComboBox->clear();
    for (int i = 0; i < 6; ++i)
        TitleEditComboBox->addItem(Titles.value(6 * (t - 1) + i));
    TitleIndex = std::clamp(O.HistTitleIndex[k], 0, 5);
    TitleEditComboBox->setCurrentIndex(TitleIndex);
    TitleEditComboBox->lineEdit()->setMaxLength(60);
    TitleCheckBox->setChecked(O.HistShowTitle[k]);
    const int style = O.HistIDStyle[k] >= 1 && O.HistIDStyle[k] <= 3 ? O.HistIDStyle[k] : 4;
    StyleRadios[std::size_t(qel::HistDesignCodeRef() == 100 ? 4 : style)]->setChecked(true);
    for (int i = 0; i < 7; ++i)
        ElementBoxes[std::size_t(i)]->setChecked((O.*ElementFlags[i])[k]);
    StyleRadioClick();
    if (LabelCheckBox->isEnabled())
        LabelCheckBox->setChecked(O.HistShowLabels[k]);
}

void TQELHistSession::Fill()
{
    Tag = 0;
    if (FWindow)
        SessionTypeLabel->setText(qel::HistTypeCaption(Type()) + QStringLiteral(":"));
    Load(qel::HistTitlesRef(), qel::HistOptionsRef());
    const bool single = qel::HistDesignCodeRef() == 100;
    for (int i = 1; i <= 4; ++i)
        StyleRadios[std::size_t(i)]->setEnabled(!single);
    ApplyButton->setEnabled(false);
}

void TQELHistSession::FocusCode(int Code)
{
    QWidget* target = TouchRadioButton->isChecked() ? TouchRadioButton : SepRadioButton;
    QWidget* group = nullptr;
    switch (Code) {
    case 1:
        target = TitleEditComboBox;
        group = TitleGroupBox;
        break;
    case 2:
        target = TitleCheckBox;
        group = TitleGroupBox;
        break;
    case 3:
        target = Type() == 1 ? static_cast<QWidget*>(ElementBoxes[0]) : [this]() -> QWidget* {
            for (int i = 1; i <= 4; ++i)
                if (StyleRadios[std::size_t(i)]->isChecked())
                    return StyleRadios[std::size_t(i)];
            return StyleRadios[4];
        }();
        group = LabelGroupBox;
        break;
    case 4:
        target = LabelCheckBox;
        group = LabelGroupBox;
        break;
    case 6:
        target = UserRestoreButton;
        group = RestoreGroupBox;
        break;
    default:
        break;
    }
    target->setFocus();
    if (group)
        SessionScrollBox->verticalScrollBar()->setValue(group->y() - 10);
}

void TQELHistSession::StyleRadioClick()
{
    const bool details = StyleRadios[4]->isChecked();
    for (QCheckBox* b : ElementBoxes)
        b->setEnabled(details);
    UpdatePlotLabel();
    ApplyRule();
}

void TQELHistSession::UpdatePlotLabel()
{
    bool on = !StyleRadios[4]->isChecked();
    for (QCheckBox* b : ElementBoxes)
        on = on || b->isChecked();
    if (!on)
        LabelCheckBox->setChecked(false);
    LabelCheckBox->setEnabled(on);
}

void TQELHistSession::ApplyRule()
{
    if (Tag != 0)
        ApplyButton->setEnabled(GraphChanged());
}

void TQELHistSession::TitleEditComboBoxExit()
{
    const int t = Type();
    const QString text = TitleEditComboBox->currentText().trimmed();
    const QString message = qel::StoredTextMessage(text, QStringLiteral("The graph title"));
    if (!message.isEmpty())
        qel::ShowMessage(qel::MessageIcon::Information, message, QMessageBox::Ok, this);
    else
        TitleEditComboBox->setItemText(TitleIndex, text);
    for (int i = 0; i < 6; ++i) {
        QString e = TitleEditComboBox->itemText(i).trimmed();
        if (e.isEmpty()) {
            if (i == 0) {
                QStringList defaults;
                qel::HistTypeOptionArrays scratch;
                SetHistErrorDesignDefaults(t, defaults, scratch);
                e = defaults.value(6 * (t - 1));
            } else {
                e = QStringLiteral("Title #%1").arg(i + 1);
            }
        }
        TitleEditComboBox->setItemText(i, e);
    }
    const int saved = Tag;
    Tag = 0;
    TitleEditComboBox->setCurrentIndex(TitleIndex);
    TitleEditComboBox->setEditText(TitleEditComboBox->itemText(TitleIndex));
    Tag = saved;
    ApplyButton->setEnabled(GraphChanged());
}

bool TQELHistSession::GraphChanged() const
{
    const int t = Type();
    const std::size_t k = std::size_t(t);
    const qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
    if ((O.HistColumnStyle[k] == 1) != TouchRadioButton->isChecked())
        return true;
    if (ShadingOf(ShadingComboBox->currentIndex(), t) != O.HistShading[k])
        return true;
    if (TitleCheckBox->isChecked() != O.HistShowTitle[k])
        return true;
    if (O.HistShowTitle[k]
        && TitleEditComboBox->currentText().trimmed()
            != qel::HistTitlesRef().value(6 * (t - 1) + O.HistTitleIndex[k]))
        return true;
    if (LabelCheckBox->isChecked() != O.HistShowLabels[k])
        return true;
    if (!O.HistShowLabels[k])
        return false;
    for (int i = 1; i <= 3; ++i)
        if (StyleRadios[std::size_t(i)]->isChecked())
            return i != O.HistIDStyle[k];
    if (O.HistIDStyle[k] != 4)
        return true;
    for (int i = 0; i < 7; ++i)
        if (ElementBoxes[std::size_t(i)]->isChecked() != (O.*ElementFlags[i])[k])
            return true;
    return false;
}

void TQELHistSession::UpdateSettings()
{
    const int t = Type();
    const std::size_t k = std::size_t(t);
    qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
    QStringList& titles = qel::HistTitlesRef();
    O.HistColumnStyle[k] = TouchRadioButton->isChecked() ? 1 : 2;
    O.HistShading[k] = ShadingOf(ShadingComboBox->currentIndex(), t);
    if (TitleEditComboBox->currentIndex() < 0)
        TitleEditComboBox->setCurrentIndex(TitleIndex);
    O.HistTitleIndex[k] = TitleEditComboBox->currentIndex();
    while (titles.size() < 6 * t)
        titles.append(QString());
    for (int i = 0; i < 6; ++i)
        titles[6 * (t - 1) + i] = TitleEditComboBox->itemText(i);
    O.HistShowTitle[k] = TitleCheckBox->isChecked();
    int style = 4;
    for (int i = 1; i <= 3; ++i)
        if (StyleRadios[std::size_t(i)]->isChecked())
            style = i;
    if (t == 5 && (O.HistIDStyle[k] == 4) != (style == 4)) {
        if (FWindow)
            FWindow->ResetLabelPos();
        qel::HistUnit().NumPointers = 0;
    }
    O.HistIDStyle[k] = style;
    for (int i = 0; i < 7; ++i)
        (O.*ElementFlags[i])[k] = ElementBoxes[std::size_t(i)]->isChecked();
    O.HistShowLabels[k] = LabelCheckBox->isEnabled() && LabelCheckBox->isChecked();
    if (!O.HistShowLabels[k])
        qel::HistUnit().NumPointers = 0;
}

void TQELHistSession::UpdateHist()
{
    const qel::HistBusyScope busy(this);
    UpdateSettings();
    if (FWindow)
        FWindow->DisplayHist();
}

void TQELHistSession::ApplyButtonClick()
{
    if (GraphChanged())
        UpdateHist();
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(false);
}

void TQELHistSession::RestoreButtonClick()
{
    const int t = Type();
    const std::size_t k = std::size_t(t);
    QStringList titles;
    for (int i = 0; i < 96; ++i)
        titles.append(QString());
    qel::HistTypeOptionArrays scratch = qel::HistOptionsRef();
    if (ProgramRestoreButton->isChecked()) {
        SetHistErrorDesignDefaults(t, titles, scratch);
    } else {
        int status = 0;
        if (!ReadHistErrorDesignDefaults(ProgramFolder, t, titles, scratch, status)) {
            const QString texts[3] = { QStringLiteral("Could not find a stored User default scheme."),
                QStringLiteral("The stored User default scheme is corrupted.  A new User default scheme will "
                               "have to be devised and saved."),
                QStringLiteral("At least one value in the stored User default scheme is invalid.  A new User "
                               "default scheme will have to be devised and saved.") };
            const int i = status == 1 ? 0 : status == 2 ? 1 : 2;
            qel::ShowMessage(i == 0 ? qel::MessageIcon::Information : qel::MessageIcon::Error, texts[i],
                QMessageBox::Ok, this);
            return;
        }
    }
    const qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
    bool differs = O.HistColumnStyle[k] != scratch.HistColumnStyle[k]
        || O.HistShading[k] != scratch.HistShading[k] || O.HistShowTitle[k] != scratch.HistShowTitle[k]
        || O.HistShowLabels[k] != scratch.HistShowLabels[k];
    if (O.HistShowTitle[k])
        differs = differs || O.HistTitleIndex[k] != scratch.HistTitleIndex[k]
            || qel::HistTitlesRef().value(6 * (t - 1) + O.HistTitleIndex[k])
                != titles.value(6 * (t - 1) + scratch.HistTitleIndex[k]);
    if (O.HistShowLabels[k]) {
        differs = differs || O.HistIDStyle[k] != scratch.HistIDStyle[k];
        if (O.HistIDStyle[k] == 4)
            for (const Flags f : ElementFlags)
                differs = differs || (O.*f)[k] != (scratch.*f)[k];
    }
    Tag = 0;
    Load(titles, scratch);
    if (differs)
        UpdateHist();
    Tag = qel::HistDesignCodeRef();
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    ApplyButton->setEnabled(false);
}

void TQELHistSession::done(int r)
{
    if (r == QDialog::Accepted)
        TitleEditComboBoxExit();
    QDialog::done(r);
}

// --- the window's opener ---

void TQELHistPlot::SessionButtonClick()
{
    ResetPointerStatus();
    HistSessionFocus = 0;
    HistSessionDialog();
}

void TQELHistPlot::HistSessionDialog()
{
    SessionButton->setFocus();
    setEnabled(false);
    const int t = std::clamp(qel::HistPlotType(qel::HistDesignCodeRef()), 1, 16);
    const std::size_t k = std::size_t(t);
    qel::THistPlotUnit& U = qel::HistUnit();
    const QStringList titles = qel::HistTitlesRef();
    const qel::HistTypeOptionArrays options = qel::HistOptionsRef();
    const qel::HistLabelState labels = U.L;
    const int pointers = U.NumPointers;
    const auto pointerRecords = U.Pointers;
    struct Ending {
        TQELHistPlot* w;
        TQELHistSession*& d;
        ~Ending()
        {
            delete d;
            QELHistSession = nullptr;
            w->setEnabled(true);
        }
    };
    TQELHistSession* d = nullptr;
    const Ending ending { this, d };
    d = new TQELHistSession(this);
    QELHistSession = d;
    d->Fill();
    d->FocusCode(HistSessionFocus);
    d->Tag = qel::HistDesignCodeRef();
    PlaceScrollingDialog(d, d->SessionScrollBox, 400);
    setEnabled(true);
    const int r = d->exec();
    setEnabled(false);
    FormCentre();
    update();
    if (r == QDialog::Accepted) {
        if (d->GraphChanged()) {
            const qel::HistBusyScope busy(this);
            d->UpdateSettings();
            DisplayHist();
        } else {
            d->UpdateSettings();
            UpdateHistPopup();
        }
        if (d->SaveCheckBox->isChecked()
            && !WriteHistErrorDesignDefaults(ProgramFolder, t, qel::HistTitlesRef(), qel::HistOptionsRef())) {
            setEnabled(true);
            qel::ShowMessage(qel::MessageIcon::Error,
                QStringLiteral("Error writing user preferences to disk.  Disk full?"), QMessageBox::Ok, this,
                true);
            setEnabled(false);
        }
        return;
    }
    const qel::HistTypeOptionArrays& O = qel::HistOptionsRef();
    bool changed = O.HistColumnStyle[k] != options.HistColumnStyle[k]
        || O.HistShading[k] != options.HistShading[k] || O.HistShowTitle[k] != options.HistShowTitle[k]
        || O.HistShowLabels[k] != options.HistShowLabels[k];
    if (O.HistShowTitle[k])
        changed = changed || O.HistTitleIndex[k] != options.HistTitleIndex[k]
            || qel::HistTitlesRef().value(6 * (t - 1) + O.HistTitleIndex[k])
                != titles.value(6 * (t - 1) + options.HistTitleIndex[k]);
    if (O.HistShowLabels[k]) {
        changed = changed || O.HistIDStyle[k] != options.HistIDStyle[k] || U.L.NumLabels != labels.NumLabels
            || U.L.LabelPosX != labels.LabelPosX || U.L.LabelPosY != labels.LabelPosY;
        if (O.HistIDStyle[k] == 4)
            for (const Flags f : ElementFlags)
                changed = changed || (O.*f)[k] != (options.*f)[k];
    }
    changed = changed || U.NumPointers != pointers;
    qel::HistTitlesRef() = titles;
    qel::HistOptionsRef() = options;
    U.L = labels;
    U.NumPointers = pointers;
    U.Pointers = pointerRecords;
    if (changed) {
        const qel::HistBusyScope busy(this);
        DisplayHist();
    } else {
        UpdateHistPopup();
    }
}
