#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio of the test's own, on a socket of its own, that the test can start, kill,
// stop and start again while the application runs. Point PULSE_SERVER at socketAddress()
// before the first sound is made.
class PrivatePulse
{
public:
    PrivatePulse();
    ~PrivatePulse();

    QString socketAddress() const { return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native")); }
    // Starts the server with one null sink as its default and waits until it answers.
    bool start();
    void kill();
    void pause();  // SIGSTOP: the socket stays, nothing answers
    void resume(); // SIGCONT
    // Runs pactl (or paplay …) against this server; the output, or nothing on failure.
    QString run(const QString &program, const QStringList &arguments) const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
};
