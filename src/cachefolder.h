// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef CACHEFOLDER_H
#define CACHEFOLDER_H

// The OpenGL driver keeps compiled shaders in the user's cache folder, in a
// file it maps into memory: on a full file system the first write to that
// map kills the process (SIGBUS) before it draws anything. Before anything
// is drawn, start-up checks the folder's free space and, when it is too
// small, turns the shader cache (and Qt Quick's disk cache, which is not
// needed to draw either) off for this run, and says so in one line.

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>

namespace CacheFolder {

// Room the shader cache needs: its index alone is a map of about 1.3 MB.
constexpr qint64 minimumFreeBytes = 8 * 1024 * 1024;

struct Decision
{
    QByteArray folder;                                // the folder checked
    QVector<QPair<QByteArray, QByteArray>> variables; // set before drawing
    QString line;                                     // what to say, if anything
};

// `variable` reads the environment; `freeBytes` gives the room a folder
// (or, where it does not exist yet, the folder that would hold it) has for
// this user: 0 where it cannot be written.
Decision decide(const std::function<QByteArray(const char *)> &variable,
                const std::function<qint64(const QByteArray &)> &freeBytes);

// The room a folder has for this user, as above, from the file system.
qint64 freeBytes(const QByteArray &folder);

// Decides with the process's own environment and file systems, sets the
// variables and prints the line.
void keepDrawingOnFullDisk();

} // namespace CacheFolder

#endif // CACHEFOLDER_H
