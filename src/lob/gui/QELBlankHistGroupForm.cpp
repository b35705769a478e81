#include "lob/gui/QELBlankHistGroupForm.h"

#include "grid/QELDataGrids.h"
#include "lob/BlankHistState.h"
#include "lob/gui/QELLoBInputForm.h"
#include "numeric/LabelMarkup.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/QELDataTypePreviewForm.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

TQELBlankHistGroup* QELBlankHistGroup = nullptr;

namespace {

QRect ScreenOf(const QWidget* w)
{
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

int FrameSize(const QWidget* w)
{
    return std::max(w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth), 1);
}

} // namespace

TQELBlankHistGroup::TQELBlankHistGroup(qel::lob::BlankHistWindowHost& Host)
    : QDialog(Host.HostWidget())
    , FHost(Host)
{
    QELBlankHistGroup = this;
    setObjectName(QStringLiteral("QELBlankHistGroup"));
    setWindowTitle(QStringLiteral(" X-Axis Label"));
    setFixedSize(548, 126);

    XLabelGroupBox = new QGroupBox(QStringLiteral(" &X-Axis Label (max: 40 characters) "), this);
    XLabelGroupBox->setGeometry(8, 12, 372, 100);
    XLabelEdit = new QLineEdit(XLabelGroupBox);
    XLabelEdit->setGeometry(12, 26, 348, 26);
    XLabelEdit->setMaxLength(40);
    QPalette p = XLabelEdit->palette();
    p.setColor(QPalette::Text, Qt::black);
    XLabelEdit->setPalette(p);
    SymbolsButton = new QPushButton(QStringLiteral("Sy&mbols"), XLabelGroupBox);
    SymbolsButton->setGeometry(90, 62, 90, 28);
    PreviewButton = new QPushButton(QStringLiteral("Previe&w"), XLabelGroupBox);
    PreviewButton->setGeometry(192, 62, 90, 28);

    auto* lower = new QWidget(this);
    lower->setObjectName(QStringLiteral("LowerPanel"));
    lower->setGeometry(width() - 160, 0, 160, height());
    ApplyButton = new QPushButton(QStringLiteral("&Apply"), lower);
    OKButton = new QPushButton(QStringLiteral("&OK"), lower);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), lower);
    HelpButton = new QPushButton(QStringLiteral("&Help"), lower);
    const QPoint at[] = { { 4, 24 }, { 82, 24 }, { 4, 70 }, { 82, 70 } };
    QPushButton* buttons[] = { ApplyButton, OKButton, CancelButton, HelpButton };
    for (int i = 0; i < 4; ++i) {
        buttons[i]->setGeometry(at[i].x(), at[i].y(), 72, 30);
        buttons[i]->setAutoDefault(false);
    }
    OKButton->setDefault(true);

    Symbols = new TQELSymbols(this);
    Symbols->resize(620 + 2 * FrameSize(this), 310 + 2 * FrameSize(this));
    Preview = new TQELDataTypePreview(this);
    auto* popups = new qel::DialogPopups(this, [this] { FormCentre(); });
    popups->Add(SymbolsButton, Symbols, &Symbols->Tag, QStringLiteral("Sy&mbols"), true);
    popups->Add(PreviewButton, Preview, &Preview->Tag, QStringLiteral("Previe&w"), false);
    popups->DismissOnReleaseOutside(
        { SymbolsButton, PreviewButton, ApplyButton, OKButton, CancelButton, HelpButton },
        [this] { ClosePopups(); });
    popups->SettleByClickOn(
        { SymbolsButton, PreviewButton, ApplyButton, OKButton, CancelButton, HelpButton });

    const std::pair<QWidget*, int> contexts[]
        = { { XLabelEdit, 4782 }, { SymbolsButton, 1834 }, { PreviewButton, 1836 }, { ApplyButton, 2226 },
              { OKButton, 3000 }, { CancelButton, 3002 }, { HelpButton, 3004 } };
    for (const auto& [w, n] : contexts)
        qel::SetHelpContext(w, n);
    qel::InstallContextHelp(this, 4780);

    connect(XLabelEdit, &QLineEdit::textChanged, this, [this] { XLabelEditChange(); });
    connect(XLabelEdit, &QLineEdit::editingFinished, this, [this] { XLabelEditExit(); });
    connect(SymbolsButton, &QPushButton::clicked, this, [this] { SymbolsButtonClick(); });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PreviewButtonClick(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
    connect(OKButton, &QPushButton::clicked, this, [this] {
        ClosePopups();
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        ClosePopups();
        reject();
    });
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        ClosePopups();
        qel::ShowHelpTopic(4780, this);
    });
    FormCentre();
}

TQELBlankHistGroup::~TQELBlankHistGroup()
{
    if (QELBlankHistGroup == this)
        QELBlankHistGroup = nullptr;
}

void TQELBlankHistGroup::FormCentre()
{
    const QRect s = ScreenOf(this);
    move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
}

bool TQELBlankHistGroup::GraphChanged()
{
    return ValidateLabelMarkup(qel::lob::BlankHistWindow().BlankHistXLabel)
        != ValidateLabelMarkup(XLabelEdit->text());
}

void TQELBlankHistGroup::UpdateSettings()
{
    qel::lob::BlankHistWindow().BlankHistXLabel = XLabelEdit->text();
}

void TQELBlankHistGroup::XLabelEditChange()
{
    if (Tag != 0 && !ApplyButton->hasFocus())
        ApplyButton->setEnabled(GraphChanged());
}

void TQELBlankHistGroup::XLabelEditExit()
{
    const QString valid = ValidateLabelMarkup(XLabelEdit->text());
    const QString text = MarkupHasText(valid) ? valid : DataType;
    if (text != XLabelEdit->text())
        XLabelEdit->setText(text);
}

void TQELBlankHistGroup::ClosePopups()
{
    if (Symbols->Tag == 1) {
        Symbols->Dismiss();
        SymbolsButton->setText(QStringLiteral("Sy&mbols"));
        FormCentre();
    } else if (Preview->Tag == 1) {
        Preview->hide();
        Preview->Tag = 0;
        PreviewButton->setText(QStringLiteral("Previe&w"));
    }
}

void TQELBlankHistGroup::SymbolsButtonClick()
{
    if (Symbols->Tag == 1) {
        ClosePopups();
        return;
    }
    if (Preview->Tag == 1)
        ClosePopups();
    FormCentre();
    const QRect s = ScreenOf(this);
    const int frame = FrameSize(this);
    const QPoint edit = XLabelEdit->mapToGlobal(QPoint(0, 0));
    Symbols->move(s.x() + (s.width() - Symbols->width()) / 2, edit.y() - Symbols->height() - 2 * frame);
    Symbols->Tag = 1;
    Symbols->show();
    SymbolsButton->setText(QStringLiteral("&Close"));
}

void TQELBlankHistGroup::PreviewButtonClick()
{
    if (Preview->Tag == 1) {
        ClosePopups();
        FormCentre();
        return;
    }
    if (Symbols->Tag == 1) {
        ClosePopups();
        QApplication::processEvents();
    }
    const QImage picture = LabelPreviewPicture(XLabelEdit->text().trimmed());
    FormCentre();
    const int frame = FrameSize(this);
    Preview->DTImage->setPixmap(QPixmap::fromImage(picture));
    Preview->DTImage->setFixedSize(picture.size());
    Preview->resize(picture.width() + 2 * frame, picture.height() + 2 * frame);
    const QPoint edit = XLabelEdit->mapToGlobal(QPoint(0, 0));
    Preview->move(edit.x(), edit.y() - picture.height() - 2 * frame - XLabelEdit->height() / 5);
    Preview->Tag = 1;
    Preview->show();
    PreviewButton->setText(QStringLiteral("&Close"));
}

void TQELBlankHistGroup::ApplyButtonClick()
{
    ClosePopups();
    if (ApplyButton->hasFocus())
        OKButton->setFocus();
    Tag = 0;
    if (XLabelEdit->hasFocus())
        XLabelEditExit();
    Tag = 1;
    if (GraphChanged()) {
        setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Back {
            TQELBlankHistGroup* d;
            ~Back()
            {
                d->setEnabled(true);
                QApplication::restoreOverrideCursor();
            }
        } back { this };
        UpdateSettings();
        FHost.DisplayHist();
        QApplication::processEvents();
    }
    ApplyButton->setEnabled(false);
}

void TQELBlankHistGroup::done(int r)
{
    if (r == QDialog::Accepted && XLabelEdit->hasFocus()) {
        Tag = 0;
        XLabelEditExit();
        Tag = 1;
    }
    QApplication::processEvents();
    hide();
    Symbols->hide();
    Preview->hide();
    QDialog::done(r);
}

namespace qel::lob {

std::unique_ptr<BlankHistDialog> CreateTQELBlankHistGroup(BlankHistWindowHost& Host)
{
    auto d = std::make_unique<TQELBlankHistGroup>(Host);
    if (QELLoBInput && QELLoBInput->DataGrid())
        d->DataType = QELLoBInput->DataGrid()->DataType;
    d->Tag = 0;
    d->XLabelEdit->setText(BlankHistWindow().BlankHistXLabel);
    d->Tag = 1;
    d->ApplyButton->setEnabled(false);
    d->FormCentre();
    return d;
}

} // namespace qel::lob
