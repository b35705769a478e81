#pragma once

#include <QString>
#include <QStringList>

// The one optional argument of the command line: a document with one of the four extensions, or
// a dot-free automation data-pointer name shorter than 16 characters. Anything else is no argument.
QString ParseStartArgument(const QStringList& arguments);

// True for ".KXD", ".KXS", ".KXR" and ".KXG", compared on the upper-cased extension.
bool HasDocumentExtension(const QString& name);
QString UpperExtension(const QString& name);

// A handed-over name as the running copy takes it: trimmed, unless a file of that exact name exists.
QString TrimmedUnlessFile(const QString& name);

// The argument as a second copy hands it over: a document name made absolute against this
// copy's working folder (the running copy has its own); a pointer name unchanged.
QString HandOverName(const QString& argument);

// The second copy's message when the running copy did not take its argument.
QString HandOverFailedText(const QString& argument);
