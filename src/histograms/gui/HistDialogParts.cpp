#include "histograms/gui/HistDialogParts.h"

#include "platform/gui/ContextHelp.h"

namespace qel {

HistButtonRow MakeHistButtonRow(QDialog* dialog, int y, int helpTopic)
{
    HistButtonRow r { new QPushButton(QStringLiteral("&Apply"), dialog),
        new QPushButton(QStringLiteral("&OK"), dialog), new QPushButton(QStringLiteral("Cancel"), dialog),
        new QPushButton(QStringLiteral("&Help"), dialog) };
    int x = 10;
    for (QPushButton* b : { r.Apply, r.OK, r.Cancel, r.Help }) {
        b->setGeometry(x, y, 72, 30);
        b->setAutoDefault(false);
        x += 79;
    }
    r.OK->setDefault(true);
    r.Apply->setEnabled(false);
    SetHelpContext(r.OK, 3000);
    SetHelpContext(r.Cancel, 3002);
    SetHelpContext(r.Help, 3004);
    QObject::connect(r.OK, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(r.Cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(
        r.Help, &QPushButton::clicked, dialog, [dialog, helpTopic] { ShowHelpTopic(helpTopic, dialog); });
    return r;
}

} // namespace qel
