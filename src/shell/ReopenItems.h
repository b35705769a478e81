#pragma once

class QAction;
class QMenu;
class QString;

namespace qel {

// Adds item i of a reopen menu: "&0".."&9", "&A".. , two blanks and the path, shown as it is written.
QAction* AddReopenItem(QMenu* menu, int i, const QString& path);

// The file a reopen item names.
QString ReopenItemPath(const QAction* item);

} // namespace qel
