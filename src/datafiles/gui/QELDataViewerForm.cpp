/*
 * Shows text from a file, the clipboard or a caller in a read-only window. The openers at the end
 * disable the calling dialog, set the wait cursor, build a viewer on the stack, style it with
 * PrepareViewer, fill it with LoadText and finish in ShowLoaded, which enables the dialog before
 * showing the viewer or an error. Tag is set after loading and decides whether later clipboard
 * changes are followed. ClipboardChanged records trouble in CBText and CBChanged, and Activated
 * reports it when the window is next activated. The line height and colours that PrepareViewer
 * measures are file-wide variables used for scrolling and painting.
 */
#include "datafiles/gui/QELDataViewerForm.h"

#include "datafiles/TextImport.h"
#include "datafiles/gui/DataWindowHost.h"
#include "datafiles/gui/QELDataForm.h"
#include "grid/gui/QELDataGridView.h"
#include "platform/FailurePoints.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/DialogBehaviours.h"
#include "platform/gui/MessageService.h"
#include "settings/DisplaySchemes.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QPointer>

#include <algorithm>

int ViewerLineHeight = 0;
QColor ViewerColour = Qt::white;
// Opaque white, the same as ViewerColour, so a first paint finds no difference and leaves the
// palette alone.
QRgb ViewerColourRGB = 0xFFFFFFFF;
QPointer<TQELDataViewer> QELDataViewer;

TQELDataViewer::TQELDataViewer(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("QELDataViewer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DataRichEdit = new QPlainTextEdit(this);
    DataRichEdit->setObjectName(QStringLiteral("DataRichEdit"));
    DataRichEdit->setReadOnly(true);
    DataRichEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    DataRichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    DataRichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(DataRichEdit, 1);
    ViewPanel = new QFrame(this);
    ViewPanel->setObjectName(QStringLiteral("ViewPanel"));
    ViewPanel->setFrameShape(QFrame::StyledPanel);
    ViewPanel->setFixedHeight(44);
    CloseButton = new QPushButton(QStringLiteral("&Close"), ViewPanel);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    HelpButton = new QPushButton(QStringLiteral("&Help"), ViewPanel);
    HelpButton->setObjectName(QStringLiteral("HelpButton"));
    RefreshButton = new QPushButton(QStringLiteral("&Refresh"), ViewPanel);
    RefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    RefreshButton->setEnabled(false);
    layout->addWidget(ViewPanel);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpButton, &QPushButton::clicked, this, [this] { qel::ShowHelpTopic(1475, this); });
    qel::SetHelpContext(DataRichEdit, 1480);
    qel::SetHelpContext(HelpButton, 1482);
    qel::SetHelpContext(RefreshButton, 1484);
    qel::SetHelpContext(CloseButton, 3006);
    qel::InstallContextHelp(this, 1475);
    // The signal is connected whatever the viewer will show. Tag is still 3 at this point, so
    // ClipboardChanged ignores changes until an opener has set 1 or 2.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TQELDataViewer::ClipboardChanged);
    QELDataViewer = this;
    // Sizing ends in PlaceButtons, which uses the panel and the three buttons, so it has to wait
    // until they exist.
    CheckFormSize();
    auto* preview = new qel::WindowKeyPreview(this, [this](QKeyEvent* e) { return AltScrollKey(*e); });
    preview->Wheel = [this](QWidget*, QWheelEvent* w) { return WheelScroll(*w); };
}

TQELDataViewer::~TQELDataViewer()
{
    // A viewer built later may have taken over the pointer, and that entry must survive this one's
    // end.
    if (QELDataViewer == this)
        QELDataViewer = nullptr;
}

bool TQELDataViewer::LoadText(const QString& text)
{
    DataRichEdit->setReadOnly(false);
    QStringList lines;
    // Splitting and rejoining with a line feed gives one text block per line, which is what
    // LineCount counts. Three lines become three blocks.
    qel::LoadTextFromString(text, lines);
    DataRichEdit->setPlainText(lines.join(QLatin1Char('\n')));
    DataRichEdit->setReadOnly(true);
    DataRichEdit->viewport()->update();
    return !lines.isEmpty();
}

int TQELDataViewer::LineCount() const
{
    // An empty document still has one block, so it needs its own answer of 0.
    return DataRichEdit->document()->isEmpty() ? 0 : DataRichEdit->document()->blockCount();
}

void TQELDataViewer::CheckFormSize()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    const int w = s.width() * 570 / 640;
    // Work is done only when the width is off, so the call from paintEvent settles after one
    // resize. On a 1920 by 1080 screen the window becomes 1710 by 922, placed 105 from the left
    // and 79 from the top. A changed height alone is left as it is.
    if (width() != w) {
        resize(w, s.height() * 410 / 480);
        move(s.x() + (s.width() - w) / 2, s.y() + (s.height() - height()) / 2);
    }
    PlaceButtons();
}

void TQELDataViewer::PlaceButtons()
{
    const QSize b = RefreshButton->sizeHint().expandedTo(QSize(88, 28));
    for (QPushButton* p : { CloseButton, HelpButton, RefreshButton })
        p->resize(b);
    const int y = (ViewPanel->height() - b.height()) / 2;
    const int x = (ViewPanel->width() - b.width()) / 2;
    // The step from one button to the next is 6/5 of a button width: at 88 wide it is 105, which
    // leaves 17 pixels between neighbours. Refresh sits in the middle, Close to its left and Help
    // to its right.
    const int gap = 6 * b.width() / 5;
    RefreshButton->move(x, y);
    CloseButton->move(x - gap, y);
    HelpButton->move(x + gap, y);
}

void TQELDataViewer::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    PlaceButtons();
}

void TQELDataViewer::paintEvent(QPaintEvent* e)
{
    if (ViewerColour.isValid() && ViewerColour.rgba() != ViewerColourRGB) {
        // The new value is noted before the palette is set, so the repaint that follows finds both
        // equal and does not set it again.
        ViewerColourRGB = ViewerColour.rgba();
        QPalette p = DataRichEdit->palette();
        p.setColor(QPalette::Base, ViewerColour);
        DataRichEdit->setPalette(p);
    }
    QDialog::paintEvent(e);
    CheckFormSize();
}

void TQELDataViewer::ClipboardChanged()
{
    if (Tag >= 3)
        return;
    // Another program's change of the clipboard arrives with no event around it: a failed reload
    // is reported here (once while it keeps failing), and the viewer waits for the next change.
    qel::GuardRepeatedUpdate(
        this, windowTitle(), QStringLiteral("clipboard viewer"),
        [this] {
            QString text;
            const bool hasText = qel::ClipboardText(text);
            // Losing the text counts only if some was on show. A viewer that is already empty
            // raises no notice.
            if (LineCount() > 0 && !hasText)
                CBText = false;
            CBChanged = false;
            if (hasText) {
                CBText = true;
                qel::FailurePoint("clipboard view");
                // Text that yields no line leaves the display out of step with the clipboard, and
                // CBChanged keeps that for Activated to report.
                if (!LoadText(text))
                    CBChanged = true;
            } else {
                DataRichEdit->clear();
            }
        },
        [this] { DataRichEdit->setReadOnly(true); });
}

bool TQELDataViewer::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && Tag < 3)
        Activated();
    return QDialog::event(e);
}

void TQELDataViewer::Activated()
{
    CloseButton->setFocus();
    if (!CBText) {
        // The flag is reset before the box opens, because closing the box activates this window
        // again and would otherwise bring up the same message.
        CBText = true;
        qel::ShowMessage(qel::MessageIcon::Information,
            Tag == 1 ? qel::ClipboardLostPasteText : qel::ClipboardLostText, QMessageBox::Ok, this,
            qel::CurrentDataWindowHost().BeepOnInformation());
    }
    if (CBChanged) {
        CBChanged = false;
        qel::ShowMessage(qel::MessageIcon::Error, qel::ClipboardDisplayText, QMessageBox::Ok, this,
            qel::CurrentDataWindowHost().BeepOnError());
    }
}

int TQELDataViewer::VisibleLines() const
{
    // The line height is 0 until PrepareViewer has measured the font, so the divisor is held at 1
    // or more.
    return DataRichEdit->viewport()->height() / std::max(ViewerLineHeight, 1);
}

int TQELDataViewer::FirstVisibleLine() const
{
    // The vertical bar of a QPlainTextEdit counts lines, not pixels, so its value can be set
    // against LineCount.
    return DataRichEdit->verticalScrollBar()->value();
}

void TQELDataViewer::ScrollLines(int n)
{
    QScrollBar* bar = DataRichEdit->verticalScrollBar();
    bar->setValue(bar->value() + n);
}

void TQELDataViewer::ScrollPages(int n)
{
    QScrollBar* bar = DataRichEdit->verticalScrollBar();
    bar->setValue(bar->value() + n * bar->pageStep());
}

bool TQELDataViewer::AltScrollKey(QKeyEvent& e)
{
    if (!(e.modifiers() & Qt::AltModifier))
        return false;
    const int V = VisibleLines();
    const int rest = LineCount() + 2 - FirstVisibleLine() - V;
    QScrollBar* h = DataRichEdit->horizontalScrollBar();
    switch (e.key()) {
    case Qt::Key_PageUp:
        ScrollPages(-1);
        break;
    case Qt::Key_PageDown:
        // A full page is taken only while more than a page remains. With rest at 12 the text moves
        // 13 lines instead, and the scroll bar stops at its maximum.
        if (rest > V)
            ScrollPages(1);
        else if (rest > 0)
            ScrollLines(rest + 1);
        break;
    case Qt::Key_Home:
        DataRichEdit->verticalScrollBar()->setValue(0);
        break;
    case Qt::Key_End:
        DataRichEdit->verticalScrollBar()->setValue(DataRichEdit->verticalScrollBar()->maximum());
        ScrollPages(-1);
        ScrollLines(1);
        break;
    case Qt::Key_Up:
        ScrollLines(-1);
        break;
    case Qt::Key_Down:
        if (rest > 0)
            ScrollLines(1);
        break;
    case Qt::Key_Left:
        h->setValue(h->value() - h->pageStep());
        break;
    case Qt::Key_Right:
        h->setValue(h->value() + h->pageStep());
        break;
    default:
        // Other Alt combinations, such as the button mnemonics, are passed on unaccepted.
        return false;
    }
    e.accept();
    return true;
}

bool TQELDataViewer::WheelScroll(QWheelEvent& w)
{
    if (w.angleDelta().y() < 0) {
        if (LineCount() - FirstVisibleLine() - VisibleLines() > 0)
            ScrollLines(3);
    } else if (w.angleDelta().y() > 0) {
        ScrollLines(-3);
    }
    w.accept();
    return true;
}

namespace qel {

namespace {

std::function<int(TQELDataViewer&)>& ShowHook()
{
    // A function-local static is created at first use, and returning it by reference lets
    // SetViewerShowHook replace it.
    static std::function<int(TQELDataViewer&)> hook;
    return hook;
}

// Opening steps 2 to 4: caption, the edit's colours and font from the spreadsheet design.
void PrepareViewer(TQELDataViewer& v, const QString& caption, bool wrap)
{
    v.setWindowTitle(caption);
    v.DataRichEdit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QFont font = v.DataRichEdit->font();
    QColor background = Qt::white;
    QColor textColor = Qt::black;
    int size = 0;
    if (const GridDesignScheme* d = CurrentDataWindowHost().GridDesign()) {
        background = GridQColor(static_cast<GridColor>(d->GridColor));
        textColor = GridQColor(static_cast<GridColor>(d->GridTextFontColor));
        if (!d->GridFontName.isEmpty())
            font.setFamily(d->GridFontName);
        font.setBold(d->GridTextFontStyle.testFlag(fsBold));
        font.setItalic(d->GridTextFontStyle.testFlag(fsItalic));
        size = d->GridFontSize;
    }
    // The size used by the open grid takes precedence over the one in the design.
    if (QELData && QELData->QELDataGrid() && QELData->QELDataGrid()->Font().pointSize() > 0)
        size = QELData->QELDataGrid()->Font().pointSize();
    // Large grid fonts are capped, so 20 points become 16. With no size from either source the
    // edit keeps its own.
    if (size > 0)
        font.setPointSize(std::min(size, 16));
    v.DataRichEdit->setFont(font);
    QPalette p = v.DataRichEdit->palette();
    p.setColor(QPalette::Base, background);
    p.setColor(QPalette::Text, textColor);
    v.DataRichEdit->setPalette(p);
    // The opening dialog only measures with this font; its own controls keep their font.
    ViewerLineHeight = QFontMetrics(font).height();
    // Both variables are set together with the palette, so paintEvent acts only on a later change
    // of ViewerColour.
    ViewerColour = background;
    ViewerColourRGB = background.rgba();
}

void ErrorBox(QWidget* dialog, const QString& text)
{
    ShowMessage(MessageIcon::Error, text, QMessageBox::Ok, dialog, CurrentDataWindowHost().BeepOnError());
}

void NormalCursor()
{
    // Override cursors are stacked, so one restore might uncover another wait cursor. The loop
    // empties the stack, including entries pushed by callers.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

int ShowViewer(TQELDataViewer& v)
{
    return ShowHook() ? ShowHook()(v) : v.exec();
}

// Opening steps 5 to 8 once the text is known.
void ShowLoaded(TQELDataViewer& v, QWidget* dialog, bool loaded, const QString& noLineText)
{
    NormalCursor();
    // Events are handled while the dialog is still disabled, so clicks made during the wait are
    // dropped instead of starting something new.
    QApplication::processEvents();
    if (dialog)
        dialog->setEnabled(true);
    if (!loaded) {
        ErrorBox(dialog, noLineText);
        return;
    }
    ShowViewer(v);
    if (dialog)
        dialog->repaint();
}

} // namespace

void SetViewerShowHook(std::function<int(TQELDataViewer&)> hook)
{
    ShowHook() = std::move(hook);
}

bool ClipboardText(QString& text)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // The clipboard may offer no data object at all. On false the caller's string is left
    // untouched.
    if (!data || !data->hasText())
        return false;
    text = data->text();
    return true;
}

bool ViewTextFile(QWidget* dialog, const QString& fileName)
{
    const QString caption = QStringLiteral(" Viewing Text file ") + QFileInfo(fileName).fileName();
    if (dialog)
        dialog->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TQELDataViewer v(dialog);
    PrepareViewer(v, caption, false);
    QStringList lines;
    const TextLoad load = LoadTextFile(fileName, lines);
    // A file that cannot be read leaves here, so this branch has to undo the wait cursor and the
    // disabled dialog itself. A file that is read but holds no line goes on to ShowLoaded, which
    // has a different message.
    if (load == TextLoad::Failed) {
        NormalCursor();
        QApplication::processEvents();
        if (dialog)
            dialog->setEnabled(true);
        ErrorBox(dialog, FileUnreadableText);
        return false;
    }
    const bool loaded = v.LoadText(lines.join(QLatin1Char('\n')));
    v.Tag = 3;
    ShowLoaded(v, dialog, loaded, FileViewNoLineText);
    return loaded;
}

void ViewText(QWidget* dialog, const QString& caption, const QString& text, const QString& noLineText)
{
    if (dialog)
        dialog->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TQELDataViewer v(dialog);
    PrepareViewer(v, caption, false);
    const bool loaded = v.LoadText(text);
    v.Tag = 3;
    ShowLoaded(v, dialog, loaded, noLineText);
}

void ViewClipboard(QWidget* dialog, int tag)
{
    QString text;
    // Checked before the dialog is disabled and the cursor changed, so this return has nothing to
    // undo.
    if (!ClipboardText(text)) {
        ErrorBox(dialog, ClipboardNoTextText);
        return;
    }
    if (dialog)
        dialog->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TQELDataViewer v(dialog);
    PrepareViewer(v, QStringLiteral(" Clipboard viewer"), tag == 2);
    const bool loaded = v.LoadText(text);
    // Until this line Tag is 3, so a clipboard change cannot reload the viewer while it is being
    // filled.
    v.Tag = tag;
    ShowLoaded(v, dialog, loaded, ClipboardViewNoLineText);
}

} // namespace qel
