/*
 * Gives tests a scratch tree of IIO device directories and a record of the messages printed
 * meanwhile. A test fills the tree with put(), changes files with rewrite() and hands the
 * directories from table() to the code under test; device() builds the paths behind all of these.
 * The messages go through a handler installed for the lifetime of an IioMessages object into a
 * list at file level, so collectors share that list and have to be destroyed in reverse order of
 * creation.
 */
#include "iiofixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

IioTree::IioTree() = default;

QString IioTree::device(int n) const
{
    return dir.path() + QStringLiteral("/iio:device%1/").arg(n);
}

void IioTree::put(int n, const QString &name, const QByteArray &bytes) const
{
    // The name may contain subdirectories, such as "buffer/enable"; they are created before the
    // file is opened.
    const QString path = device(n) + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("fixture: cannot write %s", qPrintable(path));
}

void IioTree::rewrite(int n, const QString &name, const QByteArray &bytes) const
{
    const QString path = device(n) + name;
    QFile file(path);
    // Bytes beyond the new text stay: "7\n" over "2048\n" leaves "7\n48\n".
    if (!file.open(QIODevice::ReadWrite) || file.write(bytes) != bytes.size())
        qFatal("fixture: cannot rewrite %s", qPrintable(path));
}

QByteArray IioTree::get(int n, const QString &name) const
{
    QFile file(device(n) + name);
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
    for (int i = 0; i < 5; ++i)
        devName << device(i);
    return devName;
}

namespace {
QStringList collected;
QtMessageHandler previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "iio-dashboard") == 0)
        collected << message;
    else if (previous)
        previous(type, context, message);
}
} // namespace

IioMessages::IioMessages()
{
    collected.clear();
    previous = qInstallMessageHandler(collect);
}

IioMessages::~IioMessages()
{
    qInstallMessageHandler(previous);
}

QStringList IioMessages::lines() const
{
    return collected;
}

int IioMessages::count(const QString &substring) const
{
    int n = 0;
    // Adds 1 for each line that contains the text, however often it occurs in that line.
    for (const QString &line : collected)
        n += line.contains(substring);
    return n;
}

void IioMessages::clear()
{
    collected.clear();
}
