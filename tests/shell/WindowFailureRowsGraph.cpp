#include "WindowFailureGuard.h"
#include "WindowFailureRowParts.h"

#include "TwoFileGraph.h"
#include "WhenModal.h"

#include "automation/gui/QELAutoLogForm.h"
#include "automation/gui/QELAutoProgressForm.h"
#include "automation/gui/QELDataBatchForm.h"
#include "common/AutoRunInputs.h"

#include "common/ExampleFiles.h"
#include "graph/GraphState.h"
#include "graph/gui/QELGraphForm.h"
#include "graphdialogs/gui/AxisRangeDialog.h"
#include "graphdialogs/gui/QELGrGraphForm.h"
#include "graphdialogs/gui/QELGrGroupForm.h"
#include "graphdialogs/gui/QELGrInsetDefineForm.h"
#include "graphdialogs/gui/QELGrInsetForm.h"
#include "graphdialogs/gui/QELOverrideGrTempForm.h"
#include "grid/gui/QELDataGridView.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"
#include "platform/FailurePoints.h"
#include "platform/gui/QELDataTypePreviewForm.h"
#include "quickplot/gui/QELQVFPlotForm.h"
#include "settings/AutomationSettings.h"
#include "settings/ProcGlobals.h"
#include "settings/ProtocolText.h"
#include "shell/MainGlobals.h"
#include "shell/QELCalculatorForm.h"
#include "shell/ShellState.h"
#include "templates/gui/QELTemplateEditForm.h"
#include "templates/gui/QELTemplatesForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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
// The CV calculator's button, which only the CV graph offers.
QAbstractButton* CVCalcButton(TQELGraph* g)
{
    if (!g->CVRadioButton->isChecked())
        Press(g->CVRadioButton);
    EXPECT_TRUE(g->CVCalcButton->isEnabled());
    return g->CVCalcButton;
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
void DocumentFails(WindowFailureGuardTest& t, const std::function<void(const QString&)>& request)
{
    t.main->show();
    const QString first = ExampleCopy(t.folder, "TSH_Precision.KXD");
    const QString second = ExampleCopy(t.folder, "Ferritin_Precision.KXS");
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
    DocumentFails(t, [&t](const QString& name) { failurerows::DropFile(t.main.get(), name); });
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

// The inset settings dialog's function number stepped with the edit's own Up key: the highlight
// of the function fails; the next step highlights.
void InsetHighlightFails(WindowFailureGuardTest& t)
{
    GraphMode mode(t);
    InModal<TQELGrInset>(DesignButton(QELGraph), [&](TQELGrInset* d) {
        TQELSpinEdit* spin = d->IDNoSpinEdit;
        ASSERT_TRUE(spin->isEnabled()) << "the inset offers no function to pick";
        Type(spin, Qt::Key_Down);
        ASSERT_EQ(spin->Value(), 1);
        qel::FailNextAt(QStringLiteral("function highlight"));
        Type(spin, Qt::Key_Up);
        ASSERT_EQ(spin->Value(), 2);
        t.ExpectGuarded(d->windowTitle(), d, [&] {
            EXPECT_EQ(QELGraph->GraphImage->Picture, QELGraph->StoreImage) << "the clean picture is not back";
            Type(spin, Qt::Key_Down);
            EXPECT_EQ(spin->Value(), 1);
            EXPECT_NE(QELGraph->GraphImage->Picture, QELGraph->StoreImage) << "no function highlighted";
        });
    });
}

// The group dialog's label preview fails to draw; the next Preview shows.
void LabelPreviewFails(WindowFailureGuardTest& t)
{
    GraphMode mode(t);
    InModal<TQELGrGroup>(QELGraph->GroupButton, [&](TQELGrGroup* d) {
        QPushButton* preview = d->PreviewButton;
        d->XLabelEdit->setFocus();
        QTest::keyClicks(d->XLabelEdit, QStringLiteral("Mean (mIU/L)"));
        Reveal(preview);
        ASSERT_TRUE(preview->isEnabled());
        const QString caption = preview->text();
        qel::FailNextAt(QStringLiteral("label preview"));
        Click(preview);
        t.ExpectGuarded(d->windowTitle(), d, [&] {
            EXPECT_EQ(preview->text(), caption);
            Click(preview);
            const auto* shown = d->findChild<TQELDataTypePreview*>();
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible()) << "the next Preview did not show";
            EXPECT_NE(preview->text(), caption);
            Click(preview);
        });
    });
}

// The CV calculator of the graph window, its CV stepped with the edit's own Up key: the
// calculation fails, in each of Windows calculator windows opened one after the other (each
// failure is reported); the next step in the last one calculates and draws.
void CalculatorStepFails(WindowFailureGuardTest& t, int windows)
{
    GraphMode mode(t);
    for (int window = 1; window <= windows; ++window) {
        SCOPED_TRACE(window);
        const bool last = window == windows;
        InModal<TQELCalculator>(CVCalcButton(QELGraph), [&](TQELCalculator* c) {
            ASSERT_EQ(c->CalcPageControl->currentWidget(), c->CVMeanTabSheet);
            TQELRealSpinEdit* value = c->CVSpinEdit;
            const QLabel* result = c->LowerMeanPanel;
            const QString shown = result->text();
            qel::FailNextAt(QStringLiteral("cv calculator"));
            Type(value, Qt::Key_Up);
            t.ExpectGuarded(c->windowTitle(), c, [&] {
                if (!last)
                    return;
                const qint64 picture = QELGraph->GraphImage->Picture.cacheKey();
                Type(value, Qt::Key_Up);
                EXPECT_NE(result->text(), shown) << "the next step was not calculated";
                EXPECT_NE(QELGraph->GraphImage->Picture.cacheKey(), picture) << "the next step was not drawn";
            });
            if (!last)
                Click(c->CloseButton);
        });
    }
}

// With the CV relationships retained from the calculator, the graph options' replication stepped
// with the edit's own Up key: their calculation fails; the next step calculates them.
void ReplicationStepFails(WindowFailureGuardTest& t)
{
    GraphMode mode(t);
    InModal<TQELCalculator>(CVCalcButton(QELGraph), [](TQELCalculator* c) {
        if (!c->RetainCB->isChecked())
            Press(c->RetainCB);
        Click(c->CloseButton);
    });
    ASSERT_TRUE(CVLineSettings.RetainOnExit);
    InModal<TQELGrGraph>(QELGraph->GraphButton, [&](TQELGrGraph* d) {
        Type(d->ReplNoSpinEdit, Qt::Key_Down);
        ASSERT_EQ(d->ReplNoSpinEdit->Value(), 1);
        ASSERT_TRUE(d->ReplSpinEdit->isEnabled());
        const int replication = d->ReplSpinEdit->Value();
        qel::FailNextAt(QStringLiteral("cv crossings"));
        Type(d->ReplSpinEdit, Qt::Key_Up);
        ASSERT_EQ(d->ReplSpinEdit->Value(), replication + 1);
        t.ExpectGuarded(d->windowTitle(), d, [&] {
            Type(d->ReplSpinEdit, Qt::Key_Up);
            EXPECT_GT(CVLineSettings.LowerMeans[1] + CVLineSettings.UpperMeans[1], 0.0)
                << "the relationships of the next step were not calculated";
            EXPECT_TRUE(d->ApplyButton->isEnabled());
        });
    });
}

// The data window's spreadsheet fails to paint (a paint that a scroll or an uncovered window
// brings); the next paint draws it.
void SpreadsheetPaintFails(WindowFailureGuardTest& t)
{
    ASSERT_NO_FATAL_FAILURE(t.OpenExampleCopy("TSH_Precision.KXD"));
    t.main->show();
    TQELDataGridView* view = QELData->GridView();
    QApplication::processEvents();
    ASSERT_TRUE(view->viewport()->isVisible());
    const int painted = view->PaintCount();
    qel::FailNextAt(QStringLiteral("spreadsheet painting"));
    view->viewport()->repaint();
    ASSERT_GT(view->PaintCount(), painted) << "the spreadsheet was not painted";
    t.ExpectGuarded(t.main->windowTitle(), t.main.get(), [view] {
        const int before = view->PaintCount();
        view->viewport()->repaint();
        EXPECT_GT(view->PaintCount(), before);
    });
}

// An automated run of the stored pointer "Nightly" over two input files that the protocol "Std"
// estimates and saves; the log is cleared at each run's start.
struct BatchRun {
    explicit BatchRun(WindowFailureGuardTest& t)
    {
        QDir scratch(t.folder.path());
        EXPECT_TRUE(scratch.mkdir(QStringLiteral("in")) && scratch.mkdir(QStringLiteral("out")));
        in = scratch.filePath(QStringLiteral("in"));
        out = scratch.filePath(QStringLiteral("out"));
        TAutoDataProtocol protocol = ReplicateRowsProtocol(ProgramFolder, out, QStringLiteral("V"));
        DataProtocolNames = QStringList { QStringLiteral("Std") };
        DataProtocolTexts = QStringList { DataProtocolToStr(protocol) };
        DataPointerNames = QStringList { QStringLiteral("Nightly") };
        DataPointerTexts = QStringList { TxtFilesPointer(ProgramFolder, in) };
        AutoDataHistory.WriteHist = true;
        AutoDataHistory.ClearLog = true;
        TQELAutoProgress::ScreenSizeOverride = QSize(1024, 768);
        for (const char* name : { "Std^one.txt", "Std^two.txt" }) {
            QFile f(QDir(in).filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            for (const QString& row : qeltest::ReplicateRows())
                f.write(row.toUtf8() + "\r\n");
        }
        t.main->show();
    }
    // The records of the last run.
    QStringList Log() const
    {
        QFile f(ProgramFolder + QStringLiteral("QELAuto.Log"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The data file the run saves for the input file Name.
    QString Saved(const char* name) const
    {
        return out + u'/' + QString::fromLatin1(name) + QStringLiteral(".KXD");
    }
    QString in, out;
};

// Watches a widget for one kind of event.
class EventWatch : public QObject {
public:
    EventWatch(QObject* watched, QEvent::Type type, std::function<void()> seen)
        : QObject(watched)
        , Type(type)
        , Seen(std::move(seen))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == Type)
            Seen();
        return false;
    }

private:
    QEvent::Type Type;
    std::function<void()> Seen;
};

// The next run window is closed with its Close button once its run is over, as the user does: the
// run ends by enabling Close, and the click comes from the event loop after that.
void CloseRunWhenOver()
{
    WhenModal<TQELAutoProgress>([](TQELAutoProgress* run) {
        QPushButton* close = run->CloseButton();
        const auto clickClose = [close] { QTimer::singleShot(0, close, [close] { Click(close); }); };
        if (run->RunCompleted())
            clickClose();
        else
            new EventWatch(close, QEvent::EnabledChange, [run, close, clickClose] {
                if (run->RunCompleted() && close->isEnabled())
                    clickClose();
            });
    });
}

// The pointer's name handed over by a second start, queued to the main window as the
// single-instance listener delivers it.
void HandOverPointer(WindowFailureGuardTest& t)
{
    QMetaObject::invokeMethod(
        t.main.get(), [&t] { t.main->CheckForFileorPointer(QStringLiteral("Nightly")); },
        Qt::QueuedConnection);
    QApplication::processEvents();
}

// After a failed start the main window's commands work again, and the next hand-over of the
// pointer runs to its end.
void NextRunCompletes(WindowFailureGuardTest& t, const BatchRun& run)
{
    EXPECT_TRUE(PendingPointer.isEmpty());
    EXPECT_TRUE(t.main->MainMenu(QStringLiteral("QELDataFileMenu"))->menuAction()->isEnabled())
        << "the menus the run's start locked are still locked";
    EXPECT_TRUE(t.main->SpeedButton(QStringLiteral("SSDataOpenSB"))->isEnabled());
    CloseRunWhenOver();
    HandOverPointer(t);
    EXPECT_EQ(QELAutoProgress, nullptr) << "the run window is still open";
    const QStringList log = run.Log();
    EXPECT_TRUE(log.contains(QStringLiteral(" Processing completed."))) << log.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(run.Saved("Std^two")));
}

// The start-up's run of a pointer argument, once the main window shows: its set-up fails.
void StartUpRunFails(WindowFailureGuardTest& t)
{
    BatchRun run(t);
    qel::FailNextAt(QStringLiteral("run set-up"));
    t.main->OpenStartDocument(QStringLiteral("Nightly"));
    t.main->StartPendingRun();
    t.ExpectGuarded(
        QStringLiteral("Automated data processing"), t.main.get(), [&] { NextRunCompletes(t, run); });
}

// A pointer handed over by a second start: the run's set-up fails.
void HandedOverRunFails(WindowFailureGuardTest& t)
{
    BatchRun run(t);
    qel::FailNextAt(QStringLiteral("run set-up"));
    HandOverPointer(t);
    t.ExpectGuarded(
        QStringLiteral("Automated data processing"), t.main.get(), [&] { NextRunCompletes(t, run); });
}

// The batch run, started from the run window's first activation: the estimation of its first file
// fails. The run reports it in its log, goes on to the next file and to its end, and the main
// window is back.
void BatchRunFileFails(WindowFailureGuardTest& t)
{
    BatchRun run(t);
    qel::FailNextAt(QStringLiteral("batch estimation"));
    CloseRunWhenOver();
    HandOverPointer(t);
    ASSERT_EQ(QELAutoProgress, nullptr) << "the run window is still open";
    const QStringList log = run.Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&run](const QString& line) {
        return line.endsWith(QStringLiteral("Data saved to file ") + run.Saved("Std^two") + u'.');
    })) << "the run did not go on to the next file";
    EXPECT_TRUE(log.contains(QStringLiteral(" Processing completed.")));
    EXPECT_FALSE(QFile::exists(run.Saved("Std^one")));
    t.ExpectLogged(
        log, QStringLiteral("Error:  ") + InjectedFailure + QStringLiteral("."), t.main.get(), [&] {
            EXPECT_TRUE(t.main->MainMenu(QStringLiteral("QELDataFileMenu"))->menuAction()->isEnabled());
            CloseRunWhenOver();
            HandOverPointer(t);
            const QStringList next = run.Log();
            EXPECT_FALSE(next.join(u'\n').contains(QStringLiteral("Error:")))
                << next.join(u'\n').toStdString();
            EXPECT_TRUE(QFile::exists(run.Saved("Std^one")));
        });
}

// The automated data processing window's history page, after a run wrote the log: View Log fails
// to set up the log window; the next View Log shows it.
void BatchLogViewFails(WindowFailureGuardTest& t)
{
    BatchRun run(t);
    CloseRunWhenOver();
    HandOverPointer(t);
    ASSERT_FALSE(run.Log().isEmpty()) << "no log to view";
    TQELAutoLog* const hidden = QELAutoLog;
    InModal<TQELDataBatch>(t.main->SpeedButton(QStringLiteral("SSBatchSB")), [&](TQELDataBatch* w) {
        QTabBar* pages = w->AutoDataPageControl->tabBar();
        QTest::mouseClick(pages, Qt::LeftButton, {}, pages->tabRect(1).center());
        ASSERT_EQ(w->AutoDataPageControl->currentIndex(), 1);
        qel::FailNextAt(QStringLiteral("log view"));
        Click(w->ViewLogButton);
        t.ExpectGuarded(w->windowTitle(), w, [&] {
            EXPECT_EQ(QELAutoLog, hidden) << "the start-up's log window is not back";
            int shown = 0;
            RejectNextModal<TQELAutoLog>(shown);
            Click(w->ViewLogButton);
            EXPECT_EQ(shown, 1) << "the next View Log did not show the log";
            EXPECT_EQ(QELAutoLog, hidden);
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
        { "InsetHighlightKey", InsetHighlightFails },
        { "GroupLabelPreview", LabelPreviewFails },
        { "CVCalculatorKey", [](WindowFailureGuardTest& t) { CalculatorStepFails(t, 1); } },
        { "CVCalculatorSecondWindow", [](WindowFailureGuardTest& t) { CalculatorStepFails(t, 2); } },
        { "ReplicationKey", ReplicationStepFails },
        { "StartUpRun", StartUpRunFails },
        { "HandedOverRun", HandedOverRunFails },
        { "BatchRunFile", BatchRunFileFails },
        { "SpreadsheetPaint", SpreadsheetPaintFails },
        { "BatchLogView", BatchLogViewFails },
    };
}

} // namespace qeltest
