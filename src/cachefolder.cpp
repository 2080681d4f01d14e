// SPDX-License-Identifier: GPL-3.0-or-later
#include "cachefolder.h"

#include "outagelog.h"

#include <sys/statvfs.h>
#include <unistd.h>

namespace CacheFolder {

namespace {

bool isSet(const QByteArray &value)
{
    return !value.isEmpty() && value != "0" && value.toLower() != "false";
}

// Where the driver writes its shader cache: its own variable, else the
// XDG cache folder, else ~/.cache.
QByteArray shaderCacheFolder(const std::function<QByteArray(const char *)> &variable)
{
    const QByteArray own = variable("MESA_SHADER_CACHE_DIR");
    if (own.startsWith('/'))
        return own;
    const QByteArray xdg = variable("XDG_CACHE_HOME");
    if (xdg.startsWith('/'))
        return xdg;
    const QByteArray home = variable("HOME");
    return home.isEmpty() ? QByteArray() : home + "/.cache";
}

} // namespace

Decision decide(const std::function<QByteArray(const char *)> &variable,
                const std::function<qint64(const QByteArray &)> &freeBytes)
{
    Decision decision;
    if (isSet(variable("MESA_SHADER_CACHE_DISABLE")) || isSet(variable("MESA_GLSL_CACHE_DISABLE")))
        return decision; // already off: nothing to write
    decision.folder = shaderCacheFolder(variable);
    if (decision.folder.isEmpty())
        return decision;
    const qint64 room = freeBytes(decision.folder);
    if (room >= minimumFreeBytes)
        return decision;
    // Mesa's shader cache, the QML disk cache, Qt's own cache of compiled
    // OpenGL programs and Qt 6's pipeline cache: each writes to this folder.
    decision.variables = {{"MESA_SHADER_CACHE_DISABLE", "true"},
                          {"MESA_GLSL_CACHE_DISABLE", "true"},
                          {"QML_DISABLE_DISK_CACHE", "1"},
                          {"QT_DISABLE_SHADER_DISK_CACHE", "1"},
                          {"QSG_RHI_DISABLE_DISK_CACHE", "1"}};
    decision.line = QStringLiteral("cache folder %1 %2: the shader and QML caches are off for this run")
                        .arg(QString::fromLocal8Bit(decision.folder),
                             room > 0 ? QStringLiteral("has only %1 KiB free").arg(room / 1024)
                                      : QStringLiteral("is full or cannot be written"));
    return decision;
}

qint64 freeBytes(const QByteArray &folder)
{
    // A folder not made yet is made in the nearest one that exists.
    QByteArray existing = folder;
    while (::access(existing.constData(), F_OK) != 0) {
        const int slash = existing.lastIndexOf('/');
        if (slash <= 0)
            return 0;
        existing.truncate(slash);
    }
    struct statvfs status;
    if (::access(existing.constData(), W_OK) != 0 || ::statvfs(existing.constData(), &status) != 0)
        return 0;
    return qint64(status.f_bavail) * qint64(status.f_frsize);
}

void keepDrawingOnFullDisk()
{
    const Decision decision = decide([](const char *name) { return qgetenv(name); }, freeBytes);
    for (const auto &variable : decision.variables)
        qputenv(variable.first.constData(), variable.second);
    if (!decision.line.isEmpty())
        qCWarning(lcIio).noquote() << decision.line;
}

} // namespace CacheFolder
