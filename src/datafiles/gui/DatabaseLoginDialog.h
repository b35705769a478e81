#pragma once

#include <QString>

class QWidget;

namespace qel {

// Asks for the user name and password of a data source that refused a connection without them;
// false for Cancel. The password stays with the caller only.
bool AskDatabaseLogin(QWidget* parent, const QString& dataSource, QString& user, QString& password);

} // namespace qel
