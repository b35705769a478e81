#include "WindowFailureGuard.h"

#include "TwoFileGraph.h"
#include "WhenModal.h"

#include "common/ExampleFiles.h"
#include "graph/GraphState.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/AxisRangeDialog.h"
#include "graphdialogs/gui/QELGrGraphForm.h"
#include "graphdialogs/gui/QELGrGroupForm.h"
#include "graphdialogs/gui/QELGrInsetDefineForm.h"
#include "graphdialogs/gui/QELGrInsetForm.h"
#include "graphdialogs/gui/QELOverrideGrTempForm.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/FailurePoints.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/ProcGlobals.h"
#include "shell/MainGlobals.h"
#include "shell/ShellState.h"
#include "templates/gui/QELTemplateEditForm.h"
#include "templates/gui/QELTemplatesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace qeltest {

namespace {

// The control scrolled into view, as the user scrolls a dialog's options to reach it.
void Reveal(QWidget* control)
{
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(control);
            QApplication::processEvents();
        }
}

// A check box or radio button of a dialog switched with the space bar, scrolled into view first as
// the user scrolls a dialog's options to reach it.
void Press(QAbstractButton* button)
{
    Reveal(button);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
}

// Runs Body in the modal D that a click on Opener shows; a dialog the body left open is closed as
// with Esc afterwards.
template <typename D> void InModal(QAbstractButton* opener, const std::function<void(D*)>& body)
{
    bool shown = false;
    WhenModal<D>([&shown, body](D* d) {
        shown = true;
        const auto close = qScopeGuard([d] {
            if (d->isVisible())
                static_cast<QDialog*>(d)->reject();
        });
        body(d);
    });
    Click(opener);
    EXPECT_TRUE(shown) << "the dialog did not open";
}

// The two-file graph on show in graph mode for the row's life.
struct GraphMode {
    explicit GraphMode(WindowFailureGuardTest& t)
        : main(*t.main)
    {
        ShowTwoFileGraph(main, t.folder);
    }
    ~GraphMode()
    {
        qel::FailNextAt(QString());
        if (ProgramMode == QLatin1Char('G'))
            main.SwitchToDataSBClick();
        graphtest::ResetGraphState();
    }
    GraphMode(const GraphMode&) = delete;
    GraphMode& operator=(const GraphMode&) = delete;
    TQELMain& main;
};

// The graph window drew once more since Before.
void ExpectRedrawn(int before)
{
    ASSERT_NE(QELGraph, nullptr);
    EXPECT_GT(QELGraph->DisplayCount, before) << "the graph was not drawn again";
}

// A key typed into the focused widget Target, as the user types it.
void Type(QWidget* target, Qt::Key key)
{
    Reveal(target);
    target->setFocus();
    QTest::keyClick(target, key);
}

// Apply of an option dialog of the graph window, after a change that Change makes, fails at Site;
// the next Apply draws.
template <typename D>
void ApplyFails(WindowFailureGuardTest& t, QAbstractButton* (*opener)(TQELGraph*), const char* site,
    const std::function<void(D*)>& change, QPushButton* D::*apply)
{
    GraphMode mode(t);
    ASSERT_NE(QELGraph, nullptr);
    InModal<D>(opener(QELGraph), [&](D* d) {
        change(d);
        QPushButton* a = d->*apply;
        ASSERT_TRUE(a->isEnabled()) << "the change did not enable Apply";
        qel::FailNextAt(QString::fromLatin1(site));
        Click(a);
        t.ExpectGuarded(d->windowTitle(), d, [&] {
            ASSERT_TRUE(a->isEnabled()) << "the choices not drawn are no longer offered to Apply";
            const int before = QELGraph->DisplayCount;
            Click(a);
            ExpectRedrawn(before);
            EXPECT_FALSE(a->isEnabled());
        });
    });
}

// OK of an option dialog after a change that Change makes: the window's redraw fails at Site;
// the next type switch draws.
template <typename D>
void RedrawAfterOKFails(WindowFailureGuardTest& t, QAbstractButton* (*opener)(TQELGraph*), const char* site,
    const std::function<void(D*)>& change, QPushButton* D::*ok)
{
    GraphMode mode(t);
    ASSERT_NE(QELGraph, nullptr);
    bool closed = false;
    InModal<D>(opener(QELGraph), [&](D* d) {
        change(d);
        qel::FailNextAt(QString::fromLatin1(site));
        Click(d->*ok);
        closed = !d->isVisible();
    });
    ASSERT_TRUE(closed);
    TQELGraph* g = QELGraph;
    t.ExpectGuarded(QStringLiteral("Graph"), g, [g] {
        const int before = g->DisplayCount;
        Press(g->SDRadioButton->isChecked() ? g->VarRadioButton : g->SDRadioButton);
        ExpectRedrawn(before);
    });
}

QAbstractButton* GraphButton(TQELGraph* g)
{
    return g->GraphButton;
}
QAbstractButton* GroupButton(TQELGraph* g)
{
    return g->GroupButton;
}
QAbstractButton* XRangeButton(TQELGraph* g)
{
    return g->XRangeButton;
}
QAbstractButton* DefineButton(TQELGraph* g)
{
    if (!g->InsetRadioButton->isChecked())
        Click(g->InsetRadioButton);
    return g->DefineButton;
}
QAbstractButton* DesignButton(TQELGraph* g)
{
    if (!g->InsetRadioButton->isChecked())
        Click(g->InsetRadioButton);
    return g->DesignButton;
}
QAbstractButton* AdjustButton(TQELGraph* g)
{
    if (!g->OverrideCheckBox->isChecked())
        Click(g->OverrideCheckBox);
    return g->AdjustButton;
}

void MinorXTicks(TQELGrGraph* d)
{
    Press(d->XTickCheckBox);
}
void GroupTitle(TQELGrGroup* d)
{
    d->TitleEdit->setFocus();
    QTest::keyClicks(d->TitleEdit, QStringLiteral(" and more"));
}
void OtherInsetPlot(TQELGrInsetDefine* d)
{
    for (QRadioButton* r : { d->Var2RadioButton, d->SD2RadioButton, d->CV2RadioButton })
        if (r->isEnabled() && !r->isChecked()) {
            Press(r);
            return;
        }
}
void LargerInset(TQELGrInset* d)
{
    Type(d->InsetSizeSpinEdit, Qt::Key_Down);
}
void OtherXScale(TQELAxisRangeDialog* d)
{
    Press(d->LinRadioButton->isChecked() ? d->LogRadioButton : d->LinRadioButton);
}
void WiderAxes(TQELOverrideGrTemp* d)
{
    Type(d->AxesWidthSpinEdit, Qt::Key_Up);
}

// A held spin button of the graph options, its repeat delivered by a timer of the test's that
// fires from the event loop.
struct QueuedRepeatTimer : qel::RepeatTimer {
    explicit QueuedRepeatTimer(std::function<void()> expired)
        : Expired(std::move(expired))
    {
    }
    void Start(int milliseconds) override
    {
        Active = true;
        Period = milliseconds;
    }
    void SetInterval(int milliseconds) override { Period = milliseconds; }
    void Stop() override { Active = false; }
    bool IsActive() const override { return Active; }
    int Interval() const override { return Period; }
    // One expiry, posted to the event loop and delivered from it.
    void Fire()
    {
        QTimer::singleShot(0, qApp, [this] {
            if (Active)
                Expired();
        });
        QApplication::processEvents();
    }
    std::function<void()> Expired;
    bool Active = false;
    int Period = 0;
};

void SpinRepeatFails(WindowFailureGuardTest& t)
{
    QueuedRepeatTimer* timer = nullptr;
    const qel::RepeatTimerMaker previous
        = qel::SetRepeatTimerMaker([&timer](QObject*, std::function<void()> expired) {
              auto made = std::make_unique<QueuedRepeatTimer>(std::move(expired));
              timer = made.get();
              return std::unique_ptr<qel::RepeatTimer>(std::move(made));
          });
    const auto back = qScopeGuard([&previous] { qel::SetRepeatTimerMaker(previous); });
    GraphMode mode(t);
    ASSERT_NE(QELGraph, nullptr);
    InModal<TQELGrGraph>(QELGraph->GraphButton, [&](TQELGrGraph* d) {
        TQELSpinEdit* spin = d->IDNoSpinEdit;
        ASSERT_TRUE(spin->isEnabled()) << "the graph offers no function to pick";
        spin->SetValue(1);
        TQELTimerSpeedButton* up = spin->Button()->UpButton();
        QTest::mousePress(up, Qt::LeftButton, {}, up->rect().center());
        ASSERT_NE(timer, nullptr);
        ASSERT_TRUE(timer->IsActive());
        qel::FailNextAt(QStringLiteral("function highlight"));
        timer->Fire();
        EXPECT_EQ(spin->Value(), 2);
        t.ExpectGuarded(d->windowTitle(), d, [&] {
            // The held button still repeats; the other button, held, steps back and highlights.
            EXPECT_TRUE(timer->IsActive());
            QTest::mouseRelease(up, Qt::LeftButton, {}, up->rect().center());
            TQELTimerSpeedButton* down = spin->Button()->DownButton();
            QTest::mousePress(down, Qt::LeftButton, {}, down->rect().center());
            timer->Fire();
            QTest::mouseRelease(down, Qt::LeftButton, {}, QPoint(-5, -5));
            EXPECT_EQ(spin->Value(), 1);
            EXPECT_NE(QELGraph->GraphImage->Picture, QELGraph->StoreImage) << "no function highlighted";
        });
    });
}

// The templates window over the main window; Body runs in it.
void InTemplatesWindow(WindowFailureGuardTest& t, const std::function<void(TQELTemplates*)>& body)
{
    InModal<TQELTemplates>(t.main->SpeedButton(QStringLiteral("SSTemplatesSB")), body);
}

// The edit dialog that Create or Modify opens; Body runs in it.
void InTemplateEdit(TQELTemplates* w, bool create, const std::function<void(TQELTemplateEdit*)>& body)
{
    InModal<TQELTemplateEdit>(create ? w->CreateTempButton : w->ModTempButton, body);
}

void TemplateEditFails(WindowFailureGuardTest& t, const std::function<void(TQELTemplateEdit*)>& fail,
    const std::function<void(TQELTemplateEdit*)>& next)
{
    InTemplatesWindow(t, [&](TQELTemplates* w) {
        InTemplateEdit(w, true, [&](TQELTemplateEdit* d) {
            qel::FailNextAt(QStringLiteral("template preview"));
            fail(d);
            t.ExpectGuarded(d->windowTitle(), d, [&] { next(d); });
        });
    });
}

// The preview drew again: the picture on show is another one.
void ExpectPreviewRedrawn(const TQELTemplates* w, qint64 before)
{
    EXPECT_NE(w->GTImage->pixmap().cacheKey(), before) << "the preview was not drawn again";
}

void TemplateApplyFails(WindowFailureGuardTest& t)
{
    TemplateEditFails(
        t,
        [](TQELTemplateEdit* d) {
            Type(d->AxesWidthSpinEdit, Qt::Key_Up);
            ASSERT_TRUE(d->ApplyButton->isEnabled());
            Click(d->ApplyButton);
        },
        [](TQELTemplateEdit* d) {
            ASSERT_TRUE(d->ApplyButton->isEnabled())
                << "the choices not drawn are no longer offered to Apply";
            const qint64 before = QELTemplates->GTImage->pixmap().cacheKey();
            Click(d->ApplyButton);
            ExpectPreviewRedrawn(QELTemplates, before);
        });
}

void TemplateMonoFails(WindowFailureGuardTest& t)
{
    TemplateEditFails(
        t, [](TQELTemplateEdit* d) { Press(d->MonoCheckBox); },
        [](TQELTemplateEdit* d) {
            const qint64 before = QELTemplates->GTImage->pixmap().cacheKey();
            Press(d->MonoCheckBox);
            ExpectPreviewRedrawn(QELTemplates, before);
        });
}

// Create, OK: the templates window's redraw after the dialog closed fails; the next graph type
// draws.
void TemplateCreateFails(WindowFailureGuardTest& t)
{
    InTemplatesWindow(t, [&](TQELTemplates* w) {
        InTemplateEdit(w, true, [&](TQELTemplateEdit* d) {
            d->TempNameEdit->setFocus();
            QTest::keyClicks(d->TempNameEdit, QStringLiteral("Lab B"));
            Type(d->AxesWidthSpinEdit, Qt::Key_Up);
            qel::FailNextAt(QStringLiteral("template preview"));
            Click(d->OKButton);
        });
        t.ExpectGuarded(w->windowTitle(), w, [w] {
            const qint64 before = w->GTImage->pixmap().cacheKey();
            Press(w->KindRadio(w->KindRadio(2)->isChecked() ? 1 : 2));
            ExpectPreviewRedrawn(w, before);
        });
    });
}

// A data document named outside any command (a second start, a drop): its opening fails once;
// the next one opens.
QString ExampleCopy(WindowFailureGuardTest& t, const char* name)
{
    const QString copy = QDir(t.folder.path()).filePath(QString::fromLatin1(name));
    if (!QFile::exists(copy)) {
        EXPECT_TRUE(QFile::copy(ExampleFilePath(QString::fromLatin1(name)), copy)) << name;
    }
    return copy;
}

void DocumentFails(WindowFailureGuardTest& t, const std::function<void(const QString&)>& request)
{
    t.main->show();
    const QString first = ExampleCopy(t, "TSH_Precision.KXD");
    const QString second = ExampleCopy(t, "Ferritin_Precision.KXS");
    qel::FailNextAt(QStringLiteral("opened document"));
    request(first);
    t.ExpectGuarded(QStringLiteral("Open Data File"), t.main.get(), [&] {
        request(second);
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        EXPECT_EQ(QELData->QELDataGrid()->FileName, second);
        EXPECT_TRUE(t.main->isEnabled());
    });
}

void HandOverFails(WindowFailureGuardTest& t)
{
    DocumentFails(t, [&t](const QString& name) {
        // As the single-instance listener delivers it: queued to the main window.
        QMetaObject::invokeMethod(
            t.main.get(), [&t, name] { t.main->CheckForFileorPointer(name); }, Qt::QueuedConnection);
        QApplication::processEvents();
    });
}

void DropFails(WindowFailureGuardTest& t)
{
    DocumentFails(t, [&t](const QString& name) {
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(name) });
        // As a drag from the file manager arrives: it enters, moves and is dropped.
        const QPoint at = t.main->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.main.get(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.main.get(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.main.get(), &drop);
        ASSERT_TRUE(drop.isAccepted());
    });
}

void StartDocumentFails(WindowFailureGuardTest& t)
{
    DocumentFails(t, [&t](const QString& name) { t.main->OpenStartDocument(name); });
}

// A display change: the main window is resized while the quick plot, which no longer fits the
// screen, is open; the plot's redraw fails once.
void ResizeFails(WindowFailureGuardTest& t)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleForAnalysis("Ferritin_Precision.KXS"));
    InModal<TQELQVFPlot>(t.main->SpeedButton(QStringLiteral("SSQVFPlotsSB")), [&](TQELQVFPlot* p) {
        const auto displayChange = [&] {
            p->setFixedSize(p->width() - 40, p->height());
            QApplication::processEvents();
            QResizeEvent resize(t.main->size(), t.main->size());
            QApplication::sendEvent(t.main.get(), &resize);
        };
        const QSize fitted = p->size();
        qel::FailNextAt(QStringLiteral("quick plot"));
        displayChange();
        t.ExpectGuarded(p->windowTitle(), p, [&] {
            displayChange();
            EXPECT_EQ(p->size(), fitted);
        });
    });
}

} // namespace

std::vector<FailureGuardRow> GraphFailureRows()
{
    using G = WindowFailureGuardTest;
    return {
        { "GraphOptionsApply",
            [](G& t) {
                ApplyFails<TQELGrGraph>(t, GraphButton, "graph", MinorXTicks, &TQELGrGraph::ApplyButton);
            } },
        { "GraphOptionsOK",
            [](G& t) {
                RedrawAfterOKFails<TQELGrGraph>(t, GraphButton, "graph", MinorXTicks, &TQELGrGraph::OKButton);
            } },
        { "GroupOptionsApply",
            [](G& t) {
                ApplyFails<TQELGrGroup>(t, GroupButton, "graph", GroupTitle, &TQELGrGroup::ApplyButton);
            } },
        { "GroupOptionsOK",
            [](G& t) {
                RedrawAfterOKFails<TQELGrGroup>(t, GroupButton, "graph", GroupTitle, &TQELGrGroup::OKButton);
            } },
        { "InsetDefineApply",
            [](G& t) {
                ApplyFails<TQELGrInsetDefine>(
                    t, DefineButton, "inset graph", OtherInsetPlot, &TQELGrInsetDefine::ApplyButton);
            } },
        { "InsetDefineOK",
            [](G& t) {
                RedrawAfterOKFails<TQELGrInsetDefine>(
                    t, DefineButton, "inset graph", OtherInsetPlot, &TQELGrInsetDefine::OKButton);
            } },
        { "InsetSettingsApply",
            [](G& t) {
                ApplyFails<TQELGrInset>(
                    t, DesignButton, "inset graph", LargerInset, &TQELGrInset::ApplyButton);
            } },
        { "InsetSettingsOK",
            [](G& t) {
                RedrawAfterOKFails<TQELGrInset>(
                    t, DesignButton, "inset graph", LargerInset, &TQELGrInset::OKButton);
            } },
        { "AxisRangeApply",
            [](G& t) {
                GraphMode mode(t);
                InModal<TQELAxisRangeDialog>(QELGraph->XRangeButton, [&](TQELAxisRangeDialog* d) {
                    OtherXScale(d);
                    ASSERT_TRUE(d->ApplyButton()->isEnabled()) << "the change did not enable Apply";
                    qel::FailNextAt(QStringLiteral("graph"));
                    Click(d->ApplyButton());
                    t.ExpectGuarded(d->windowTitle(), d, [&] {
                        ASSERT_TRUE(d->ApplyButton()->isEnabled());
                        const int before = QELGraph->DisplayCount;
                        Click(d->ApplyButton());
                        ExpectRedrawn(before);
                    });
                });
            } },
        { "AxisRangeOK",
            [](G& t) {
                RedrawAfterOKFails<TQELAxisRangeDialog>(
                    t, XRangeButton, "graph", OtherXScale, &TQELAxisRangeDialog::OKButton);
            } },
        { "TemplateOverrideApply",
            [](G& t) {
                ApplyFails<TQELOverrideGrTemp>(
                    t, AdjustButton, "graph", WiderAxes, &TQELOverrideGrTemp::ApplyButton);
            } },
        { "TemplateOverrideOK",
            [](G& t) {
                RedrawAfterOKFails<TQELOverrideGrTemp>(
                    t, AdjustButton, "graph", WiderAxes, &TQELOverrideGrTemp::OKButton);
            } },
        { "SpinEditRepeat", SpinRepeatFails },
        { "TemplateEditApply", TemplateApplyFails },
        { "TemplateEditMono", TemplateMonoFails },
        { "TemplateCreate", TemplateCreateFails },
        { "HandOver", HandOverFails },
        { "DroppedFile", DropFails },
        { "StartDocument", StartDocumentFails },
        { "MainWindowResize", ResizeFails },
    };
}

} // namespace qeltest
