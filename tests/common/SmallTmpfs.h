#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <fcntl.h>
#include <unistd.h>

namespace qeltest {

// A really small file system of its own (a tmpfs), for tests of full disks and read-only
// folders. Mounting needs the right to mount; without it mounted() is false and the test skips.
class SmallTmpfs {
public:
    explicit SmallTmpfs(int kilobytes = 64, bool readOnly = false)
    {
        if (!m_dir.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                        readOnly ? MS_RDONLY : 0, options.constData())
            == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QString file(const QString& name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Fills what is left of the file system with a filler file; true when it is then full.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(file(QStringLiteral("filler"))).constData(),
            O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return false;
        const QByteArray chunk(512, 'x');
        bool full = false;
        for (int i = 0; i < 100000 && !full; ++i)
            full = ::write(fd, chunk.constData(), size_t(chunk.size())) < chunk.size();
        // Single bytes take up the last partly used page.
        while (full && ::write(fd, "x", 1) == 1) { }
        ::close(fd);
        return full;
    }
    // Fills the file system, then frees about `bytes` of it again (a nearly full disk).
    bool fillLeaving(qint64 bytes) const
    {
        if (!fill())
            return false;
        QFile filler(file(QStringLiteral("filler")));
        return filler.resize(qMax<qint64>(0, filler.size() - bytes));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace qeltest
