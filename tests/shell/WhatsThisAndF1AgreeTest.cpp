#include "MainWindowTest.h"
#include "WhenModal.h"

#include "blandaltman/gui/QELBARegForm.h"
#include "blandaltman/gui/QELBlandAltmanForm.h"
#include "lob/gui/QELLoBInputForm.h"
#include "platform/gui/ContextHelp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Chooses "What's this?" in the next pop-up menu that shows, as the user does: Down to the item and
// Return, or a click on it.
class WhatsThisChooser : public QObject {
public:
    enum class By { Keyboard, Click };
    explicit WhatsThisChooser(By by)
        : m_by(by)
    {
        qApp->installEventFilter(this);
    }
    ~WhatsThisChooser() override { qApp->removeEventFilter(this); }
    bool chosen = false;
    QStringList items;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (menu && event->type() == QEvent::Show && !m_menu) {
            m_menu = menu;
            QTimer::singleShot(0, this, [this] { Choose(); });
        }
        return false;
    }

private:
    void Choose()
    {
        if (!m_menu || !m_menu->isVisible())
            return;
        QAction* item = nullptr;
        for (QAction* a : m_menu->actions()) {
            if (a->isSeparator())
                continue;
            items << a->text();
            if (a->text() == QLatin1String("What's this?"))
                item = a;
        }
        if (!item || !item->isEnabled()) {
            m_menu->close();
            return;
        }
        chosen = true;
        if (m_by == By::Click) {
            QTest::mouseClick(m_menu, Qt::LeftButton, {}, m_menu->actionGeometry(item).center());
            return;
        }
        while (m_menu->isVisible() && m_menu->activeAction() != item)
            QTest::keyClick(m_menu, Qt::Key_Down);
        QTest::keyClick(m_menu, Qt::Key_Return);
    }
    By m_by;
    QPointer<QMenu> m_menu;
};

// The right click on the control as the window system delivers it: the press and release reach
// the control's window, which asks the control for its context menu.
void RightClick(QWidget* control)
{
    const QPoint at = control->rect().center();
    QWindow* window = control->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint inWindow = control->mapTo(control->window(), at);
    QTest::mouseClick(window, Qt::RightButton, {}, inWindow);
}

// What shows once the events of the request have been delivered.
QString ShownPopup()
{
    QApplication::processEvents();
    return qel::ShownHelpPopupText();
}

struct Control {
    const char* Name;
    std::function<QWidget*()> Get;
};

// What "What's this?" and F1 show for each control of the open window: the same pop-up text.
void ExpectWhatsThisAsF1(QWidget* window, const std::vector<Control>& controls)
{
    for (const Control& c : controls) {
        for (const auto by : { WhatsThisChooser::By::Keyboard, WhatsThisChooser::By::Click }) {
            SCOPED_TRACE(
                std::string(c.Name) + (by == WhatsThisChooser::By::Click ? ", clicked" : ", by keys"));
            QWidget* control = c.Get();
            ASSERT_NE(control, nullptr);
            const QString expected = qel::HelpPopupText(qel::HelpContextOf(qel::HelpControlFor(control)));
            // The window system makes the window the active one again once a menu over it has
            // closed; the active window's focused control takes the keys.
            window->activateWindow();
            QApplication::processEvents();
            ASSERT_TRUE(window->isActiveWindow());
            control->setFocus(Qt::TabFocusReason);
            QTest::keyClick(control, Qt::Key_F1);
            const QString f1 = ShownPopup();
            qel::CloseHelpPopup();
            QString whatsThis;
            {
                WhatsThisChooser chooser(by);
                RightClick(control);
                EXPECT_TRUE(chooser.chosen) << chooser.items.join(QLatin1Char('|')).toStdString();
                whatsThis = ShownPopup();
            }
            qel::CloseHelpPopup();
            EXPECT_EQ(f1, expected);
            EXPECT_EQ(whatsThis, expected);
        }
    }
}

struct WhatsThisAndF1AgreeTest : qeltest::MainWindowTest<> {
    void SetUp() override
    {
        MainWindowTest::SetUp();
        OpenMainWindow();
        main->show();
    }
};

} // namespace

TEST_F(WhatsThisAndF1AgreeTest, BlandAltmanRegressionSlopeWindow)
{
    ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("CEA_MethodComparison.KXR"));
    bool shown = false;
    qeltest::WhenModal<TQELBlandAltman>([&](TQELBlandAltman* w) {
        qeltest::WhenModal<TQELBAReg>([&](TQELBAReg* d) {
            shown = true;
            ExpectWhatsThisAsF1(d, { { "Close", [d] { return d->CloseButton; } } });
            QTest::mouseClick(d->CloseButton, Qt::LeftButton);
        });
        QTest::mouseClick(w->RegCheckBox, Qt::LeftButton);
        QTest::mouseClick(w->OKButton, Qt::LeftButton);
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSBlandAltmanSB")), Qt::LeftButton);
    EXPECT_TRUE(shown);
}

TEST_F(WhatsThisAndF1AgreeTest, LoBInputWindow)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    bool shown = false;
    qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
        shown = true;
        ExpectWhatsThisAsF1(w,
            {
                { "Calculate", [w] { return w->CalcButton; } },
                { "Help", [w] { return w->HelpButton; } },
                { "Parametric", [w] { return w->SampleRadioButton; } },
                { "Import Data", [w] { return w->ParaImportButton; } },
            });
        w->reject();
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSLoBInputSB")), Qt::LeftButton);
    EXPECT_TRUE(shown);
}

// The key that puts the pop-up away does nothing else: Esc after F1 leaves the window open.
TEST_F(WhatsThisAndF1AgreeTest, EscapeClosesThePopupAndNotTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(
        OpenAndEstimate(qeltest::ExampleFilePath(QStringLiteral("Ferritin_Precision.KXS"))));
    bool shown = false;
    qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
        shown = true;
        w->activateWindow();
        QApplication::processEvents();
        w->CalcButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->CalcButton, Qt::Key_F1);
        ASSERT_FALSE(ShownPopup().isEmpty());
        QTest::keyClick(w->CalcButton, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(ShownPopup().isEmpty());
        EXPECT_TRUE(w->isVisible()) << "Esc closed the window under the pop-up";
        // The next Esc is the window's own again.
        QTest::keyClick(w->CalcButton, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
        if (w->isVisible())
            w->reject();
    });
    QTest::mouseClick(main->SpeedButton(QStringLiteral("SSLoBInputSB")), Qt::LeftButton);
    EXPECT_TRUE(shown);
}
