// SPDX-License-Identifier: GPL-3.0-or-later
// Discovery over any `name` contents: the input gives the five "name" files
// of a fixture tree, and findAccelerometer must return what the reference
// gives: the highest index whose name, read as at most one page and cut at
// its first NUL, contains "lsm6ds3_accel"; -1 when none does.
//
// Input layout: the first byte says which of the five devices have a "name"
// (bit i for iio:deviceI; a device without one has no file at all) and puts
// something else than a file in the place of three of them, which never
// matches: bit 5 makes iio:device0's "name" a FIFO with no writer, bit 6
// makes iio:device1's a directory, bit 7 makes iio:device2's a link to
// /dev/zero (endless zeros: the read must stop at one page). The rest is cut
// into five slices at each "\n--\n", the slices beyond the fifth joined to
// the fifth (missing slices are empty).

#include "discovery.h"
#include "fuzzsupport.h"
#include "iio.h"
#include "iiotree.h"

#include <QByteArrayList>
#include <QFile>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int devices = 5;
const QByteArray separator = QByteArrayLiteral("\n--\n");

IioTree *tree = nullptr;
QStringList table;

QByteArrayList slices(const QByteArray &rest)
{
    QByteArrayList parts;
    int from = 0;
    while (parts.size() < devices - 1) {
        const int at = rest.indexOf(separator, from);
        if (at < 0)
            break;
        parts << rest.mid(from, at - from);
        from = at + separator.size();
    }
    parts << rest.mid(from);
    while (parts.size() < devices)
        parts << QByteArray();
    return parts;
}

// Whatever was at `path` (a file, a FIFO, a link, an empty directory) is gone.
void clear(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::unlink(native.constData()) != 0)
        ::rmdir(native.constData());
}

// Puts the odd file of device `i` at `path` when the input asks for one.
bool putOddFile(int i, unsigned control, const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    int made;
    if (i == 0 && (control & 0x20))
        made = ::mkfifo(native.constData(), 0644);
    else if (i == 1 && (control & 0x40))
        made = ::mkdir(native.constData(), 0755);
    else if (i == 2 && (control & 0x80))
        made = ::symlink("/dev/zero", native.constData());
    else
        return false;
    if (made != 0)
        Fuzz::fail("cannot make the odd file", native);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    tree = Fuzz::temporaryTree();
    table = tree->table();
    for (int i = 0; i < devices; ++i)
        tree->put(i, QStringLiteral("in_accel_x_raw"), "0\n"); // the directories exist
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned control = data[0];
    const QByteArrayList names = slices(QByteArray(reinterpret_cast<const char *>(data) + 1, int(size) - 1));

    int expected = -1;
    for (int i = 0; i < devices; ++i) {
        const QString path = table.at(i) + QLatin1String("name");
        clear(path);
        if (!(control & (1u << i)) || putOddFile(i, control, path))
            continue;
        tree->put(i, QStringLiteral("name"), names.at(i));
        QByteArray page = names.at(i).left(Iio::attributeMaxBytes);
        const int nul = page.indexOf('\0');
        if (nul >= 0)
            page.truncate(nul);
        if (page.contains(accelerometerName))
            expected = i;
    }

    const int found = findAccelerometer(table);
    FUZZ_CHECK(found == expected, QByteArray::number(found) + " != " + QByteArray::number(expected));
    return 0;
}
