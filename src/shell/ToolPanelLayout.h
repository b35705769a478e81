#pragma once

#include <QLayout>
#include <QList>

// Lays the groups of a tool panel out left to right and wraps them onto further rows when the
// window is too narrow, so no group overlaps another or is cut, and the panel never makes the
// window wider than its widest group.
class ToolPanelLayout : public QLayout {
public:
    explicit ToolPanelLayout(QWidget* parent = nullptr);
    ~ToolPanelLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int Arrange(const QRect& rect, bool place) const;

    QList<QLayoutItem*> m_items;
};
