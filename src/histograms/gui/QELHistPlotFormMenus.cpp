/*
 * Builds the histogram window's context menu and carries out the mouse strokes drawn on its
 * picture. Menu entries hand a focus number to a dialog and pick that dialog by the design code
 * when they are triggered, not when the menu is built. A stroke is collected by GestureMove, named
 * in EndGesture and executed in FormGesture, which can open the same menu, step through the sets,
 * switch the x-axis range mode or redraw. BuildPopupMenu has to run before UpdateHistPopup, which
 * writes to the actions it creates.
 */
#include "histograms/HistogramGestures.h"
#include "histograms/HistogramPopup.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistGraphForm.h"
#include "histograms/gui/QELHistGroupForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "graphdialogs/gui/PlotWindowFrame.h"
#include "numeric/StrokeRecogniser.h"
#include "platform/gui/CommandGuard.h"
#include "platform/gui/MessageService.h"

#include <QAction>
#include "histograms/gui/HistBusy.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

void TQELHistPlot::BuildPopupMenu()
{
    HPopupMenu = new QMenu(this);
    // The focus number is captured by value because the connection outlives BuildPopupMenu.
    // GroupFocus is written just before GroupDialog runs, so a number left by another entry cannot
    // carry over.
    const auto group = [this](const QString& caption, int focus) {
        QAction* a = HPopupMenu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, focus] {
            GroupFocus = focus;
            qel::GuardRedraw(this, [this] { GroupDialog(); });
        });
        return a;
    };
    HPM_XRange = HPopupMenu->addAction(QStringLiteral("&X-Axis Range"));
    connect(HPM_XRange, &QAction::triggered, this, [this] {
        ConfigFocus = 1;
        qel::GuardRedraw(this, [this] { ConfigDialog(); });
    });
    HPopupMenu->addSeparator();
    // These numbers are the codes that TQELSessionOptions::FocusCode switches on: 3 leads to the
    // label styles, 6 to the restore group, and 0 keeps the default target.
    const auto session = [this](const QString& caption, int focus) {
        QAction* a = HPopupMenu->addAction(caption);
        connect(a, &QAction::triggered, this,
            [this, focus] { qel::GuardRedraw(this, [this, focus] { SessionDialogFocus(focus); }); });
        return a;
    };
    HPM_DataStyle = session(QStringLiteral("&Data Style"), 0);
    HPM_Title = session(QStringLiteral("&Title Text"), 1);
    HPM_TitleS = session(QStringLiteral("Titl&e On/Off"), 2);
    HPM_Label = session(QStringLiteral("&Label Style"), 3);
    HPM_LabelS = session(QStringLiteral("Label &On/Off"), 4);
    HPM_TableS = session(QStringLiteral("Data Table O&n/Off"), 5);
    HPM_Restore = session(QStringLiteral("Restore &Settings"), 6);
    HPopupMenu->addSeparator();
    HPM_Ref = group(QStringLiteral("&Reference Marks"), 0);
    HPM_RAdjust = group(QStringLiteral("Replication Adj&ustment"), 1);
    HPM_TableText = group(QStringLiteral("D&ata Table Text"), 2);
    HPM_XLabel = group(QStringLiteral("X-Axis La&bel"), 3);
    HPopupMenu->addSeparator();
    const auto graph = [this](const QString& caption, int focus) {
        QAction* a = HPopupMenu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, focus] {
            qel::GuardRedraw(this, [this, focus] {
                // The design code is read at the moment of the click, so one menu serves
                // histograms and the other designs without being rebuilt.
                if (qel::IsHistogramCode(qel::HistDesignCodeRef())) {
                    HistGraphFocus = focus;
                    HistGraphDialog();
                } else {
                    // Focus 1 becomes 0 for this dialog while 0, 2 and 3 pass unchanged, so the
                    // first two entries of this group arrive with the same focus.
                    PredGraphFocus = focus == 1 ? 0 : focus;
                    PredGraphDialog();
                }
            });
        });
        return a;
    };
    HPM_Data = graph(QStringLiteral("Data &Categorization"), 0);
    HPM_YRange = graph(QStringLiteral("&Y-Axis Range"), 1);
    HPM_Arrows = graph(QStringLiteral("Mean Arro&ws"), 2);
    HPM_Ticks = graph(QStringLiteral("&Minor Ticks On/Off"), 3);
    // Qt emits customContextMenuRequested only under this policy. The point arrives in picture
    // coordinates and is mapped because the popup is placed on the screen.
    HistImage->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(HistImage, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& p) { HPopupMenuPopup(HistImage->mapToGlobal(p)); });
}

void TQELHistPlot::HPopupMenuPopup(const QPoint& Global)
{
    // Ends a half-drawn or selected pointer first, so that no drag state is left over while the
    // menu holds the mouse.
    ResetPointerStatus();
    HPopupMenu->popup(Global);
}

void TQELHistPlot::UpdateHistPopup()
{
    const qel::HistPopupState s = qel::HistPopupFor(qel::HistDesignCodeRef(), qel::HistOptionsRef());
    HPM_RAdjust->setVisible(s.RAdjust);
    HPM_TableText->setVisible(s.TableText);
    HPM_Data->setEnabled(s.Data);
    HPM_LabelS->setEnabled(s.LabelS);
    HPM_TableS->setEnabled(s.TableS);
    HPM_YRange->setText(s.YRangeCaption);
}

void TQELHistPlot::GestureMove(const QPoint& P)
{
    // Gesture and StrokePoints take the same points: HistGesture works from the first, the
    // recogniser from the second.
    Gesture.Move(P.x(), P.y());
    StrokePoints.append(QPointF(P));
}

void TQELHistPlot::EndGesture()
{
    FormGesture(qel::PlotRecogniser().Recognise(StrokePoints).Name);
}

void TQELHistPlot::FormGesture(const QString& Name)
{
    qel::GuardCommand(this, windowTitle(), [&] {
        const qel::HistGeometry& G = qel::HistUnit().G;
        const qel::HistGestureFrame frame { HistImage->width(), HistImage->height(), G.PlotLeft, G.PlotBottom,
            G.XLength, G.YLength, G.AxisBand };
        const qel::HistGestureReply r = qel::HistGesture(Name, Gesture, frame);
        // The last point is copied and the stroke closed before any branch returns. With Tracking
        // left on, HistImageMouseMove would go on treating each move as part of this stroke.
        const QPoint last = Gesture.LastPoint;
        Gesture.Tracking = false;
        StrokePoints.clear();
        if (r.Popup) {
            HPopupMenuPopup(HistImage->mapToGlobal(last));
            return;
        }
        if (r.Beep) {
            qel::Beep();
            return;
        }
        if (r.StepSet != 0) {
            QToolButton* b = r.StepSet > 0 ? HistNextSB : HistPrevSB;
            // A stroke may step only where the matching button is enabled; otherwise it beeps.
            if (!b->isEnabled()) {
                qel::Beep();
                return;
            }
            r.StepSet > 0 ? HistNextSBClick() : HistPrevSBClick();
            return;
        }
        // Without an open configuration dialog this step is skipped. A reply of 1 or 2 selects its
        // own radio button and other nonzero values select the full range.
        if (r.RangeRadio != 0 && QELHistConfig) {
            QELHistConfig->ConfigXRangeMode = r.RangeRadio;
            (r.RangeRadio == 1          ? QELHistConfig->NeatRadioButton
                    : r.RangeRadio == 2 ? QELHistConfig->ExpRadioButton
                                        : QELHistConfig->FullRadioButton)
                ->setChecked(true);
        }
        if (r.Redraw) {
            const qel::HistBusyScope busy(this);
            ResetPointerStatus();
            DisplayHist();
        }
    });
}
