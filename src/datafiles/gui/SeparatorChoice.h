#pragma once

#include <QLineEdit>
#include <QRadioButton>
#include <QString>

namespace qel {

// The field separator a text file dialog's radio buttons choose: comma, tab, space, semicolon, or
// the text of the other-separator edit.
inline QString ChosenSeparator(const QRadioButton* comma, const QRadioButton* tab, const QRadioButton* space,
    const QRadioButton* semicolon, const QLineEdit* other)
{
    if (comma->isChecked())
        return QStringLiteral(",");
    if (tab->isChecked())
        return QStringLiteral("\t");
    if (space->isChecked())
        return QStringLiteral(" ");
    if (semicolon->isChecked())
        return QStringLiteral(";");
    return other->text();
}

} // namespace qel
