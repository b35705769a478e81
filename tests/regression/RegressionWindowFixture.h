#pragma once

#include "RegressionFixture.h"

#include "regression/RegressionCommand.h"
#include "regression/RegressionWindowState.h"
#include "regression/gui/QELRegressionForm.h"

#include "platform/FormatSettings.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace regtest {

class RegressionWindowFixture : public ::testing::Test {
protected:
    // The regression window over a method comparison, opened as the regression command opens it,
    // after Stored has given the file's regression settings.
    void Open(const std::function<void(qel::RegressionWindowState&)>& Stored = {})
    {
        SetDefaultGraphTemplate(WorkingTemplate);
        LoadWindowComparison();
        ASSERT_EQ(
            qel::RunRegressionFits({ .DataType = QStringLiteral("CEA") }).Failure, qel::OLSFailure::None);
        if (Stored) {
            qel::RegressionWindowState file;
            file.RegDesignVars = RegDetailSettings;
            Stored(file);
            RegDetailSettings = file.RegDesignVars;
        }
        window = std::make_unique<TQELRegression>(nullptr, nullptr);
        const auto boxes = window->FitBoxes();
        for (int m = 1; m <= 5; ++m) {
            boxes[static_cast<std::size_t>(m - 1)]->setEnabled(qel::FitAvailable(1, m));
            boxes[static_cast<std::size_t>(m - 1)]->setChecked(qel::RegShowLine(m));
        }
        window->CRRadioButton->setEnabled(true);
        window->UpdateCIAxes();
        window->Tag = 1;
        window->show();
        window->DisplayReg();
    }
    void TearDown() override
    {
        window.reset();
        qel::RegressionHost().UpdateProgressBar = [] {};
    }

    // The left button pressed on w at From, moved through Via (in w's coordinates).
    static void PressAndMove(QWidget* w, QPoint From, const std::vector<QPoint>& Via)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, From);
        for (const QPoint& p : Via)
            QTest::mouseMove(w, p);
    }
    static void Release(QWidget* w, QPoint At) { QTest::mouseRelease(w, Qt::LeftButton, {}, At); }

    // Drawings of the window from now on (each steps the progress bar once).
    int& CountDrawings()
    {
        qel::RegressionHost().UpdateProgressBar = [this] { ++drawings; };
        return drawings;
    }

    qel::RegressionWindowState& S = qel::RegWindow();
    std::unique_ptr<TQELRegression> window;
    int drawings = 0;
    const qel::ScopedDecimalSeparator point { QLatin1Char('.') };
};

} // namespace regtest
