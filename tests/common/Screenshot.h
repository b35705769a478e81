#pragma once

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace qeltest {

// The folder that screenshot tests write pictures into for a person to look at; empty when
// QEL_SCREENSHOT_DIR is not set (the tests then skip).
inline QString ScreenshotFolder()
{
    return qEnvironmentVariable("QEL_SCREENSHOT_DIR");
}

// The window as it shows, as a PNG file in the screenshot folder.
inline bool SaveScreenshot(QWidget* window, const QString& name)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!window->grab().save(&buffer, "PNG"))
        return false;
    return qel::WriteFileAtomically(QDir(ScreenshotFolder()).filePath(name + QStringLiteral(".png")), bytes);
}

} // namespace qeltest
