/*
 * Reduces a command line to one document or pointer name and prepares it for a copy that is
 * already running. ParseStartArgument accepts or rejects the text, with an empty string for no
 * argument. After that a dot is what tells the two kinds apart, so HandOverName relies on pointer
 * names having none.
 */
#include "shell/StartArgument.h"

#include <QFileInfo>

QString UpperExtension(const QString& name)
{
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot before the last slash belongs to a folder: "a.b/file" has no extension. The result
    // keeps its dot.
    if (dot <= slash)
        return QString();
    return name.mid(dot).toUpper();
}

bool HasDocumentExtension(const QString& name)
{
    const QString ext = UpperExtension(name);
    return ext == QLatin1String(".KXD") || ext == QLatin1String(".KXS") || ext == QLatin1String(".KXR")
           || ext == QLatin1String(".KXG");
}

QString ParseStartArgument(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return QString();
    // The program's own name at the end of the command line means no argument.
    const QString commandLine = arguments.join(QLatin1Char(' '));
    // Six characters leave room for two more after ".EXE", such as a closing quote and a blank.
    if (commandLine.right(6).toUpper().contains(QLatin1String(".EXE")))
        return QString();
    // Puts a path that was split at its single blanks together again.
    const QString whole = arguments.mid(1).join(QLatin1Char(' '));
    // The exact name of an existing document passes whole, trailing spaces included.
    if (HasDocumentExtension(whole.trimmed()) && QFileInfo(whole).isFile())
        return whole;
    QString text = whole.trimmed();
    const QString quote = QStringLiteral("\"");
    if (text.isEmpty() || text == quote || text == quote + quote)
        return QString();
    if (text.startsWith(quote)) {
        text = text.mid(1).trimmed();
        if (text.isEmpty() || text == quote)
            return QString();
    }
    if (text.endsWith(quote)) {
        text.chop(1);
        text = text.trimmed();
        if (text.isEmpty())
            return QString();
    }
    if (HasDocumentExtension(text))
        return text;
    // A pointer name has at most 15 characters; "REPORT.TXT" fails on its dot.
    if (!text.contains(QLatin1Char('.')) && text.size() < 16)
        return text;
    return QString();
}

QString TrimmedUnlessFile(const QString& name)
{
    return QFileInfo::exists(name) ? name : name.trimmed();
}

QString HandOverName(const QString& argument)
{
    if (argument.isEmpty() || !argument.contains(QLatin1Char('.')))
        return argument;
    return QFileInfo(argument).absoluteFilePath();
}

QString HandOverFailedText(const QString& argument)
{
    return QStringLiteral("The Qelmarin Dispersion Suite is already running but did not take ") + argument
        + QStringLiteral(".  It may be busy or stopped; try again when it answers.");
}
