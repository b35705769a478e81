/*
 * Builds the spin edits and captions for dialogs and styles group boxes, so that limits, widths
 * and fonts are set in one place.
 */
#include "regression/gui/RegressionDialogControls.h"

#include "grid/gui/QELRealSpinEdit.h"
#include "grid/gui/QELSpinEdit.h"

#include <QGroupBox>
#include <QLabel>

namespace qel {

TQELRealSpinEdit* RegRealSpin(QWidget* parent, const char* name, double lo, double hi, int length)
{
    auto* e = new TQELRealSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetMaxLength(length);
    e->setFixedWidth(100);
    e->SetValue(0);
    return e;
}

TQELSpinEdit* RegIntSpin(QWidget* parent, const char* name, int lo, int hi, int length, bool readOnly)
{
    auto* e = new TQELSpinEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMinValue(lo);
    e->SetMaxValue(hi);
    e->SetMaxLength(length);
    e->setReadOnly(readOnly);
    e->setFixedWidth(56);
    e->SetValue(lo);
    return e;
}

QLabel* RegCaption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    if (buddy)
        l->setBuddy(buddy);
    return l;
}

void RegGroupCaption(QGroupBox* box)
{
    QFont inner = box->font();
    // Setting the family to itself marks it as explicitly chosen in Qt's font resolution, so the
    // children do not inherit Arial from the box.
    inner.setFamily(inner.family());
    inner.setBold(false);
    QFont f(QStringLiteral("Arial"), inner.pointSize());
    f.setBold(true);
    box->setFont(f);
    box->setStyleSheet(QStringLiteral("QGroupBox::title { color: #0000FF; }"));
    // Only direct children present now get the plain font; controls added later inherit the bold
    // caption font. Nested group boxes are skipped.
    for (QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QGroupBox*>(w))
            w->setFont(inner);
}

} // namespace qel
