/*
 * Edits the X-axis label of the blank histogram in a small dialog with symbol and preview popups.
 * The factory at the end copies the stored label into the edit; the text then stays in the edit
 * until UpdateSettings writes it to the state shared through BlankHistWindow(). Apply does that
 * inside a guard and asks the host to redraw. Tag is the switch between loading and editing: while
 * it is 0, changes to the text leave the Apply button alone.
 */
#include "lob/gui/QELBlankHistGroupForm.h"

#include "graphdialogs/gui/LabelPopups.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "histograms/BlankHistOptions.h"
#include "histograms/gui/HistBusy.h"
#include "lob/BlankHistState.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"

#include <QApplication>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using qel::lob::BlankHistWindow;

TQELBlankHistGroup::TQELBlankHistGroup(qel::lob::BlankHistWindowHost& Host, const QString& DataType)
    : QDialog(Host.HostWidget())
    , FHost(Host)
    , FDataType(DataType)
{
    setObjectName(QStringLiteral("QELBlankHistGroup"));
    setWindowTitle(QStringLiteral(" X-Axis Label"));
    auto* outer = new QHBoxLayout(this);
    XLabelGroupBox = new QGroupBox(QStringLiteral(" &X-Axis Label (max: 40 characters) "), this);
    auto* g = new QVBoxLayout(XLabelGroupBox);
    XLabelEdit = new QLineEdit(XLabelGroupBox);
    XLabelEdit->setMaxLength(40);
    XLabelEdit->setMinimumWidth(330);
    auto* buttons = new QHBoxLayout;
    SymbolsButton = new QPushButton(QStringLiteral("Sy&mbols"), XLabelGroupBox);
    PreviewButton = new QPushButton(QStringLiteral("Previe&w"), XLabelGroupBox);
    // Qt makes push buttons in a dialog auto-default, so a focused one would take the Enter key;
    // switching that off keeps Enter with OK.
    for (QPushButton* b : { SymbolsButton, PreviewButton }) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    g->addWidget(XLabelEdit);
    g->addLayout(buttons);
    outer->addWidget(XLabelGroupBox, 1);
    auto* lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("LowerPanel"));
    lower->setFixedWidth(160);
    auto* grid = new QGridLayout(lower);
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), lower);
    OKButton = new QPushButton(QStringLiteral("&OK"), lower);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), lower);
    HelpButton = new QPushButton(QStringLiteral("&Help"), lower);
    grid->addWidget(ApplyButton, 0, 0);
    grid->addWidget(OKButton, 0, 1);
    grid->addWidget(CancelButton, 1, 0);
    grid->addWidget(HelpButton, 1, 1);
    for (QPushButton* b : { ApplyButton, OKButton, CancelButton, HelpButton })
        b->setAutoDefault(false);
    OKButton->setDefault(true);
    ApplyButton->setEnabled(false);
    outer->addWidget(lower);

    FLabelPopups = new qel::LabelPopups(
        this, XLabelGroupBox, XLabelEdit, SymbolsButton, PreviewButton, [this] { FormCentre(); });
    Symbols = FLabelPopups->Symbols;
    Preview = FLabelPopups->Preview;
    FLabelPopups->Wire({ SymbolsButton, PreviewButton, ApplyButton, OKButton, CancelButton, HelpButton },
        { SymbolsButton, PreviewButton, ApplyButton, OKButton, CancelButton, HelpButton });

    const std::pair<QWidget*, int> helps[]
        = { { XLabelEdit, 4782 }, { SymbolsButton, 1834 }, { PreviewButton, 1836 }, { ApplyButton, 2226 },
              { OKButton, 3000 }, { CancelButton, 3002 }, { HelpButton, 3004 } };
    for (const auto& [w, h] : helps)
        qel::SetHelpContext(w, h);
    qel::InstallContextHelp(this, 4780);

    // textChanged also fires when code calls setText, which is why XLabelEditChange has to test
    // Tag.
    connect(XLabelEdit, &QLineEdit::textChanged, this, [this] { XLabelEditChange(); });
    connect(XLabelEdit, &QLineEdit::editingFinished, this, [this] { XLabelEditExit(); });
    connect(SymbolsButton, &QPushButton::clicked, this, [this] { SymbolsButtonClick(); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    qel::ConnectClosingButtons(this, OKButton, CancelButton, HelpButton, 4780, [this] { ClosePopups(); });
    XLabelEdit->setFocus();
}

void TQELBlankHistGroup::FormCentre()
{
    const QRect s = qel::ScreenRectOf(this);
    const QSize f = frameGeometry().size();
    move(s.x() + (s.width() - f.width()) / 2, s.y() + (s.height() - f.height()) / 2);
}

// RedrawFailed is needed because ApplyButtonClick stores the label before it draws. After a failed
// draw the stored and edited texts are equal, and the comparison alone would report no change.
bool TQELBlankHistGroup::GraphChanged()
{
    return RedrawFailed || qel::BlankXLabelChanged(BlankHistWindow().BlankHistXLabel, XLabelEdit->text());
}

void TQELBlankHistGroup::UpdateSettings()
{
    BlankHistWindow().BlankHistXLabel = XLabelEdit->text();
}

// While Apply has the focus its enabled state is left to ApplyButtonClick, which sets it when the
// redraw is over.
void TQELBlankHistGroup::XLabelEditChange()
{
    if (Tag != 0 && !ApplyButton->hasFocus())
        ApplyButton->setEnabled(GraphChanged());
}

// Rewrites the edit only when the text differs. The setText comes back through XLabelEditChange,
// so callers that don't want Apply touched set Tag to 0 first.
void TQELBlankHistGroup::XLabelEditExit()
{
    const QString t = qel::BlankXLabelLeft(XLabelEdit->text(), FDataType);
    if (t != XLabelEdit->text())
        XLabelEdit->setText(t);
}

void TQELBlankHistGroup::ClosePopups()
{
    FLabelPopups->Close();
}

void TQELBlankHistGroup::SymbolsButtonClick()
{
    FLabelPopups->ToggleSymbols(true);
}

void TQELBlankHistGroup::PreviewButtonClick()
{
    FLabelPopups->TogglePreview(true);
}

void TQELBlankHistGroup::ApplyButtonClick()
{
    ClosePopups();
    // Apply may be disabled at the end of this method, so the focus goes to OK beforehand.
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    Tag = 0;
    // Pressing Apply by its Alt shortcut leaves the focus in the edit without editingFinished, so
    // the exit step is run by hand before the text is compared and stored.
    if (focusWidget() == XLabelEdit)
        XLabelEditExit();
    Tag = 1;
    if (GraphChanged()) {
        RedrawFailed = !qel::GuardRedraw(this, [this] {
            const qel::HistBusyScope busy(this);
            UpdateSettings();
            FHost.DisplayHist();
        });
    }
    // Apply stays enabled only after a failed redraw, so that the same label can be tried again.
    ApplyButton->setEnabled(RedrawFailed);
}

// Accepting with the focus still in the edit runs its exit step first, with Tag at 0. The label is
// not stored here; that remains the job of UpdateSettings.
void TQELBlankHistGroup::done(int r)
{
    if (r == QDialog::Accepted && focusWidget() == XLabelEdit) {
        Tag = 0;
        XLabelEditExit();
        Tag = 1;
    }
    QApplication::processEvents();
    FLabelPopups->Hide();
    QDialog::done(r);
}

namespace qel::lob {

std::unique_ptr<BlankHistDialog> CreateTQELBlankHistGroup(BlankHistWindowHost& Host)
{
    auto d = std::make_unique<TQELBlankHistGroup>(Host, QString());
    // The signals are already connected, so the text has to go in before Tag becomes 1; otherwise
    // loading would count as an edit.
    d->XLabelEdit->setText(BlankHistWindow().BlankHistXLabel);
    d->Tag = 1;
    d->ApplyButton->setEnabled(false);
    d->adjustSize();
    return d;
}

} // namespace qel::lob
