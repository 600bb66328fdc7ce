#pragma once

// Starts the real miravelt-server on a free port for a test and stops it again. Header only, so
// that tests of other folders can include it as "server/support_ServerProcess.h".

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

class ServerProcess
{
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;
    ~ServerProcess() { stop(); }

    static QString binaryPath() { return QStringLiteral(MIRAVELT_BUILD_DIR "/server/miravelt-server"); }

    // Starts with "--port 0" and the given options; true once the server has printed its address.
    // Without "--uploads" the uploads go to a folder of this server's own: the default one is
    // shared by every server of the user, and two demos running at once on one machine may name
    // their videos alike (the same device, the same millisecond), which the server refuses.
    bool start(const QStringList &options, int timeoutMs = 10000)
    {
        stop();
        QStringList arguments{QStringLiteral("--port"), QStringLiteral("0")};
        arguments += options;
        if (!options.contains(QStringLiteral("--uploads")))
            arguments += {QStringLiteral("--uploads"), m_uploads.path()};
        m_process.setProgram(binaryPath());
        m_process.setArguments(arguments);
        m_process.start();
        if (!m_process.waitForStarted(timeoutMs))
            return false;
        static const QRegularExpression line(QStringLiteral("^miravelt-server listening on (http://\\S+):(\\d+)\\n"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            m_stdout += m_process.readAllStandardOutput();
            const auto match = line.match(QString::fromUtf8(m_stdout));
            if (match.hasMatch()) {
                m_base = match.captured(1) + QLatin1Char(':') + match.captured(2);
                m_port = match.captured(2).toUShort();
                return true;
            }
            if (m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
        m_stderr += m_process.readAllStandardError();
    }

    quint16 port() const { return m_port; }
    QString baseUrl() const { return m_base; }   // "http://127.0.0.1:PORT"
    QUrl url(const QString &pathAndQuery) const { return QUrl(m_base + pathAndQuery); }

    // Everything the server wrote on stderr so far: one line per request.
    QByteArray log()
    {
        m_stderr += m_process.readAllStandardError();
        return m_stderr;
    }

private:
    QTemporaryDir m_uploads;
    QProcess m_process;
    QByteArray m_stdout;
    QByteArray m_stderr;
    QString m_base;
    quint16 m_port = 0;
};
