// SPDX-License-Identifier: GPL-3.0-or-later
// The kept-open re-read over any file contents: the input is the whole file
// behind a raw attribute. Iio::openAttribute opens it, Iio::readRawAttribute
// reads it twice (a kept-open file is re-read from offset 0, so both reads
// agree) and Iio::rereadAttribute gives its text. Nothing may crash; no read
// takes more than one page, so an input of any length costs the same; the
// text is the first line of the first page, cut at its first NUL; a line
// with no end in that page is refused; an accepted value is the strict
// reference parse of that line. The scale path (Iio::readFloatAttribute)
// reads the same file and is held to the float reference.

#include "fuzzsupport.h"
#include "iio.h"
#include "reference.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

QTemporaryDir *directory = nullptr;
QString attributePath;
int writer = -1;

// The file holds exactly `bytes`, written through a descriptor of its own
// (the same inode each time, as an attribute stays one file).
void fill(const uint8_t *data, size_t size)
{
    if (::ftruncate(writer, 0) != 0 || ::pwrite(writer, data, size, 0) != ssize_t(size))
        Fuzz::fail("cannot write the attribute file");
}

struct Expected
{
    bool read = false; // the line ends within the page (or the file ends there)
    QByteArray line;   // the first line with its newline, cut at its first NUL
};

Expected reference(const QByteArray &file)
{
    const QByteArray page = file.left(Iio::attributeMaxBytes);
    const int end = page.indexOf('\n');
    Expected expected;
    if (end < 0 && page.size() == Iio::attributeMaxBytes)
        return expected;
    expected.read = true;
    expected.line = Reference::cutAtNul(end < 0 ? page : page.left(end + 1));
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    directory = new QTemporaryDir;
    std::atexit([] { delete directory; }); // the temporary files go with a run that ends
    if (!directory->isValid())
        Fuzz::fail("no temporary directory");
    attributePath = directory->filePath(QStringLiteral("in_accel_x_raw"));
    writer = ::open(QFile::encodeName(attributePath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (writer < 0)
        Fuzz::fail("cannot create the attribute file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fill(data, size);
    const QByteArray file(reinterpret_cast<const char *>(data), int(size));
    const Expected expected = reference(file);
    int expectedValue = 0;
    const bool expectedParsed = expected.read && Reference::parseInt(expected.line, &expectedValue);

    QFile attribute(attributePath);
    QString error;
    FUZZ_CHECK(Iio::openAttribute(&attribute, &error), error.toLocal8Bit());

    for (int pass = 0; pass < 2; ++pass) {
        int value = 0;
        error.clear();
        const bool parsed = Iio::readRawAttribute(&attribute, &value, &error);
        FUZZ_CHECK(parsed == expectedParsed, "readRawAttribute " + QByteArray(parsed ? "accepted" : "refused")
                                                 + ", pass " + QByteArray::number(pass));
        if (parsed)
            FUZZ_CHECK(value == expectedValue, QByteArray::number(value) + " != " + QByteArray::number(expectedValue));
        else
            FUZZ_CHECK(!error.isEmpty(), "a refusal without a reason");
        // Only an accepted value leaves the file open: a failed read or a
        // value that does not parse closes it, to be opened anew (a driver
        // bound again in between has new files).
        FUZZ_CHECK(attribute.isOpen() == expectedParsed,
                   "open after the read: " + QByteArray::number(attribute.isOpen()));
        if (!attribute.isOpen())
            FUZZ_CHECK(Iio::openAttribute(&attribute, &error), error.toLocal8Bit());
    }

    QString text;
    const bool reread = Iio::rereadAttribute(&attribute, &text, &error);
    FUZZ_CHECK(reread == expected.read, "rereadAttribute " + QByteArray(reread ? "read" : "refused"));
    if (reread)
        FUZZ_CHECK(text == QString::fromLatin1(expected.line), "the text is not the first line");

    // The scale path: the whole file read (at most a page), then a float.
    float scale = 0.0f;
    float expectedScale = 0.0f;
    const bool scaled = Iio::readFloatAttribute(attributePath, &scale, &error);
    const Reference::FloatResult referenceScale
        = Reference::parseFloat(Reference::cutAtNul(file.left(Iio::attributeMaxBytes)), &expectedScale);
    if (scaled)
        FUZZ_CHECK(referenceScale == Reference::FloatResult::Value && scale == expectedScale,
                   QByteArray::number(double(scale), 'g', 12));
    else
        FUZZ_CHECK(referenceScale != Reference::FloatResult::Value,
                   "readFloatAttribute refused " + QByteArray::number(double(expectedScale), 'g', 12));
    return 0;
}
