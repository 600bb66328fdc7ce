#pragma once

// A private desktop for tests of the hand-overs to other programs: XDG data and config folders
// of its own (desktop entries, mimeapps.list), and a bin folder put first on PATH. Handlers are
// small shell scripts that write the arguments they were started with, NUL-separated, into a
// record file, so that a test reads back exactly what each program was handed. The stand-in
// kdeconnect-cli lists the devices given to it and records its sends the same way; other
// stand-ins (xdg-email) record theirs too, and slow ones answer only after a while.
// Header only, so that tests of other folders include it as
// "platform/social/support_DesktopFixture.h".

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QCoreApplication>

#include <memory>
#include <optional>

class DesktopFixture
{
public:
    DesktopFixture()
    {
        for (const char *name : kVariables)
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt);
    }
    DesktopFixture(const DesktopFixture &) = delete;
    DesktopFixture &operator=(const DesktopFixture &) = delete;

    ~DesktopFixture()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

    // Makes the folders and points the environment at them; every handler and stand-in of an
    // earlier setUp is gone.
    bool setUp()
    {
        m_root = std::make_unique<QTemporaryDir>();
        if (!m_root->isValid())
            return false;
        for (const QString &dir : {dataHome() + "/applications", configHome(), systemData(), systemConfig(), bin(), records()})
            if (!QDir().mkpath(dir))
                return false;
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome()));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(systemData()));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemConfig()));
        const QByteArray path = m_saved.value("PATH").value_or(QByteArray("/usr/bin:/bin"));
        qputenv("PATH", QFile::encodeName(bin()) + ':' + path);
        // The generic look-up of xdg-mime, whatever desktop the test machine runs.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION",
                                 "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"})
            qunsetenv(name);
        m_defaults.clear();
        return writeMimeApps();
    }

    QString root() const { return m_root->path(); }
    QString dataHome() const { return root() + "/data"; }
    QString configHome() const { return root() + "/config"; }
    QString systemData() const { return root() + "/system-data"; }
    QString systemConfig() const { return root() + "/system-config"; }
    QString bin() const { return root() + "/bin"; }
    QString records() const { return root() + "/records"; }

    // A program "name" registered as the default for the scheme, recording its arguments and
    // then ending with exitCode (after `seconds`).
    bool installHandler(const QString &scheme, const QString &name, int exitCode = 0, double seconds = 0)
    {
        const QString script = bin() + "/" + name;
        if (!installProgram(name, exitCode, seconds))
            return false;
        // Unquoted: xdg-mime takes a default only when it finds the program of its Exec line.
        return registerEntry(scheme, name, QStringLiteral("%1 %u").arg(script));
    }

    // A handler registered and installed as a desktop entry whose program is not there.
    bool installHandlerWithoutProgram(const QString &scheme, const QString &name)
    {
        return registerEntry(scheme, name, QStringLiteral("\"%1/gone/%2\" %u").arg(root(), name));
    }

    // A stand-in on PATH: records its arguments, then after `seconds` ends with exitCode.
    bool installProgram(const QString &name, int exitCode = 0, double seconds = 0)
    {
        return writeScript(bin() + "/" + name,
                           QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > \"%1.part\" && mv \"%1.part\" \"%1\"\n"
                                          "sleep %2\nexit %3\n")
                               .arg(recordPath(name))
                               .arg(seconds)
                               .arg(exitCode));
    }

    // An xdg-mime that answers as the real one, after `seconds`; each call adds a line with
    // its arguments to calls("xdg-mime").
    bool installSlowXdgMime(double seconds)
    {
        const QString real = realProgram("xdg-mime");
        if (real.isEmpty())
            return false;
        return writeScript(bin() + "/xdg-mime", QStringLiteral("#!/bin/sh\necho \"$*\" >> \"%1\"\nsleep %2\nexec \"%3\" \"$@\"\n")
                                                    .arg(callsPath("xdg-mime"))
                                                    .arg(seconds)
                                                    .arg(real));
    }
    // The calls a counting stand-in recorded, one line each.
    QStringList calls(const QString &name) const
    {
        QFile file(callsPath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The mimeapps.list names a handler whose entry is not there.
    bool registerMissingHandler(const QString &scheme, const QString &name)
    {
        m_defaults.insert("x-scheme-handler/" + scheme, name + ".desktop");
        return writeMimeApps();
    }

    // The stand-in kdeconnect-cli: lists these device ids as paired and reachable (after
    // listSeconds), records every send, and exits with sendExit from a send.
    bool installKdeConnect(const QStringList &devices, int sendExit = 0, double sendSeconds = 0, double listSeconds = 0)
    {
        QFile list(root() + "/kdeconnect-devices");
        if (!list.open(QIODevice::WriteOnly))
            return false;
        for (const QString &id : devices)
            list.write(id.toUtf8() + '\n');
        list.close();
        const QString script = QStringLiteral(
                                   "#!/bin/sh\n"
                                   "if [ \"$1\" = --list-available ]; then\n"
                                   "  echo list >> \"%6\"\n"
                                   "  sleep %5\n"
                                   "  if [ -s \"%1\" ]; then cat \"%1\"; else echo 'No devices found' >&2; fi\n"
                                   "  exit 0\n"
                                   "fi\n"
                                   "printf '%s\\0' \"$@\" > \"%2.part\" && mv \"%2.part\" \"%2\"\n"
                                   "sleep %3\n"
                                   "exit %4\n")
                                   .arg(root() + "/kdeconnect-devices", recordPath("kdeconnect-cli"))
                                   .arg(sendSeconds)
                                   .arg(sendExit)
                                   .arg(listSeconds)
                                   .arg(callsPath("kdeconnect-cli"));
        return writeScript(bin() + "/kdeconnect-cli", script);
    }

    QString recordPath(const QString &name) const { return records() + "/" + name + ".args"; }
    QString callsPath(const QString &name) const { return records() + "/" + name + ".calls"; }

    // The arguments the program was last started with; none when it was not started within the
    // time (the events of the caller's loop keep running meanwhile).
    std::optional<QStringList> handedArguments(const QString &name, int timeoutMs = 10000) const
    {
        QElapsedTimer clock;
        clock.start();
        QFile file(recordPath(name));
        while (!file.exists()) {
            if (clock.elapsed() > timeoutMs)
                return std::nullopt;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        QByteArray bytes = file.readAll();
        QStringList arguments;
        while (!bytes.isEmpty()) {
            const qsizetype end = bytes.indexOf('\0');
            const qsizetype length = end < 0 ? bytes.size() : end;
            arguments.append(QString::fromUtf8(bytes.left(length)));
            bytes.remove(0, end < 0 ? length : length + 1);
        }
        return arguments;
    }

    bool wasStarted(const QString &name) const { return QFile::exists(recordPath(name)); }
    void forget(const QString &name) const { QFile::remove(recordPath(name)); }

private:
    // A program of the machine, outside the stand-ins' folder.
    QString realProgram(const QString &name) const
    {
        const QString path = QString::fromLocal8Bit(m_saved.value("PATH").value_or(QByteArray("/usr/bin:/bin")));
        return QStandardPaths::findExecutable(name, path.split(QLatin1Char(':'), Qt::SkipEmptyParts));
    }

    bool registerEntry(const QString &scheme, const QString &name, const QString &exec)
    {
        QFile entry(dataHome() + "/applications/" + name + ".desktop");
        if (!entry.open(QIODevice::WriteOnly))
            return false;
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nMimeType=x-scheme-handler/%3;\n")
                        .arg(name, exec, scheme)
                        .toUtf8());
        entry.close();
        m_defaults.insert("x-scheme-handler/" + scheme, name + ".desktop");
        return writeMimeApps();
    }

    static constexpr const char *kVariables[] = {
        "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "PATH", "XDG_CURRENT_DESKTOP",
        "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "XDG_MENU_PREFIX"};

    static bool writeScript(const QString &path, const QString &text)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(text.toUtf8());
        file.close();
        return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool writeMimeApps()
    {
        QFile file(configHome() + "/mimeapps.list");
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("[Default Applications]\n");
        for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it)
            file.write((it.key() + "=" + it.value() + "\n").toUtf8());
        return true;
    }

    std::unique_ptr<QTemporaryDir> m_root;
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
    QHash<QString, QString> m_defaults;
};
