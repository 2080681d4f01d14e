// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef FILEEVENTS_H
#define FILEEVENTS_H

// The file accesses the kernel saw in watched directories, in order
// (inotify): which files were opened, written and closed, and when.

#include <QHash>
#include <QString>
#include <QStringList>

#include <sys/inotify.h>

class FileEvents
{
public:
    FileEvents();
    ~FileEvents();
    FileEvents(const FileEvents &) = delete;
    FileEvents &operator=(const FileEvents &) = delete;

    // Watches `directory` for the events of `mask`; each is named `prefix`
    // followed by the file's name. False when the directory cannot be watched.
    bool watch(const QString &directory, const QString &prefix, uint32_t mask = IN_CLOSE_WRITE);

    // The events seen since the last call, oldest first. With `kinds`, each
    // name is preceded by "open ", "written " or "closed ".
    QStringList take(bool kinds = false);

private:
    int fd;
    QHash<int, QString> prefixes;
};

#endif // FILEEVENTS_H
