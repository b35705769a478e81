#pragma once

#include <QStringList>
#include <QWidget>
#include <QPointer>

class QFrame;
class QLabel;
class QScrollArea;

// The pop-up list of the changes that Undo (or Redo) would reverse, newest first and numbered,
// drawn as one picture. It closes when it loses the focus.
class TQELSSUndoRedo : public QWidget {
    Q_OBJECT

public:
    explicit TQELSSUndoRedo(QWidget* owner);
    ~TQELSSUndoRedo() override;

    QFrame* MainPanel = nullptr;
    QLabel* TopPanel = nullptr;
    QScrollArea* URScrollBox = nullptr;
    QLabel* UndoRedoImage = nullptr;
    // Text height of "A" plus one pixel.
    int LineHeight() const { return FLineHeight; }
    int VisibleLines() const;
    bool ScrollBarShown() const;
    int ScrollPosition() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void FormKeyDown(QKeyEvent* event);
    void ScrollTo(int position);

    int FLineHeight = 0;
};

// The window instance while a list is shown (null otherwise).
extern QPointer<TQELSSUndoRedo> QELSSUndoRedo;

namespace qel {

// The caption lines of a list, record 0 first, as the list window numbers them.
QStringList UndoRedoListLines(const QStringList& records, bool transposed, bool regressionGrid, int listKind);

// Builds and shows the list of `records` (listKind 0 undo, 1 redo) under the list button that
// was pressed, its right edge on the button's.
TQELSSUndoRedo* MakeUndoRedoList(QWidget* owner, QWidget* button, const QStringList& records, bool transposed,
    bool regressionGrid, int listKind);

} // namespace qel
