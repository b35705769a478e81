#pragma once

#include "graph/gui/GraphOptionDialogs.h"

#include <QDialog>

#include <functional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

// What the group and graph options dialogs share: a scroll box over a column of controls, the
// Tag (0 while the dialog fills its controls), Enter swallowed outside the push buttons, and a
// scroll position set once the dialog shows.
class TQELScrollingOptionDialog : public QDialog, public qel::GraphOptionDialog {
    Q_OBJECT
public:
    TQELScrollingOptionDialog(QWidget* owner, const char* name, const QString& caption);
    ~TQELScrollingOptionDialog() override;

    QDialog* Dialog() override { return this; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

protected:
    // The scroll box filling the dialog above its buttons; column takes the controls.
    QScrollArea* MakeScrollBox(const char* name, QVBoxLayout*& column, int margin = -1);
    // The Apply, OK, Cancel and Help buttons in their grid under outer's controls; OK is the default.
    void AddApplyOKCancelHelp(
        QVBoxLayout* outer, QPushButton*& apply, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);
    // The dialog sees the keys of every control made so far.
    void WatchControls();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    int FTag = 0;
    // Runs once the dialog is laid out and shown.
    std::function<void()> FPendingScroll;
};
