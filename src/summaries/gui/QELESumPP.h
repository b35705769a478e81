#pragma once

#include "summaries/ESumPrintLayout.h"

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <QPointer>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class TQELSpinEdit;

// What sets one print preview apart from the others of its family.
struct PrintPreviewMember {
    QString CaptionPrefix; // followed by the page number, "/", the page count and ")"
    int HelpTopic = 0;
    int ScrollBoxHelp = 0;
    int HelpButtonHelp = 0;
};

// The print preview family: one page of a by-pages text printout rendered into a bitmap with the
// printout's fonts at the scale the screen draws them, shown at quarter, half or full size, paged
// with buttons, menu items, shortcuts and the page-jump dialog.
class TQELPrintPreview : public QDialog {
    Q_OBJECT
public:
    ~TQELPrintPreview() override;

    int Zoom() const { return FZoom; }
    int CurrentPage() const { return FCurrentPage; }
    virtual int PageCount() const = 0;
    const QImage& PageBitmap() const { return FPageBitmap; }
    const QImage& BoldPageBitmap() const { return FBoldPageBitmap; }
    // The picture shown now and its shown size.
    QImage ShownPicture() const;
    QSize ShownSize() const;
    QSize GlyphSize() const { return FGlyphSize; }
    int GlyphScale() const { return FGlyphScale; }
    int RenderCount() const { return FRenderCount; }

    QToolButton* InButton() const { return FInSB; }
    QToolButton* OutButton() const { return FOutSB; }
    QToolButton* NextButton() const { return FNextSB; }
    QToolButton* PrevButton() const { return FPrevSB; }
    QToolButton* JumpButton() const { return FJumpSB; }
    QAction* ZoomInItem() const { return FZoomInItem; }
    QAction* ZoomOutItem() const { return FZoomOutItem; }
    QAction* NextItem() const { return FNextItem; }
    QAction* PrevItem() const { return FPrevItem; }
    QAction* JumpItem() const { return FJumpItem; }
    QMenu* PagesMenu() const { return FPagesMenu; }
    QScrollArea* ScrollBox() const { return FScrollBox; }
    QPushButton* CloseButton() const { return FCloseButton; }
    QPushButton* HelpButton() const { return FHelpButton; }

    void InSBClick();
    void OutSBClick();
    void NextSBClick();
    void PrevSBClick();
    void JumpSBClick();
    void ChangePage();
    void UpdateScrollBars();
    bool FormResized();
    void FormCentre();
    // Re-scales the toolbar glyphs when the screen resolution changed.
    void FormResize(int pixelsPerInch);
    void UpdatePPGlyphs(int pixelsPerInch);
    void UpdateDataFlyHints(bool showHints);
    virtual void MakePP();
    void MakePPBold();

protected:
    TQELPrintPreview(QWidget* owner, const PrintPreviewMember& member);
    // Creation once the member is ready: bitmap sizes, first page, placement, opening state.
    void Open();
    // Sets PageWidth .. PageHeaderBand for the member's layout.
    virtual void ComputePageSize() = 0;
    // The body lines of page p from y, at x.
    virtual void DrawPageBody(QPainter& painter, int page, int x, int y) = 0;
    virtual QFont BitmapTextFont() const = 0;
    virtual QColor TextColor() const = 0;
    virtual QString PageHeader() const = 0;
    // The program mode whose hint option the tool buttons follow.
    virtual QChar HintMode() const { return QLatin1Char('D'); }
    QImage NewBitmap() const;
    // The page bitmap a member's own MakePP draws on.
    QImage& PageBitmapRef() { return FPageBitmap; }

    int PageWidth = 0;
    int PageHeight = 0;
    int PageOffsetX = 0;
    int PageOffsetY = 0;
    int PageLeftMargin = 0;
    int PageSmallHeight = 0;
    int PageHeaderBand = 0;

    // Alt keys and the wheel scroll the page; true when the key did.
    bool FormKeyDown(QKeyEvent* event);
    bool FormMouseWheel(QWheelEvent* event);
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ShowPicture();
    void SetPagingEnabled();
    void UpdateCaption();
    bool StorePPGlyphs();
    void ScrollTo(int x, int y);

    PrintPreviewMember FMember;
    QImage FPageBitmap;
    QImage FBoldPageBitmap;
    int FZoom = 1;
    int FCurrentPage = 1;
    bool FGlyphsStored = false;
    int FLastPixelsPerInch = 96;
    int FGlyphScale = 0;
    QSize FGlyphSize { 48, 24 };
    int FRenderCount = 0;
    QList<QImage> FGlyphImages;
    QScrollArea* FScrollBox = nullptr;
    QWidget* FScrollContent = nullptr;
    QLabel* FImage = nullptr;
    QToolButton* FInSB = nullptr;
    QToolButton* FOutSB = nullptr;
    QToolButton* FNextSB = nullptr;
    QToolButton* FPrevSB = nullptr;
    QToolButton* FJumpSB = nullptr;
    QAction* FZoomInItem = nullptr;
    QAction* FZoomOutItem = nullptr;
    QAction* FNextItem = nullptr;
    QAction* FPrevItem = nullptr;
    QAction* FJumpItem = nullptr;
    QMenu* FPagesMenu = nullptr;
    QPushButton* FCloseButton = nullptr;
    QPushButton* FHelpButton = nullptr;
};

// The estimation summary print preview over the layout computed with page breaks.
class TQELESumPP : public TQELPrintPreview {
    Q_OBJECT
public:
    TQELESumPP(QWidget* owner, const qel::ESumPrintLayout& layout, const QStringList& lines,
        const qel::ESumDesign& design);
    ~TQELESumPP() override;
    int PageCount() const override { return FLayout.NumPages(); }

protected:
    void ComputePageSize() override;
    void DrawPageBody(QPainter& painter, int page, int x, int y) override;
    QFont BitmapTextFont() const override;
    QColor TextColor() const override;
    QString PageHeader() const override { return FLayout.PageHeader; }

private:
    // The bitmap font of line k and its text.
    QFont LineFont(int k, QString& text) const;

    const qel::ESumPrintLayout& FLayout;
    const QStringList& FLines;
    const qel::ESumDesign& FDesign;
};

extern QPointer<TQELESumPP> QELESumPP;

// The page-jump dialog of the print previews.
class TQELPPJump : public QDialog {
    Q_OBJECT
public:
    explicit TQELPPJump(QWidget* owner = nullptr);
    TQELSpinEdit* PageSpinEdit() const { return FPageSpinEdit; }
    QPushButton* OKButton() const { return FOKButton; }
    QPushButton* CancelButton() const { return FCancelButton; }
    void PageSpinEditExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* FPagesLabel = nullptr;
    TQELSpinEdit* FPageSpinEdit = nullptr;
    QPushButton* FOKButton = nullptr;
    QPushButton* FCancelButton = nullptr;
};
