// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef IIOTREE_H
#define IIOTREE_H

// A temporary tree shaped like /sys/bus/iio/devices/, filled from a short
// description of its devices or file by file.

#include "boardlayout.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class IioTree
{
public:
    IioTree();
    bool isValid() const { return dir.isValid(); }

    // The tree's root, ending in "/": what /sys/bus/iio/devices/ stands for.
    QString root() const;
    // A path below the root.
    QString path(const QString &relative) const;
    // The device directory "iio:deviceN/" of the tree, ending in "/".
    QString device(int n) const;

    // Lays out every file of `device` with its initial text.
    void layOut(const BoardLayout::Device &device) const;

    // Writes `bytes` to the file `name` of device N (directories created as needed).
    void put(int n, const QString &name, const QByteArray &bytes) const;
    // The same for any path below the root.
    void put(const QString &relative, const QByteArray &bytes) const;
    // Overwrites `name` of device N in place: same inode, no truncation
    // (as the kernel does, and as a kept-open file sees it).
    void rewrite(int n, const QString &name, const QByteArray &bytes) const;
    QByteArray get(int n, const QString &name) const;
    QByteArray get(const QString &relative) const;
    bool has(int n, const QString &name) const;
    void remove(int n, const QString &name) const;
    // The five device directories of the tree, like the board's scan table.
    QStringList table() const;

private:
    QTemporaryDir dir;
};

#endif // IIOTREE_H
