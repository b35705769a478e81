#include "lob/gui/LoBPainter.h"
#include "lob/gui/QELLoBDesignForm.h"
#include "lob/gui/QELLoBOutputForm.h"
#include "lob/gui/QELOverrideLTempForm.h"
#include "numeric/gui/QELSymbolsForm.h"
#include "platform/gui/QELDataTypePreviewForm.h"

#include "common/Screenshot.h"
#include "graphdialogs/gui/PlotPicture.h"
#include "grid/gui/QELSpinEdit.h"
#include "numeric/gui/FontsGui.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace qel::lob;

namespace {

// A nonparametric result with both intervals, the blank values all above zero.
TLoBResults Nonparametric()
{
    TLoBResults R;
    R.LoBMethod = 3;
    R.LoBNumCI = 2;
    R.LoBValue = 2.225;
    R.LoBCI1 = 2.1;
    R.LoBCI2 = 2.35;
    R.LoDValue = 3.1;
    R.LoDSD = 0.5;
    R.LoDCI1 = 2.9;
    R.LoDCI2 = 3.4;
    return R;
}

class LoBPlotWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = WorkingTemplate;
        SetDefaultGraphTemplate(WorkingTemplate);
    }
    void TearDown() override { WorkingTemplate = saved; }
    void Shot(QWidget* w, const char* name)
    {
        QApplication::processEvents();
        if (qeltest::ScreenshotFolder().isEmpty())
            return;
        qeltest::SaveScreenshot(w, QString::fromLatin1(name));
        // The whole screen, with the pop-ups beside the window.
        if (QScreen* screen = w->screen())
            screen->grabWindow(0).save(
                QDir(qeltest::ScreenshotFolder())
                    .filePath(QString::fromLatin1(name) + QStringLiteral("_screen.png")));
    }
    TGraphTemplate saved;
};

} // namespace

TEST_F(LoBPlotWindowTest, NonparametricForcesTheZeroOrigin)
{
    TQELLoBOutput w(nullptr, Nonparametric(), {});
    const TLoBPlotUnit& U = LoBPlotUnit();
    EXPECT_FALSE(U.LoBZeroOptional);
    EXPECT_TRUE(w.ZeroCheckBox->isChecked());
    EXPECT_FALSE(w.ZeroCheckBox->isEnabled());
    w.show();
    w.DisplayLoB();
    w.Tag = 1;
    EXPECT_TRUE(DistributionCurve(U, 1).empty());
    Shot(&w, "lob_plot_nonparametric");
    // Hiding the distributions: no Y axis, a "0" at the origin; the limit lines stay.
    w.DistCheckBox->setChecked(false);
    EXPECT_FALSE(U.LoBShowDist);
    EXPECT_EQ(XMajorTicks(U).front().Text, QStringLiteral("0"));
    Shot(&w, "lob_plot_no_distributions");
    w.reject();
}

TEST_F(LoBPlotWindowTest, DistributionsAndZeroOrigin)
{
    TLoBResults R = Nonparametric();
    R.LoBMethod = 2;
    R.LoBMean = 1.5;
    R.LoBSD0 = 0.4;
    R.LoBNumCI = 0;
    TQELLoBOutput w(nullptr, R, {});
    TLoBPlotUnit& U = LoBPlotUnit();
    EXPECT_FALSE(w.CICheckBox->isEnabled());
    EXPECT_FALSE(w.CICheckBox->isChecked());
    EXPECT_FALSE(w.PopupItems[7]->isEnabled());
    w.show();
    w.DisplayLoB();
    w.Tag = 1;
    // Hiding the distributions forces the zero origin; showing them again keeps it, selectable.
    w.DistCheckBox->setChecked(false);
    EXPECT_TRUE(U.LoBZeroOrigin);
    EXPECT_TRUE(w.ZeroCheckBox->isChecked());
    EXPECT_FALSE(w.ZeroCheckBox->isEnabled());
    w.DistCheckBox->setChecked(true);
    EXPECT_TRUE(U.LoBZeroOrigin);
    EXPECT_TRUE(w.ZeroCheckBox->isEnabled());
    // Choosing the template in force does nothing; Cancel of an untouched override dialog does not redraw.
    int draws = 0;
    w.S.UpdateProgressBar = [&draws] { ++draws; };
    w.TempBoxChange();
    EXPECT_EQ(draws, 0);
    w.OverrideCheckBox->click();
    w.RunDialog = [](QDialog& d) {
        EXPECT_NE(dynamic_cast<TQELOverrideLTemp*>(&d), nullptr);
        return int(QDialog::Rejected);
    };
    w.AdjustButtonClick();
    EXPECT_EQ(draws, 0);
    // OK of the override dialog with the comma converts the label texts and redraws.
    const qel::ScopedDecimalSeparator point(QLatin1Char('.'));
    U.LoBLabelText = QStringLiteral("LoB = 2.225");
    U.LoBDecSep = QLatin1Char('.');
    w.RunDialog = [](QDialog& d) {
        auto* o = dynamic_cast<TQELOverrideLTemp*>(&d);
        if (o) {
            o->show();
            if (!qeltest::ScreenshotFolder().isEmpty())
                qeltest::SaveScreenshot(o, QStringLiteral("lob_override"));
            o->CommaRadioButton->setChecked(true);
        }
        return int(QDialog::Accepted);
    };
    w.AdjustButtonClick();
    EXPECT_EQ(WorkingTemplate.DecSep, QStringLiteral("C"));
    EXPECT_EQ(U.LoBLabelText, QStringLiteral("LoB = 2,225"));
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(U.LoBDecSep, QLatin1Char(','));
    // OK of the design dialog after a change of the maximum frequency resets both labels.
    U.LoBLabelY[1] = U.LoBLabelY[2] = 0.4;
    w.RunDialog = [](QDialog& d) {
        auto* dd = dynamic_cast<TQELLoBDesign*>(&d);
        if (dd)
            dd->HeightSpinEdit->SetValue(75);
        return int(QDialog::Accepted);
    };
    w.DesignButtonClick();
    EXPECT_DOUBLE_EQ(U.LoBMaxRelFreq, 0.75);
    EXPECT_EQ(draws, 2);
    EXPECT_NEAR(U.LoBLabelY[1], U.G.LoBLoDPeak + 0.05, 1e-5); // placed again by the drawing
    w.reject();
}

TEST_F(LoBPlotWindowTest, SystemSeparatorChangeFollowsInTheLabels)
{
    WorkingTemplate.DecSep = QStringLiteral("S");
    TQELLoBOutput w(nullptr, Nonparametric(), {});
    TLoBPlotUnit& U = LoBPlotUnit();
    U.LoBLabelText = QStringLiteral("LoB = 2.225");
    U.LoDLabelText = QStringLiteral("LoD");
    const qel::ScopedDecimalSeparator comma(QLatin1Char(','));
    w.UpdateDecimal(QLatin1Char('.'));
    EXPECT_EQ(U.LoBLabelText, QStringLiteral("LoB = 2,225"));
    EXPECT_EQ(U.LoDLabelText, QStringLiteral("LoD"));
    // The summary lines are built with the separator in force.
    w.MakeLoBSummary();
    EXPECT_TRUE(w.LoBSummaryLines.contains(QStringLiteral("1U  -  LoB  -  1,645 x f(U)**0,5  =  0")));
}

TEST_F(LoBPlotWindowTest, DesignStyleBoxShowsItsPatternWhenClosed)
{
    TQELLoBOutput w(nullptr, Nonparametric(), {});
    TQELLoBDesign d(&w);
    d.StyleComboBox->resize(90, 26);
    const QColor fg = qel::ToQColor(WorkingTemplate.GraphColor);
    ASSERT_NE(fg, qel::ToQColor(WorkingTemplate.BGColor));
    // In the middle of the closed box a graph-colour pixel continues up-right for style 0 and
    // down-right for style 1; every fourth pixel of a row is graph-coloured.
    for (int style : { 0, 1 }) {
        d.StyleComboBox->setCurrentIndex(style);
        const QImage img = d.StyleComboBox->grab().toImage();
        const int y = img.height() / 2;
        int x = 12;
        while (x < 20 && img.pixelColor(x, y) != fg)
            ++x;
        ASSERT_LT(x, 20) << "style " << style;
        for (int k = 1; k < 4; ++k)
            EXPECT_NE(img.pixelColor(x + k, y), fg) << "style " << style;
        EXPECT_EQ(img.pixelColor(x + 4, y), fg) << "style " << style;
        EXPECT_EQ(img.pixelColor(x + 1, style == 0 ? y - 1 : y + 1), fg) << "style " << style;
        EXPECT_NE(img.pixelColor(x + 1, style == 0 ? y + 1 : y - 1), fg) << "style " << style;
    }
    // Disabled, the box shows no pattern.
    d.StyleComboBox->setEnabled(false);
    const QImage off = d.StyleComboBox->grab().toImage();
    for (int x = 12; x < 20; ++x)
        EXPECT_NE(off.pixelColor(x, off.height() / 2), fg);
}

TEST_F(LoBPlotWindowTest, DesignPopupsAboveTheLabelEditAndTheirClosing)
{
    TQELLoBOutput w(nullptr, Nonparametric(), {});
    TQELLoBDesign d(&w);
    d.show();
    d.PlaceDialog();
    d.SetTag(1);
    QApplication::processEvents();
    const QRect s = d.screen()->geometry();
    const QPoint centred = d.pos();
    // The symbol card sits at the screen's right edge above the X-label edit; so does the dialog.
    d.XSymbolsButton->click();
    QApplication::processEvents();
    ASSERT_TRUE(d.Symbols->isVisible());
    EXPECT_EQ(d.Symbols->Tag, 1);
    EXPECT_EQ(d.XSymbolsButton->text(), QStringLiteral("&Close"));
    const int editTop = d.XLabelEdit->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_LE(d.Symbols->frameGeometry().bottom(), editTop);
    EXPECT_GE(d.Symbols->frameGeometry().top(), s.top());
    EXPECT_EQ(d.Symbols->frameGeometry().right(), s.right());
    EXPECT_EQ(d.frameGeometry().right(), s.right());
    Shot(&d, "lob_design_symbols");
    // A press given up outside a check box closes it and puts the dialog back.
    const QPointF outside(-5, -5);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, d.CICheckBox->mapToGlobal(outside),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(d.CICheckBox, &release);
    EXPECT_FALSE(d.Symbols->isVisible());
    EXPECT_EQ(d.Symbols->Tag, 0);
    EXPECT_EQ(d.XSymbolsButton->text(), QStringLiteral("Sy&mbols"));
    EXPECT_EQ(d.pos(), centred);
    // The preview: the label rendered above the edit; the button closes it again.
    d.XLabelEdit->setText(QStringLiteral("Concentration"));
    d.XPreviewButton->click();
    QApplication::processEvents();
    ASSERT_TRUE(d.Preview->isVisible());
    EXPECT_EQ(d.Preview->Tag, 1);
    EXPECT_EQ(d.XPreviewButton->text(), QStringLiteral("&Close"));
    EXPECT_LE(d.Preview->frameGeometry().bottom(), d.XLabelEdit->mapToGlobal(QPoint(0, 0)).y());
    EXPECT_GE(d.Preview->frameGeometry().left(), s.left());
    EXPECT_LE(d.Preview->frameGeometry().right(), s.right());
    Shot(&d, "lob_design_preview");
    d.XPreviewButton->click();
    EXPECT_FALSE(d.Preview->isVisible());
    EXPECT_EQ(d.Preview->Tag, 0);
    EXPECT_EQ(d.XPreviewButton->text(), QStringLiteral("Pre&view"));
    // Activation with the cursor over a control leaves the card's state to that control's click;
    // with the cursor over no control the card is closed and the dialog put back.
    for (bool overControl : { true, false }) {
        d.XSymbolsButton->click();
        QApplication::processEvents();
        ASSERT_EQ(d.Symbols->Tag, 1);
        QCursor::setPos(overControl ? d.CICheckBox->mapToGlobal(d.CICheckBox->rect().center())
                                    : d.mapToGlobal(QPoint(2, d.height() - 2)));
        ASSERT_EQ(d.CICheckBox->rect().contains(d.CICheckBox->mapFromGlobal(QCursor::pos())), overControl);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&d, &activate);
        EXPECT_FALSE(d.Symbols->isVisible());
        EXPECT_EQ(d.XSymbolsButton->text(), QStringLiteral("Sy&mbols"));
        EXPECT_EQ(d.Symbols->Tag, overControl ? 1 : 0) << overControl;
        if (!overControl) {
            EXPECT_EQ(d.pos(), centred);
        }
        d.Symbols->Tag = 0;
    }
    d.reject();
}

TEST_F(LoBPlotWindowTest, DesignAndOverrideScrollWithAltKeysAndTheWheel)
{
    TQELLoBOutput w(nullptr, Nonparametric(), {});
    TQELLoBDesign d(&w);
    TQELOverrideLTemp o(&w);
    const std::pair<QDialog*, QScrollArea*> dialogs[] = { { &d, d.GraphScrollBox }, { &o, o.ScrollBox } };
    for (const auto& [dialog, box] : dialogs) {
        dialog->resize(dialog->width(), 260);
        dialog->show();
        QApplication::processEvents();
        QScrollBar* bar = box->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0) << dialog->objectName().toStdString();
        QWidget* control = box->widget()->findChildren<QLineEdit*>().front();
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::AltModifier);
        QApplication::sendEvent(control, &end);
        EXPECT_EQ(bar->value(), bar->maximum());
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::AltModifier);
        QApplication::sendEvent(control, &home);
        EXPECT_EQ(bar->value(), 0);
        // One wheel step down moves by a twentieth of the content's height.
        QWheelEvent wheel(QPointF(5, 5), control->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(control, &wheel);
        EXPECT_EQ(bar->value(), std::min(bar->maximum(), (bar->maximum() + bar->pageStep()) / 20));
        dialog->hide();
    }
}
