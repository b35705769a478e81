/*
 * Builds the About dialog in its constructor: an icon drawn at run time, the product name in a
 * larger font, a grid of version and contact labels, and an OK button that closes it. Nothing is
 * loaded from a file, and the dialog keeps no state of its own.
 */
#include "shell/QELAboutBoxForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPixmap ProgramIcon()
{
    // The pixmap starts out transparent, so the corners outside the rounded square show the dialog
    // behind them. The square runs from 2 to 46 and leaves a margin of 2 on each side.
    QPixmap icon(48, 48);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(46, 109, 164));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 44, 44, 8, 8);
    p.setPen(QPen(Qt::white, 3));
    QPainterPath curve;
    // The y axis points down, so the curve falls from the upper left to the lower right.
    curve.moveTo(8, 12);
    curve.cubicTo(16, 38, 30, 40, 40, 36);
    p.drawPath(curve);
    return icon;
}

// Returns the label it was given, so a label can be created, named and placed in one expression.
QLabel* Named(QLabel* label, const char* name)
{
    label->setObjectName(name);
    return label;
}

} // namespace

TQELAboutBox::TQELAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("QELAboutBox");
    setWindowTitle(QStringLiteral(" About Qelmarin Dispersion Suite"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    auto* icon = Named(new QLabel, "QELIcon");
    icon->setPixmap(ProgramIcon());
    auto* name = Named(new QLabel(QStringLiteral("Qelmarin Dispersion\nSuite")), "ProgLabel");
    QFont big = name->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    name->setFont(big);

    auto* grid = new QGridLayout;
    grid->addWidget(Named(new QLabel(QStringLiteral("Version:  20.0")), "VerLabel"), 0, 0, 1, 2);
    grid->addWidget(Named(new QLabel(QStringLiteral("Released:  June 2025")), "RelLabel"), 1, 0, 1, 2);
    grid->addWidget(Named(new QLabel(QStringLiteral("Author:  ")), "AuthLabel"), 2, 0, Qt::AlignTop);
    grid->addWidget(Named(new QLabel(QStringLiteral("Qelmarin Dispersion Suite project\nLaboratory method "
                                                    "evaluation\nsoftware\n")),
                          "AuthorLabel"),
                    2, 1);
    // Both labels of this row hold two lines, which keeps each caption level with its value.
    grid->addWidget(Named(new QLabel(QStringLiteral("Phone:\ne-mail:  ")), "PhLabel"), 3, 0, Qt::AlignTop);
    grid->addWidget(Named(new QLabel(QStringLiteral("(see the project's documentation)\n(see the project's "
                                                    "documentation)")),
                          "PhNoLabel"),
                    3, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* head = new QHBoxLayout;
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addSpacing(24);
    head->addWidget(name, 1);
    // Installing the layout on the dialog makes the dialog the parent of the widgets placed in it,
    // here and through the nested layouts, so those created without a parent are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->addLayout(head);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog takes the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
