/*
 * Answers requests for help with either a full topic page in one shared window or a short text
 * beside a control. InstallContextHelp hangs a HelpFilter on a window; the filter turns F1 and the
 * context menu into ShowHelpTopic or ShowHelpPopup, using numbers kept as dynamic properties on
 * the widgets. Both look their text up through ReadText, which tries the set folder before the
 * built-in resources. The help window and the pop-up delete themselves on closing, so the globals
 * hold them through QPointer and are tested before use.
 */
#include "platform/gui/ContextHelp.h"

#include "platform/FailurePoints.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be expanded inside one. The static
// local makes the registration happen once, at the first ReadText.
static void InitHelpResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(ContextHelp);
        return true;
    }();
    Q_UNUSED(done);
}

namespace qel {

namespace {

QString gHelpFolder;
QPointer<QWidget> gHelpWindow;
QPointer<QTextBrowser> gHelpBrowser;
std::function<void()> gActivation;
// Filled by LoadPopups and valid for the current folder; SetHelpFolder empties it together with
// the flag below.
QHash<int, QString> gPopups;
bool gPopupsLoaded = false;

// Returns the first file that opens, so a file in the set folder hides the built-in one of the
// same name. Empty when neither opens.
QString ReadText(const QString& name)
{
    InitHelpResources();
    for (const QString& folder : {gHelpFolder, QStringLiteral(":/help/")}) {
        // An empty folder would make QDir look in the current directory.
        if (folder.isEmpty())
            continue;
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadOnly))
            return QString::fromUtf8(f.readAll());
    }
    return QString();
}

void LoadPopups()
{
    if (gPopupsLoaded)
        return;
    // Set before reading, so that a missing file is not searched for again at each lookup;
    // SetHelpFolder clears it.
    gPopupsLoaded = true;
    const QStringList lines = ReadText(QStringLiteral("QELPopups.Txt")).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        bool ok = false;
        const int number = line.left(eq).trimmed().toInt(&ok);
        // A line without "=" gives eq -1 and is skipped, as is one whose left side is no number.
        // Only the first "=" separates: "12=a=b" stores "a=b" under 12. A later line with the same
        // number replaces the earlier one, and trimming also drops the carriage return of a
        // Windows line end.
        if (eq > 0 && ok)
            gPopups.insert(number, line.mid(eq + 1).trimmed());
    }
}

// The pop-up text of one control. It stays until the user's next click, key or wheel, or until its
// window closes or is left; what merely follows the request (the release of the click that chose
// "What's this?", the pointer leaving the closed menu, the focus coming back) leaves it shown. The
// key that puts it away does nothing else: Esc closes the pop-up, not the window under it.
class HelpPopupWindow : public QLabel {
public:
    HelpPopupWindow(const QString& text, QWidget* over)
        : QLabel(text, nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
        , m_window(over ? over->window() : nullptr)
    {
        setObjectName(QStringLiteral("HelpPopup"));
        // The window underneath has to stay active: its WindowDeactivate would close the pop-up.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose);
        // Characters such as "<" in a help text appear as written instead of being taken for
        // markup.
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setFrameShape(QFrame::Box);
        setMargin(4);
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(255, 255, 234));
        pal.setColor(QPalette::WindowText, QColor(Qt::black));
        setPalette(pal);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(9);
        setFont(font);
        setMaximumWidth(fontMetrics().averageCharWidth() * 60);
        // Installed on the application, because the click or key that ends the pop-up goes to some
        // other widget.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Closed, it waits to be deleted and takes nothing more.
        if (!isVisible())
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // No shortcut takes the key: it comes as a key press, which only closes the pop-up.
            event->accept();
            return true;
        case QEvent::KeyPress:
            close();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // Unlike a key, the click or wheel turn is passed on, so it still acts on what it
            // hits.
            close();
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
        case QEvent::Close:
            // The filter sees these events for all widgets of the program; only those of the
            // window the pop-up was opened over count.
            if (watched == m_window)
                close();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

// Stays set between close() and the deferred deletion, so being non-null does not yet mean the
// pop-up shows.
QPointer<HelpPopupWindow> gPopup;

// The control's pop-up, placed for the cursor; F1 and "What's this?" both come here.
void ShowControlPopup(QWidget* control, const QPoint& cursorGlobal)
{
    ShowHelpPopup(HelpContextOf(control), HelpPopupPosition(control, cursorGlobal), control);
}

// Sits on the window alone: a key or context menu request that the child under it does not accept
// travels up to the window and is caught here. The window is its parent, so the filter goes with
// it and the plain pointer stays valid.
class HelpFilter : public QObject {
public:
    HelpFilter(QWidget* window, bool popups)
        : QObject(window)
        , m_window(window)
        , m_popups(popups)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::WindowActivate:
            if (watched == m_window && gActivation)
                gActivation();
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
                QWidget* focus = QApplication::focusWidget();
                // The pop-up needs a focused child that has a help number itself or through a
                // parent; in any other case F1 shows the window's topic.
                QWidget* control = m_popups && focus && m_window->isAncestorOf(focus) ? HelpControlFor(focus) : nullptr;
                if (control)
                    ShowControlPopup(control, QCursor::pos());
                else
                    ShowHelpTopic(m_window->property("HelpTopic").toInt(), m_window);
                return true;
            }
            break;
        case QEvent::ContextMenu:
            if (m_popups) {
                auto* widget = qobject_cast<QWidget*>(watched);
                auto* e = static_cast<QContextMenuEvent*>(event);
                // Over bare background childAt finds nothing and the search starts from the widget
                // itself.
                QWidget* control = widget ? HelpControlFor(widget->childAt(e->pos()) ? widget->childAt(e->pos()) : widget)
                                          : nullptr;
                QMenu menu;
                QAction* whatsThis = menu.addAction(QStringLiteral("What's this?"));
                whatsThis->setEnabled(control != nullptr);
                // exec returns null when the menu is dismissed, which then differs from the item.
                if (menu.exec(e->globalPos()) == whatsThis && control)
                    ShowControlPopup(control, e->globalPos());
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_popups;
};

// The window of the help topics: the page, and Close (also Esc) below it.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* owner)
        : QWidget(owner, Qt::Window)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("HelpWindow"));
        setWindowTitle(QStringLiteral("Qelmarin Dispersion Suite Help"));
        resize(640, 520);
        auto* column = new QVBoxLayout(this);
        auto* browser = new QTextBrowser(this);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        // The browser must not load links itself; anchorClicked below still fires and fetches the
        // page through HelpTopicHtml, with its fallback.
        browser->setOpenLinks(false);
        column->addWidget(browser, 1);
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* closeButton = new QPushButton(QStringLiteral("&Close"), this);
        closeButton->setObjectName(QStringLiteral("CloseButton"));
        SetHelpContext(closeButton, 3006);
        row->addWidget(closeButton);
        column->addLayout(row);
        QObject::connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
        QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl& url) {
            bool ok = false;
            // The file name up to its first dot is the topic: "3006.html" gives 3006. A link whose
            // name is no number does nothing.
            const int next = url.fileName().section(QLatin1Char('.'), 0, 0).toInt(&ok);
            if (ok)
                browser->setHtml(HelpTopicHtml(next));
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // A plain QWidget has no Esc handling of its own as a QDialog has.
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

// A modal dialog blocks every window but its own children: the help window opened from one
// becomes its child window (and goes back to the top level once no dialog is modal).
void OwnHelpWindowByModalDialog()
{
    QWidget* owner = QApplication::activeModalWidget();
    // Nothing to do when the owner is right already; the first test keeps the window from becoming
    // its own parent.
    if (owner == gHelpWindow.data() || gHelpWindow->parentWidget() == owner)
        return;
    // setParent hides the window and loses its place, so the geometry is put back here and
    // ShowHelpTopic shows it again. As a child of the dialog it is also destroyed with it, which
    // clears the QPointers.
    const QRect geometry = gHelpWindow->geometry();
    gHelpWindow->setParent(owner, Qt::Window);
    gHelpWindow->setGeometry(geometry);
}

} // namespace

void SetHelpFolder(const QString& folder)
{
    gHelpFolder = folder;
    // The next lookup must read the new folder instead of answering from the old one.
    gPopups.clear();
    gPopupsLoaded = false;
}

QString HelpFolder()
{
    return gHelpFolder;
}

QString HelpTopicHtml(int topic)
{
    const QString page = ReadText(QStringLiteral("%1.html").arg(topic));
    // A page that opens but is empty is treated like a missing one.
    if (!page.isEmpty())
        return page;
    return QStringLiteral("<html><body><h3>Help</h3><p>No help text is available for topic %1.</p></body></html>")
        .arg(topic);
}

QString HelpPopupText(int number)
{
    // Must come before the search, since the table is read only on first need.
    LoadPopups();
    const auto it = gPopups.constFind(number);
    if (it != gPopups.constEnd())
        return *it;
    return QStringLiteral("No help text is available for this item (%1).").arg(number);
}

QTextBrowser* ShowHelpTopic(int topic, QWidget* parent)
{
    Q_UNUSED(parent);
    FailurePoint("help topic");
    if (!gHelpWindow) {
        gHelpWindow = new HelpWindow(QApplication::activeModalWidget());
        gHelpBrowser = gHelpWindow->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    }
    // Needs the window created above, and comes before show(), because a change of parent hides
    // it.
    OwnHelpWindowByModalDialog();
    gHelpBrowser->setHtml(HelpTopicHtml(topic));
    gHelpWindow->setProperty("HelpTopic", topic);
    gHelpWindow->show();
    gHelpWindow->raise();
    return gHelpBrowser;
}

void ShowHelpPopup(int number, const QPoint& globalPos, QWidget* over)
{
    // Keeps at most one pop-up on screen; gPopup is overwritten just below.
    CloseHelpPopup();
    const QString text = HelpPopupText(number);
    gPopup = new HelpPopupWindow(text, over);
    // One line where it fits, else wrapped at the widest line allowed.
    const int frame = 2 * (gPopup->margin() + gPopup->frameWidth()) + 2;
    // With a margin of 4 and a frame width of 1 the extra is 2 * (4 + 1) + 2 = 12, so a text 200
    // pixels wide gets 212, unless the maximum is smaller.
    const int width = std::min(gPopup->fontMetrics().horizontalAdvance(text) + frame, gPopup->maximumWidth());
    gPopup->resize(width, gPopup->heightForWidth(width));
    const QScreen* screen = QGuiApplication::screenAt(globalPos);
    // Off all screens the area is the pop-up's own rectangle, so the limits below leave it exactly
    // at globalPos.
    const QRect area = screen ? screen->availableGeometry() : QRect(globalPos, gPopup->size());
    // On an area from 0 to 1919 a pop-up 300 wide asked for at 1800 moves to 1620. One wider than
    // the area starts at its left edge.
    const int x = std::max(area.left(), std::min(globalPos.x(), area.right() + 1 - gPopup->width()));
    const int y = std::max(area.top(), std::min(globalPos.y(), area.bottom() + 1 - gPopup->height()));
    gPopup->move(x, y);
    gPopup->show();
}

QString ShownHelpPopupText()
{
    return gPopup && gPopup->isVisible() ? gPopup->text() : QString();
}

void CloseHelpPopup()
{
    if (gPopup)
        gPopup->close();
}

void CloseHelpWindow()
{
    if (gHelpWindow)
        gHelpWindow->close();
}

void SetHelpContext(QWidget* control, int number)
{
    control->setProperty("HelpContext", number);
}

int HelpContextOf(const QWidget* control)
{
    // A property never set reads as 0, so 0 means "no number" and cannot be used as one.
    return control ? control->property("HelpContext").toInt() : 0;
}

QWidget* HelpControlFor(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget()) {
        if (HelpContextOf(w) != 0)
            return w;
        // The search includes the window but stops there, so a dialog does not take the number of
        // the window that owns it.
        if (w->isWindow())
            break;
    }
    return nullptr;
}

QPoint HelpPopupPosition(const QWidget* control, const QPoint& cursorGlobal)
{
    const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
    if (control->height() >= 60) {
        // Widened by one pixel at the right and bottom, so that a cursor just on that edge still
        // counts as over the control.
        if (global.adjusted(0, 0, 1, 1).contains(cursorGlobal))
            return cursorGlobal;
        return global.topLeft() + QPoint(control->width() / 2, control->height() / 2);
    }
    // A control 80 by 20 at (100, 200) gives (140, 217), since 20 * 7 / 8 is 17.
    return global.topLeft() + QPoint(control->width() / 2, control->height() * 7 / 8);
}

void InstallContextHelp(QWidget* window, int topic, bool popups)
{
    window->setProperty("HelpTopic", topic);
    auto* filter = new HelpFilter(window, popups);
    window->installEventFilter(filter);
}

void SetHelpTopic(QWidget* window, int topic)
{
    window->setProperty("HelpTopic", topic);
}

void SetActivationHandler(std::function<void()> handler)
{
    // One handler serves all windows with the help; a new one replaces the last, and an empty one
    // turns the call off.
    gActivation = std::move(handler);
}

} // namespace qel
