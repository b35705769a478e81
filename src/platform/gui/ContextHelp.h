#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;
class QTextBrowser;

// The program's help: topic pages by number, pop-up texts by number for single controls, and
// the "What's this?" item. Pages are "<number>.html" in the help folder; pop-up texts are lines
// "<number>=<text>" of "QELPopups.Txt" there. A number without a text is said so plainly.
namespace qel {

void SetHelpFolder(const QString& folder);
QString HelpFolder();

QString HelpTopicHtml(int topic);
QString HelpPopupText(int number);

// Shows a topic in the help window (created on first use) and returns that window.
QTextBrowser* ShowHelpTopic(int topic, QWidget* parent = nullptr);
// The pop-up text of a number at globalPos (kept inside the screen), over a control of a window;
// it closes at the user's next click, key or wheel and with its window.
void ShowHelpPopup(int number, const QPoint& globalPos, QWidget* over = nullptr);
// The text of the pop-up that shows (empty when none shows).
QString ShownHelpPopupText();
void CloseHelpPopup();
void CloseHelpWindow();

// The pop-up number of a control: its own, or that of the nearest parent that has one.
void SetHelpContext(QWidget* control, int number);
int HelpContextOf(const QWidget* control);
QWidget* HelpControlFor(QWidget* control);

// Where a control's pop-up appears: under the mouse for a control at least 60 pixels high that
// the mouse is over, else its centre; for a lower control at 7/8 of its height, centred.
QPoint HelpPopupPosition(const QWidget* control, const QPoint& cursorGlobal);

// Gives a window F1 (its topic, or the focused control's pop-up when it has one), a
// "What's this?" item in its controls' context menu, and calls the handler on activation.
void InstallContextHelp(QWidget* window, int topic, bool popups = true);
// Changes the topic F1 shows in a window that has the help.
void SetHelpTopic(QWidget* window, int topic);
void SetActivationHandler(std::function<void()> handler);

} // namespace qel
