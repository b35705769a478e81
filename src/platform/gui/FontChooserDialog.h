#pragma once

#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

class QFontDialog;
class QPushButton;

namespace qel {

inline const QString AnsiCharSetOnlyText = QStringLiteral("Only the Windows ANSI character set is allowed.");
// "Size must be between " + minimum + " and " + maximum + " points."
QString FontSizeRangeText(int minimum, int maximum);
// A family that covers the Latin writing system, which stands for the ANSI character set.
bool FontHasLatinCharSet(const QString& family);

// The font dialog of every designer: a font chooser (the toolkit's own, not the platform's) with
// OK, Cancel and an Apply button that shows when an Apply handler is set. A point size outside
// the size range is refused on Apply and on OK with the size text, and the dialog stays open;
// with LatinOnly a family without the Latin writing system is refused on Apply the same way, and
// on OK the dialog closes, the refusal is shown and the dialog counts as cancelled. The opener
// places the dialog before it shows (Placement gets the frame size and returns the top-left).
class FontChooserDialog : public QDialog {
    Q_OBJECT

public:
    explicit FontChooserDialog(QWidget* owner, const QString& title = QStringLiteral("Font"));

    void SetCurrentFont(const QFont& font);
    QFont CurrentFont() const;
    void SetSizeRange(int minimum, int maximum);
    int MinSize() const { return FMinSize; }
    int MaxSize() const { return FMaxSize; }
    void SetLatinOnly(bool on) { FLatinOnly = on; }
    void SetBeepOnRefusal(bool on) { FBeep = on; }
    // The owner's check of the chosen family (the refusal text, or empty): a refused family keeps
    // the dialog open on Apply and on OK, as a size outside the range does.
    void SetFamilyCheck(std::function<QString(const QString& family)> check)
    {
        FFamilyCheck = std::move(check);
    }
    void SetApplyHandler(std::function<void(const QFont&)> handler);
    void SetPlacement(std::function<QPoint(const QSize&)> placement) { FPlacement = std::move(placement); }

    QFontDialog* Chooser() const { return FChooser; }
    QPushButton* OKButton() const { return FOK; }
    QPushButton* CancelButton() const { return FCancel; }
    QPushButton* ApplyButton() const { return FApply; }

    // The refusal text for the font in the chooser, empty when it may be taken.
    QString Refusal() const;

public slots:
    void accept() override;
    void ApplyClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Acceptable();

    QFontDialog* FChooser = nullptr;
    QPushButton* FOK = nullptr;
    QPushButton* FCancel = nullptr;
    QPushButton* FApply = nullptr;
    int FMinSize = 1;
    int FMaxSize = 1638;
    bool FLatinOnly = false;
    bool FBeep = false;
    std::function<void(const QFont&)> FApplyHandler;
    std::function<QString(const QString&)> FFamilyCheck;
    std::function<QPoint(const QSize&)> FPlacement;
};

} // namespace qel
