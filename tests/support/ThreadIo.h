#pragma once

// What one thread of this process has read and written through system calls so far
// (/proc/self/task/TID/io: rchar and wchar count every byte, page cache or not). A test takes
// it before and after some work to see which thread touched a file: the bytes are counted
// whatever the machine's load. Header only.

#include <QFile>
#include <QString>

#include <sys/syscall.h>
#include <unistd.h>

struct ThreadIo
{
    qint64 read = -1;    // -1: the kernel does not tell
    qint64 written = -1;

    // The calling thread's figures.
    static ThreadIo current() { return of(pid_t(syscall(SYS_gettid))); }
    // The main thread's: its id is the process's.
    static ThreadIo mainThread() { return of(::getpid()); }

    bool known() const { return read >= 0 && written >= 0; }

    static ThreadIo of(pid_t tid)
    {
        ThreadIo io;
        QFile file(QStringLiteral("/proc/self/task/%1/io").arg(tid));
        if (!file.open(QIODevice::ReadOnly))
            return io;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("rchar:"))
                io.read = line.mid(6).trimmed().toLongLong();
            else if (line.startsWith("wchar:"))
                io.written = line.mid(6).trimmed().toLongLong();
        }
        return io;
    }
};
