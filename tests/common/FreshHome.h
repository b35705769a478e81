#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

namespace qeltest {

// Points HOME at a folder of the test's own (and the desktop's folder settings inside it, so the
// documents folder is HOME's "Documents"); the old values come back at the end.
class FreshHome {
public:
    explicit FreshHome(const QString& home)
        : m_home(qgetenv("HOME"))
        , m_config(qgetenv("XDG_CONFIG_HOME"))
        , m_hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QDir::cleanPath(home).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (QDir::cleanPath(home) + QStringLiteral("/.config")).toLocal8Bit());
    }
    ~FreshHome()
    {
        qputenv("HOME", m_home);
        if (m_hadConfig)
            qputenv("XDG_CONFIG_HOME", m_config);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    FreshHome(const FreshHome&) = delete;
    FreshHome& operator=(const FreshHome&) = delete;

private:
    QByteArray m_home;
    QByteArray m_config;
    bool m_hadConfig;
};

} // namespace qeltest
