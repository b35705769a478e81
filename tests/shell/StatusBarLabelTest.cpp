// The status bar as the user sees it: the data-type label and the long hints of the buttons.
#include "MainWindowTest.h"
#include "OpenButtonPick.h"
#include "ScreenResize.h"
#include "WhenModal.h"
#include "WindowFailureGuard.h"

#include "common/DocumentRoundTrip.h"
#include "numeric/gui/LabelMarkupDraw.h"
#include "shell/QELOptionsForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include <QLabel>
#include <QPainter>
#include <QStatusBar>

namespace {

using namespace qeltest;

class StatusBarLabelTest : public MainWindowTest<> {
protected:
    void SetUp() override
    {
        MainWindowTest<>::SetUp();
        OpenMainWindow();
        main->resize(1024, 768);
        main->show();
        QApplication::processEvents();
    }

    // The example data file saved under Name with DataType as its data type.
    QString ExampleWithDataType(const QString& name, const QString& dataType)
    {
        QFile in(ExampleFilePath(QStringLiteral("TSH_Precision.KXD")));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        TQELDataGrid grid;
        EXPECT_EQ(OpenSavedDocument(in.readAll(), grid), QString());
        grid.DataType = dataType;
        const QString path = QDir(folder.path()).filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(SavedDocumentBytes(grid));
        return path;
    }

    QImage CoverPicture() const
    {
        auto* cover = main->findChild<QLabel*>(QStringLiteral("CoverImage"));
        return cover ? cover->pixmap().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
    }

    // The label as the markup renderer draws it in the status bar's bold font, button text on
    // button face, laid from the left top corner of a picture of the given size.
    QImage RenderedLabel(const QString& label, const QSize& size) const
    {
        const QPalette pal = main->palette();
        const QColor face = pal.color(QPalette::Active, QPalette::Button);
        QFont f = main->statusBar()->font();
        f.setBold(true);
        int w = 0;
        int h = 0;
        const QImage rendered
            = MeasureMarkupLabel(f, pal.color(QPalette::Active, QPalette::ButtonText), face, label, w, h);
        QImage expected(size, QImage::Format_RGB32);
        expected.fill(face);
        QPainter p(&expected);
        p.drawImage(QPoint(0, 0), rendered);
        return expected;
    }
};

// A data type with markup shows rendered (here a Greek mu), not as its markup codes.
TEST_F(StatusBarLabelTest, OpenedFileShowsItsDataTypeRenderedFromItsMarkup)
{
    const struct {
        const char* name;
        const char* dataType;
    } rows[] = {
        { "plain", "TSH mU/L" },
        { "symbol", "Ferritin @Gm@g/L" },
        { "superscript", "Cells x10@U9/L" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path
            = ExampleWithDataType(QString::fromLatin1(row.name) + QStringLiteral(".KXD"), row.dataType);
        OpenThroughTheOpenButton(*main, path);
        QApplication::processEvents();
        ASSERT_TRUE(QELData && QELData->QELDataGrid());
        ASSERT_EQ(QELData->QELDataGrid()->DataType, QString::fromLatin1(row.dataType));
        const QImage shown = CoverPicture();
        ASSERT_FALSE(shown.isNull());
        EXPECT_TRUE(shown == RenderedLabel(QString::fromLatin1(row.dataType), shown.size()));
    }
}

// A wider screen widens panel 1: the data type is drawn again over the whole new width, in the
// font size chosen for the new panels.
TEST_F(StatusBarLabelTest, DataTypeIsDrawnAgainWhenTheScreenWidens)
{
    ScreenResize screen;
    screen.To(QRect(0, 0, 1024, 768));
    const QString path = ExampleWithDataType(QStringLiteral("wide.KXD"), QStringLiteral("Ferritin @Gm@g/L"));
    OpenThroughTheOpenButton(*main, path);
    QApplication::processEvents();
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    ASSERT_EQ(CoverPicture().width(), 1024 - 1024 * 360 / 640);

    screen.To(QRect(0, 0, 1600, 1200));
    const QImage shown = CoverPicture();
    EXPECT_EQ(shown.width(), 1600 - 1600 * 360 / 640);
    EXPECT_EQ(shown.height(), main->statusBar()->height());
    EXPECT_TRUE(shown == RenderedLabel(QStringLiteral("Ferritin @Gm@g/L"), shown.size()));
}

// A new colour scheme of the system shows in the data-type label too, with or without a file open.
TEST_F(StatusBarLabelTest, DataTypeLabelFollowsANewColourScheme)
{
    const QPalette before = QApplication::palette();
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore { before };
    const QColor face(0x40, 0x80, 0x20);
    const QColor text(0xF0, 0xE0, 0x10);
    for (const bool withFile : { false, true }) {
        SCOPED_TRACE(withFile ? "file open" : "no file");
        if (withFile) {
            OpenThroughTheOpenButton(
                *main, ExampleWithDataType(QStringLiteral("scheme.KXD"), QStringLiteral("TSH mU/L")));
            QApplication::processEvents();
            ASSERT_TRUE(QELData && QELData->QELDataGrid());
        }
        QPalette scheme = before;
        scheme.setColor(QPalette::Button, withFile ? text : face);
        scheme.setColor(QPalette::ButtonText, withFile ? face : text);
        QApplication::setPalette(scheme);
        QApplication::processEvents();
        const QImage shown = CoverPicture();
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(QColor(shown.pixel(shown.width() - 1, shown.height() - 1)), withFile ? text : face);
        if (withFile)
            EXPECT_TRUE(shown == RenderedLabel(QStringLiteral("TSH mU/L"), shown.size()));
    }
}

class FlyHintsTest : public StatusBarLabelTest { };

// "Show fly-over hints" switched off in the options ends the pop-ups of the buttons; their long
// hints still come up in the status bar when the mouse is over them.
TEST_F(FlyHintsTest, HintsOffKeepTheLongHintsInTheStatusBar)
{
    ShowDataHints = true;
    main->UpdateFlyHints();
    QToolButton* open = main->SpeedButton(QStringLiteral("SSDataOpenSB"));
    ASSERT_EQ(open->toolTip(), QStringLiteral("Open file from disk"));

    WhenModal<TQELOptions>([](TQELOptions* d) {
        d->OptionsPageControl->setCurrentWidget(d->DataSheet);
        Click(d->DataHints);
        d->SaveCheckBox->setChecked(false);
        Click(d->OKButton);
    });
    Click(main->SpeedButton(QStringLiteral("SSGenOptionsSB")));
    QApplication::processEvents();
    ASSERT_FALSE(ShowDataHints);
    EXPECT_TRUE(open->toolTip().isEmpty());

    // The mouse comes over the button, and leaves over the status bar (no later window finds it
    // over a button).
    const auto leave = qScopeGuard([this] {
        QTest::mouseMove(main.get(), QPoint(main->width() - 2, main->height() - 2));
        QApplication::processEvents();
    });
    QTest::mouseMove(main.get(), QPoint(2, main->height() / 2));
    QTest::mouseMove(open, open->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(main->StatusText(), QStringLiteral("Open a Data, SD or Regression file from disk"));
}

// The hint of the button under the mouse takes panel 0 only: the data type stays in sight beside it.
TEST_F(FlyHintsTest, AHintLeavesTheDataTypeInSight)
{
    OpenThroughTheOpenButton(
        *main, ExampleWithDataType(QStringLiteral("hint.KXD"), QStringLiteral("TSH mU/L")));
    QApplication::processEvents();
    ASSERT_TRUE(QELData && QELData->QELDataGrid());
    auto* cover = main->findChild<QLabel*>(QStringLiteral("CoverImage"));
    auto* panel0 = main->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
    ASSERT_TRUE(cover && panel0);
    const auto leave = qScopeGuard([this] {
        QTest::mouseMove(main.get(), QPoint(main->width() - 2, main->height() - 2));
        QApplication::processEvents();
    });
    QToolButton* close = main->SpeedButton(QStringLiteral("SSDataCloseSB"));
    QTest::mouseMove(main.get(), QPoint(2, main->height() / 2));
    QTest::mouseMove(close, close->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(
        main->StatusText(), QStringLiteral("Close file (if modified you will be prompted to save it first)"));
    EXPECT_TRUE(panel0->isVisible());
    EXPECT_TRUE(cover->isVisible());
    EXPECT_TRUE(cover->pixmap().toImage().convertToFormat(QImage::Format_RGB32)
        == RenderedLabel(QStringLiteral("TSH mU/L"), cover->pixmap().size()));
}

} // namespace
