#pragma once

#include <QString>
#include <QStringList>

// The one optional argument of the command line: a document with one of the four extensions, or
// a dot-free automation data-pointer name shorter than 16 characters. Anything else is no argument.
QString ParseStartArgument(const QStringList& arguments);

// True for ".KXD", ".KXS", ".KXR" and ".KXG", compared on the upper-cased extension.
bool HasDocumentExtension(const QString& name);
QString UpperExtension(const QString& name);
