// SPDX-License-Identifier: GPL-3.0-or-later
#include "fileevents.h"

#include <QFile>

#include <unistd.h>

// Non-blocking, so that take() ends when the queue is empty instead of waiting for another event.
FileEvents::FileEvents() : fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) { }

FileEvents::~FileEvents()
{
    ::close(fd);
}

bool FileEvents::watch(const QString &directory, const QString &prefix, uint32_t mask)
{
    // Watching a directory again yields the same descriptor, so the new prefix replaces the old
    // one.
    const int wd = inotify_add_watch(fd, QFile::encodeName(directory).constData(), mask);
    if (wd < 0)
        return false;
    prefixes[wd] = prefix;
    return true;
}

QStringList FileEvents::take(bool kinds)
{
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    // One read may return several events; the loop ends when a read finds none left.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        for (char *p = buffer; p < buffer + n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(p);
            QString name = prefixes.value(event->wd) + QString::fromLocal8Bit(event->name);
            if (kinds)
                name.prepend(event->mask & IN_OPEN ? "open " : event->mask & IN_CLOSE_WRITE ? "written " : "closed ");
            names << name;
            // Records vary in size: len counts the name with its padding, so this lands on the
            // next header.
            p += sizeof(inotify_event) + event->len;
        }
    }
    return names;
}
