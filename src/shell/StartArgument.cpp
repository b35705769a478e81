#include "shell/StartArgument.h"

#include <QFileInfo>

QString UpperExtension(const QString& name)
{
    const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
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
    if (commandLine.right(6).toUpper().contains(QLatin1String(".EXE")))
        return QString();
    QString text = arguments.mid(1).join(QLatin1Char(' ')).left(300).trimmed();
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
    if (!text.contains(QLatin1Char('.')) && text.size() < 16)
        return text;
    return QString();
}
