/*
 * Drives the design dialog of the sorted-data listing without a user and checks its preview, font
 * and colour dialogs, scheme storage and scrolling. A Listing builds a real listing window with
 * known values, and Open puts the designer on top of it. Dialogs are worked through replaceable
 * callbacks, or through a timer or watches that act while a modal loop runs, so these have to be
 * in place before the click that opens the dialog. Messages go to a recorder, and stored schemes
 * go to a scratch folder.
 */
#include "datafiles/gui/QELVDataDesignForm.h"

#include "datafiles/gui/QELViewDataForm.h"
#include "platform/FormatSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/gui/FontChooserDialog.h"
#include "platform/gui/MessageService.h"
#include "platform/gui/QELListBox.h"
#include "settings/SettingsFiles.h"

#include "common/ModalWatch.h"
#include "common/Screenshot.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <vector>

namespace {

qel::DVDesignScheme Defaults()
{
    qel::DVDesignScheme d;
    qel::SetSchemeDefaults(d);
    return d;
}

// A listing of N values 60 + k / 10 as the listing command opens it.
struct Listing {
    TQELViewData w;
    // Texts and tags go in first; SetLabels, MakeListBox and CheckFormSize then run in that order,
    // so the size is checked with labels and rows in place.
    explicit Listing(int N)
        : w(nullptr, Defaults(), false)
    {
        // Element 0 is a filler: values and ranks count from 1, hence N + 1 elements.
        std::vector<double> values(static_cast<std::size_t>(N) + 1, 0.0);
        std::vector<int> index(static_cast<std::size_t>(N) + 1, 0);
        for (int k = 1; k <= N; ++k) {
            values[static_cast<std::size_t>(k)] = 60 + k / 10.0;
            index[static_cast<std::size_t>(k)] = k;
        }
        w.SetValues(values, index);
        w.SetLabel()->setText("   Set:  QC 1");
        w.NLabel()->setText("   N = " + QString::number(N));
        w.MeanLabel()->setText("   Mean = 61.5");
        w.SDLabel()->setText("   SD = 0.25");
        w.CVLabel()->setText("   CV = 0.41%");
        w.Tag = N;
        w.SetLabelTag = static_cast<int>(QString::number(N).size());
        w.NLabelTag = 8;
        w.MeanLabelTag = 3;
        w.SDLabelTag = 30;
        w.SetLabels();
        w.MakeListBox();
        w.CheckFormSize();
    }
};

class VDataDesign : public ::testing::Test {
protected:
    VDataDesign()
        : messages(recorder)
    {
        qel::SetDecimalSeparator(QLatin1Char('.'));
        // Stored schemes are written to and read from the fixture's own folder, so a test that
        // expects none is not disturbed by one that saves.
        options.ProgramFolder = qel::WithTrailingSlash(folder.path());
        // Accepts every font, so the result does not depend on Arial or Courier New being
        // installed. The setting outlives the fixture unless it is undone, which is why the
        // destructor clears it.
        qel::SetSchemeFontTest([](const QString&, const QString&) { return true; });
    }
    ~VDataDesign() override { qel::SetSchemeFontTest(nullptr); }
    // The designer prepared as the listing's Designer button prepares it.
    std::unique_ptr<TQELVDataDesign> Open(Listing& l)
    {
        auto d = std::make_unique<TQELVDataDesign>(&l.w, l.w.Design(), options);
        // The number of preview rows, capped at 20: 5 values give 5 rows, 300 give 20. It is set
        // before MakePrevListBox builds them.
        d->Tag = std::min(l.w.Tag, 20);
        d->SetPrevLabels();
        d->MakePrevListBox();
        d->UpdateScrollBars();
        d->ResetScrollBox();
        return d;
    }
    QStringList Texts() const
    {
        QStringList t;
        for (const qel::MessageRequest& r : recorder.requests)
            t << r.text;
        return t;
    }

    qeltest::ScratchFolder folder;
    // Members are built in this order and destroyed in reverse; messages is constructed from
    // recorder, so recorder must stand before it.
    qel::RecordingMessageService recorder;
    qel::ScopedMessageService messages;
    qel::VDataDesignOptions options;
};

} // namespace

TEST_F(VDataDesign, PreviewShowsTheFirstRowsBetweenTwoBlankRows)
{
    for (int n : { 5, 300 }) {
        SCOPED_TRACE(n);
        Listing l(n);
        auto d = Open(l);
        const int rows = std::min(n, 20);
        ASSERT_EQ(d->PreviewRows.size(), rows + 2);
        EXPECT_EQ(d->PreviewRows.first(), QString(100, QLatin1Char(' ')));
        EXPECT_EQ(d->PreviewRows.last(), QString(100, QLatin1Char(' ')));
        // Both lists have a blank row at index 0, so the same k names the same value in each.
        for (int k = 1; k <= rows; ++k)
            EXPECT_EQ(d->PreviewRows[k], l.w.DVListBox()->item(k)->text());
        EXPECT_EQ(d->ListHeight, d->RowHeight * (rows + 2));
        EXPECT_EQ(d->MeanPrevLabel->text(), QStringLiteral("   Mean = 61.5"));
        if (n == 300 && !qeltest::ScreenshotFolder().isEmpty()) {
            d->show();
            QApplication::processEvents();
            qeltest::SaveScreenshot(d.get(), QStringLiteral("vdatadesign"));
        }
    }
}

TEST_F(VDataDesign, FontDialogApplyAndCancel)
{
    Listing l(5);
    auto d = Open(l);
    const qel::DVDesignScheme start = d->Work;
    // Size 20 is refused on Apply; the preview keeps its font.
    d->RunFontDialog = [&](qel::FontChooserDialog& f) {
        // The callback stands in for the user: it works the dialog and returns the result the
        // dialog would close with.
        QFont font = f.CurrentFont();
        font.setPointSize(20);
        f.SetCurrentFont(font);
        EXPECT_EQ(f.Refusal(), QStringLiteral("Size must be between 8 and 16 points."));
        f.ApplyClick();
        EXPECT_EQ(d->Work.DVTextSize, start.DVTextSize);
        return int(QDialog::Rejected);
    };
    d->TextFontButton->click();
    EXPECT_EQ(d->Work, start);
    // A heading applied and then cancelled comes back.
    int applied = 0;
    d->RunFontDialog = [&](qel::FontChooserDialog& f) {
        QFont font = f.CurrentFont();
        font.setPointSize(15);
        f.SetCurrentFont(font);
        f.ApplyClick();
        // Has to be read inside the callback, since the cancel puts the old size back before
        // click() returns.
        applied = d->Work.DVHeadSize;
        return int(QDialog::Rejected);
    };
    d->SumFontButton->click();
    EXPECT_EQ(applied, 15);
    EXPECT_EQ(d->Work, start);
    // The label height follows the font size: 10 gives 26 and 15 would give 39, so a height left
    // over from the applied font would show here.
    EXPECT_EQ(d->SetPrevLabel->height(), int(std::lround(2.6 * start.DVHeadSize)));
}

TEST_F(VDataDesign, ColourChooserCancelAndRestore)
{
    Listing l(5);
    auto d = Open(l);
    const qel::DVDesignScheme start = d->Work;
    d->RunColorDialog = [&](TQELFullColorDialog& c) {
        EXPECT_EQ(c.windowTitle(), QStringLiteral(" Sorted data background"));
        // The window title, leading blank included, tells the client which colour slot to set.
        qel::OpenColorChooserClient(QStringLiteral("TQELVDataDesign"))
            ->ApplySlotColor(c.windowTitle(), qel::clYellow);
        EXPECT_EQ(d->Work.DVBGColor, qel::clYellow);
        return int(QDialog::Rejected);
    };
    d->BGColorButton->click();
    EXPECT_EQ(d->Work.DVBGColor, start.DVBGColor);

    // No stored scheme: the information and nothing changes.
    d->Work.DVTextSize = 14;
    d->RestoreButton->click();
    EXPECT_EQ(Texts(), QStringList { QStringLiteral("Could not find a stored User default scheme.") });
    EXPECT_EQ(recorder.requests.first().icon, qel::MessageIcon::Information);
    // 14 differs from the default size of 10, so a restore that fell back to the program default
    // would be noticed.
    EXPECT_EQ(d->Work.DVTextSize, 14);
    // The program default: Arial 10 bold heading, Courier New 10 list, window colours.
    d->ProgramRestoreButton->setChecked(true);
    d->RestoreButton->click();
    EXPECT_EQ(d->Work.DVHeadFont, QStringLiteral("Arial"));
    EXPECT_EQ(d->Work.DVTextFont, QStringLiteral("Courier New"));
    EXPECT_EQ(d->Work.DVHeadSize, 10);
    EXPECT_EQ(d->Work.DVTextSize, 10);
    EXPECT_EQ(d->Work.DVHeadStyle, TFontStyles(fsBold));
    EXPECT_EQ(d->Work.DVBGColor, qel::clWindow);
    EXPECT_EQ(d->Work.DVTextColor, qel::clWindowText);
}

TEST_F(VDataDesign, ListingDesignerButtonTakesTheSchemeAndStoresIt)
{
    Listing l(8);
    // The hook is static and captures the fixture, so it must be cleared before the test ends. It
    // passes the fixture's options, which keeps the saved scheme in the scratch folder.
    TQELViewData::OpenDesigner = [this](TQELViewData* listing, qel::DVDesignScheme& s) {
        return qel::RunVDataDesign(listing, s, options);
    };
    // Queued before the click because click() does not return while the designer is open; the
    // timer fires inside the designer's modal event loop.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TQELVDataDesign*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(QELVDataDesign, d);
        EXPECT_EQ(d->Tag, 8);
        qel::OpenColorChooserClient(QStringLiteral("TQELVDataDesign"))
            ->ApplySlotColor(QStringLiteral(" Sorted data background"), qel::clCream);
        d->SaveCheckBox->setChecked(true);
        d->OKButton->click();
    });
    l.w.DesignButton()->click();
    TQELViewData::OpenDesigner = nullptr;
    EXPECT_EQ(QELVDataDesign, nullptr);
    EXPECT_EQ(l.w.Design().DVBGColor, qel::clCream);
    qel::DVDesignScheme stored;
    int status = 0;
    ASSERT_TRUE(qel::ReadScheme(options.ProgramFolder, stored, status));
    EXPECT_EQ(stored.DVBGColor, qel::clCream);
    EXPECT_TRUE(recorder.requests.isEmpty());
}

// From the listing's Designer button, the heading font dialog as the user works it: a font taken
// with Apply shows at once; OK with a font outside the ANSI character set closes the dialog, says
// so, and counts as a cancel, so the heading font of before the dialog is back.
TEST_F(VDataDesign, OkWithAFontOfAnotherCharacterSetCountsAsCancelled)
{
    // Without a font that is judged non-Latin the test could not reach the refusal, so it stops
    // here.
    ASSERT_FALSE(qel::FontHasLatinCharSet(QStringLiteral("OpenSymbol")));
    Listing l(8);
    l.w.show();
    TQELViewData::OpenDesigner = [this](TQELViewData* listing, qel::DVDesignScheme& s) {
        return qel::RunVDataDesign(listing, s, options);
    };
    const qel::DVDesignScheme start = l.w.Design();
    // The expectations in the callbacks count only if the callbacks ran; ran catches a dialog that
    // never opened.
    bool ran = false, closedByOK = false;
    int applied = 0;
    // Each watch is set up before the click that opens its window, since that click blocks until
    // the window closes. The callback returns false for other windows, and true once it has dealt
    // with its own.
    new qeltest::ModalWatch([&](QWidget* window) {
        auto* d = qobject_cast<TQELVDataDesign*>(window);
        if (!d)
            return false;
        new qeltest::ModalWatch([&](QWidget* fontWindow) {
            auto* f = qobject_cast<qel::FontChooserDialog*>(fontWindow);
            if (!f)
                return false;
            ran = true;
            QFont font = f->CurrentFont();
            font.setPointSize(15);
            f->SetCurrentFont(font);
            QTest::mouseClick(f->ApplyButton(), Qt::LeftButton);
            applied = d->Work.DVHeadSize;
            QFont symbol(QStringLiteral("OpenSymbol"));
            // 12 lies within the 8 to 16 limit, so the size cannot be the reason for the refusal.
            symbol.setPointSize(12);
            f->SetCurrentFont(symbol);
            QTest::mouseClick(f->OKButton(), Qt::LeftButton);
            closedByOK = !f->isVisible();
            // If OK left the dialog open, Cancel closes it, because the modal loop would otherwise
            // keep the test waiting.
            if (f->isVisible())
                QTest::mouseClick(f->CancelButton(), Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(d->SumFontButton, Qt::LeftButton);
        EXPECT_EQ(d->Work, start);
        EXPECT_EQ(d->SetPrevLabel->font().pointSize(), start.DVHeadSize);
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        return true;
    });
    QTest::mouseClick(l.w.DesignButton(), Qt::LeftButton);
    TQELViewData::OpenDesigner = nullptr;
    ASSERT_TRUE(ran);
    EXPECT_EQ(applied, 15);
    EXPECT_TRUE(closedByOK);
    EXPECT_EQ(Texts(), QStringList { qel::AnsiCharSetOnlyText });
    EXPECT_EQ(l.w.Design(), start);
}

// The preview scrolls with Alt and the navigation keys, and with the wheel, whichever control has
// the focus and wherever the wheel turns in the designer.
TEST_F(VDataDesign, PreviewScrollsFromTheFocusedButton)
{
    Listing l(300);
    auto d = Open(l);
    d->resize(640, 300); // a preview lower than its 20 rows
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    QApplication::setActiveWindow(d.get());
    d->BGColorButton->setFocus();
    QScrollBar* bar = d->PrevScrollBox->verticalScrollBar();
    // The wheel step below moves three rows; with less room the bar would stop at its maximum and
    // the check would fail for the wrong reason.
    ASSERT_GT(bar->maximum(), 3 * d->RowHeight) << "the preview must scroll";
    // Sends the key to whichever widget has the focus and not to the preview, because the
    // forwarding is what is tested.
    const auto key = [](int k, Qt::KeyboardModifiers m = Qt::AltModifier) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(k), m);
    };
    key(Qt::Key_Down);
    EXPECT_EQ(bar->value(), d->RowHeight) << "Alt+Down";
    key(Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum()) << "Alt+End";
    key(Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0) << "Alt+Home";
    EXPECT_EQ(QApplication::focusWidget(), d->BGColorButton);
    // An angle of -120 is one wheel notch towards the user. The bar stands at 0 after Alt+Home, so
    // the expected value is exactly three rows.
    QWheelEvent wheel(QPointF(5, 5), d->PrevScrollBox->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(d->PrevScrollBox->viewport(), &wheel);
    EXPECT_EQ(bar->value(), 3 * d->RowHeight) << "the wheel over the preview";
}
