// Discovery over any `name` contents: the input gives the five "name" files
// of a fixture tree, and findAccelerometer must return what the reference
// gives: the highest index whose name, read as at most one page and cut at
// its first NUL, contains "lsm6ds3_accel"; -1 when none does.
//
// Input layout: the first byte says which of the five devices have a "name"
// (bit i for iio:deviceI; a device without one has no file at all); the rest
// is cut into five slices at each "\n--\n", the slices beyond the fifth
// joined to it (missing slices are empty).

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

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    tree = new IioTree;
    std::atexit([] { delete tree; }); // the temporary files go with a run that ends
    if (!tree->isValid())
        Fuzz::fail("no temporary directory");
    table = tree->table();
    for (int i = 0; i < devices; ++i)
        tree->put(i, QStringLiteral("in_accel_x_raw"), "0\n"); // the directories exist
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned present = data[0];
    const QByteArrayList names = slices(QByteArray(reinterpret_cast<const char *>(data) + 1, int(size) - 1));

    int expected = -1;
    for (int i = 0; i < devices; ++i) {
        if (present & (1u << i)) {
            tree->put(i, QStringLiteral("name"), names.at(i));
            QByteArray page = names.at(i).left(Iio::attributeMaxBytes);
            const int nul = page.indexOf('\0');
            if (nul >= 0)
                page.truncate(nul);
            if (page.contains(accelerometerName))
                expected = i;
        } else {
            tree->remove(i, QStringLiteral("name"));
        }
    }

    const int found = findAccelerometer(table);
    FUZZ_CHECK(found == expected, QByteArray::number(found) + " != " + QByteArray::number(expected));
    return 0;
}
