#include "shell/ReopenItems.h"

#include <QAction>
#include <QMenu>
#include <QString>

namespace qel {

QAction* AddReopenItem(QMenu* menu, int i, const QString& path)
{
    const QChar mark = i <= 9 ? QChar('0' + i) : QChar('A' + (i - 10));
    QString shown = path;
    // A single "&" in a caption would underline the next letter and vanish from the path.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* item = menu->addAction(QStringLiteral("&") + mark + QStringLiteral("  ") + shown);
    item->setObjectName(QStringLiteral("Item%1").arg(i));
    item->setData(path);
    return item;
}

QString ReopenItemPath(const QAction* item)
{
    return item->data().toString();
}

} // namespace qel
