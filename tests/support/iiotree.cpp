// SPDX-License-Identifier: GPL-3.0-or-later
#include "iiotree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

IioTree::IioTree() = default;

QString IioTree::root() const
{
    return dir.path() + QLatin1Char('/');
}

QString IioTree::path(const QString &relative) const
{
    return root() + relative;
}

QString IioTree::device(int n) const
{
    return path(QStringLiteral("iio:device%1/").arg(n));
}

// Goes through put(), which makes subdirectories as needed: "iio:device0/" and "buffer/enable"
// become "iio:device0/buffer/enable".
void IioTree::layOut(const BoardLayout::Device &device) const
{
    for (const BoardLayout::File &file : device.files)
        put(device.directory + file.name, file.contents);
}

void IioTree::put(int n, const QString &name, const QByteArray &bytes) const
{
    put(QStringLiteral("iio:device%1/").arg(n) + name, bytes);
}

void IioTree::put(const QString &relative, const QByteArray &bytes) const
{
    const QString target = path(relative);
    // The result is not checked here, because a directory that could not be made shows up as a
    // failed open just below, which ends the test program.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("fixture: cannot write %s", qPrintable(target));
}

void IioTree::rewrite(int n, const QString &name, const QByteArray &bytes) const
{
    const QString target = device(n) + name;
    QFile file(target);
    // ReadWrite keeps the old contents, where WriteOnly alone would truncate. A shorter text
    // therefore leaves the old tail: "5\n" over "100\n" reads back as "5\n0\n".
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size())
        qFatal("fixture: cannot rewrite %s", qPrintable(target));
}

QByteArray IioTree::get(int n, const QString &name) const
{
    return get(QStringLiteral("iio:device%1/").arg(n) + name);
}

QByteArray IioTree::get(const QString &relative) const
{
    QFile file(path(relative));
    // A file that is absent or cannot be opened reads as empty, just like an empty file; has()
    // tells an absent one apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool IioTree::has(int n, const QString &name) const
{
    return QFile::exists(device(n) + name);
}

void IioTree::remove(int n, const QString &name) const
{
    QFile::remove(device(n) + name);
}

QStringList IioTree::table() const
{
    QStringList devName;
    // Lists all five whether or not they exist in the tree.
    for (int i = 0; i < 5; ++i)
        devName << device(i);
    return devName;
}
