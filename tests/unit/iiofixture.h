#ifndef IIOFIXTURE_H
#define IIOFIXTURE_H

// Test fixtures: a temporary tree shaped like /sys/bus/iio/devices/, and a
// collector of the messages the IIO code prints.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class IioTree
{
public:
    IioTree();
    bool isValid() const { return dir.isValid(); }

    // The device directory "iio:deviceN/" of the tree, ending in "/".
    QString device(int n) const;
    // Writes `bytes` to the file `name` of device N (directories created as needed).
    void put(int n, const QString &name, const QByteArray &bytes) const;
    // Overwrites `name` of device N in place: same inode, no truncation
    // (as the kernel does, and as a kept-open file sees it).
    void rewrite(int n, const QString &name, const QByteArray &bytes) const;
    QByteArray get(int n, const QString &name) const;
    bool has(int n, const QString &name) const;
    void remove(int n, const QString &name) const;
    // The five device directories of the tree, like the board's scan table.
    QStringList table() const;

private:
    QTemporaryDir dir;
};

// Collects what is printed through the "iio-dashboard" logging category
// while it exists.
class IioMessages
{
public:
    IioMessages();
    ~IioMessages();
    QStringList lines() const;
    int count(const QString &substring) const;
    void clear();
};

#endif // IIOFIXTURE_H
