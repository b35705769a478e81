#include "MainWindowTest.h"
#include "ScreenResize.h"
#include "WhenModal.h"

#include "common/Screenshot.h"
#include "datafiles/gui/ImportOptionsDialog.h"
#include "datafiles/gui/QELImportTextForm.h"
#include "grid/gui/QELDataGridView.h"
#include "lob/gui/QELLoBInputForm.h"
#include "platform/AtomicFile.h"
#include "shell/MainGlobals.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

namespace {

const QRect Screen1024(0, 0, 1024, 768);
const QRect Screen1280(0, 0, 1280, 1024);

QRect InWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Shown on screen: the widget and every parent up to its window.
bool Shown(const QWidget* w)
{
    return w->isVisibleTo(w->window()) && w->window()->isVisible();
}

QString Name(const QWidget* w)
{
    QString name
        = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        name += QStringLiteral(" \"%1\"").arg(b->text());
    else if (const auto* l = qobject_cast<const QLabel*>(w))
        name += QStringLiteral(" \"%1\"").arg(l->text().left(30));
    else if (const auto* g = qobject_cast<const QGroupBox*>(w))
        name += QStringLiteral(" \"%1\"").arg(g->title());
    return name;
}

// The text of a caption without its accelerator mark.
QString Caption(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
}

// What the window system's frame adds to the window's width.
int FrameWidth(const QWidget* w)
{
    return w->frameGeometry().width() - w->width();
}

// The blank-data view seen whole on the screen: the window within it, no control over another,
// every caption and sentence shown to its last character, the grid's scroll bar inside the window.
void ExpectWhole(TQELLoBInput* w, const QRect& screen)
{
    QApplication::processEvents();
    EXPECT_TRUE(screen.contains(w->frameGeometry()))
        << "frame " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
        << w->frameGeometry().width() << " x " << w->frameGeometry().height();
    const QList<QWidget*> all = w->findChildren<QWidget*>();
    for (QWidget* a : all) {
        if (!Shown(a) || a->isWindow() || w->GridView->isAncestorOf(a))
            continue;
        SCOPED_TRACE(Name(a).toStdString());
        EXPECT_TRUE(w->rect().contains(InWindow(a))) << "outside the window";
        for (QWidget* b : all) {
            if (b == a || b->parentWidget() != a->parentWidget() || !Shown(b) || w->GridView->isAncestorOf(b))
                continue;
            EXPECT_FALSE(InWindow(a).intersects(InWindow(b)))
                << "over " << Name(b).toStdString() << " at " << InWindow(b).x() << ".."
                << InWindow(b).right() << ", itself at " << InWindow(a).x() << ".." << InWindow(a).right();
        }
        if (auto* box = qobject_cast<QGroupBox*>(a)) {
            EXPECT_GE(box->contentsRect().width(), box->fontMetrics().horizontalAdvance(box->title()));
        }
        if (auto* label = qobject_cast<QLabel*>(a)) {
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            } else {
                EXPECT_GE(label->contentsRect().width(),
                    label->fontMetrics().horizontalAdvance(Caption(label->text())));
            }
        }
        // (The panel's tool buttons show pictures.)
        if (auto* button = qobject_cast<QAbstractButton*>(a); button && !qobject_cast<QToolButton*>(a)) {
            EXPECT_GE(button->width(), button->minimumSizeHint().width());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(a)) {
            EXPECT_GE(edit->width(), edit->minimumSizeHint().width());
        }
    }
    EXPECT_TRUE(w->rect().contains(InWindow(w->GridView))) << "the grid runs off the window";
}

// A click on the radio button's round mark (the button takes clicks on its mark and its caption).
void ClickRadio(QRadioButton* r)
{
    QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->fontMetrics().height() / 2 + 2, r->height() / 2));
}

struct LoBInputScreenFitTest : qeltest::MainWindowTest<> {
    void TearDown() override
    {
        ImportOptionsDialog::SetRunner({});
        MainWindowTest::TearDown();
    }
    // The main window with Ferritin_Precision.KXS estimated, and a text file of 60 blank
    // replicates that the import dialog is given.
    void OpenWithBlanks()
    {
        OpenMainWindow();
        ASSERT_NO_FATAL_FAILURE(OpenExampleCopy("Ferritin_Precision.KXS"));
        main->SSEstFreeVFSBClick();
        ASSERT_TRUE(QELData->QELDataGrid()->VFEstimated());
        QStringList values;
        for (int i = 0; i < 60; ++i)
            values << QString::number(-0.6 + 0.05 * i, 'f', 2);
        const QString blanks = folder.file(QStringLiteral("blanks.txt"));
        ASSERT_TRUE(qel::WriteFileAtomically(blanks, values.join(QStringLiteral("\r\n")).toUtf8()));
        ImportOptionsDialog::SetRunner([blanks](QDialog& d) {
            if (auto* t = dynamic_cast<TQELImportText*>(&d))
                t->FileEdit->setText(blanks);
            d.done(QDialog::Accepted);
            return d.result();
        });
    }
    // The LoB window from its tool button, the nonparametric blanks imported from the text file
    // and shown; then action, then the data accepted and the window closed.
    void WithBlankView(const std::function<void(TQELLoBInput*)>& action)
    {
        bool shown = false;
        qeltest::WhenModal<TQELLoBInput>([&](TQELLoBInput* w) {
            ClickRadio(w->NonparaRadioButton);
            ClickRadio(w->NonparaTextRadioButton);
            QTest::mouseClick(w->NonparaImportButton, Qt::LeftButton);
            shown = w->RightPanel->isVisible();
            if (shown)
                action(w);
            QTest::mouseClick(w->ExitButton, Qt::LeftButton);
            w->reject();
        });
        // The tool bar shows one of the three LoB buttons, by the blank data the file holds.
        QToolButton* button = nullptr;
        for (const char* name : { "SSLoBInputSB", "SSLoBInputBSB", "SSLoBInputBDSB" })
            if (QToolButton* b = main->SpeedButton(QString::fromLatin1(name)); b && !b->isHidden() && !button)
                button = b;
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(shown) << "the blank data were not shown";
    }
    static void Shot(QWidget* w, const char* name)
    {
        QApplication::processEvents();
        if (!qeltest::ScreenshotFolder().isEmpty())
            qeltest::SaveScreenshot(w, QString::fromLatin1(name));
    }
    qeltest::ScreenResize screen;
};

} // namespace

TEST_F(LoBInputScreenFitTest, BlankViewIsWholeOnEachScreen)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithBlanks());
    for (const QRect& shape : { Screen1024, Screen1280 }) {
        SCOPED_TRACE(shape.width());
        screen.To(shape);
        WithBlankView([&](TQELLoBInput* w) {
            ExpectWhole(w, shape);
            EXPECT_EQ(w->width(), std::min(1104, shape.width() - FrameWidth(w)));
            Shot(w, shape.width() == 1024 ? "lob_blank_view_1024" : "lob_blank_view_1280");
        });
    }
}

TEST_F(LoBInputScreenFitTest, BlankViewFollowsADisplayChange)
{
    ASSERT_NO_FATAL_FAILURE(OpenWithBlanks());
    const struct {
        const char* Name;
        QRect From, To;
    } rows[] = { { "1280 x 1024 to 1024 x 768", Screen1280, Screen1024 },
        { "1024 x 768 to 1280 x 1024", Screen1024, Screen1280 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        screen.To(row.From);
        WithBlankView([&](TQELLoBInput* w) {
            screen.To(row.To);
            ExpectWhole(w, row.To);
            EXPECT_EQ(w->width(), std::min(1104, row.To.width() - FrameWidth(w)));
            // Back to the method view: its own width, centred on the new screen.
            QTest::mouseClick(w->ExitButton, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_FALSE(w->RightPanel->isVisible());
            EXPECT_TRUE(row.To.contains(w->frameGeometry()));
            EXPECT_EQ(w->x(), (row.To.width() - w->frameGeometry().width()) / 2);
            QTest::mouseClick(w->NonparaImportButton, Qt::LeftButton);
            ExpectWhole(w, row.To);
        });
    }
}
