// SPDX-License-Identifier: GPL-3.0-or-later
// The attribute parsers over any bytes: Iio::textOf, then Iio::parseInt and
// Iio::parseFloat on its text. Nothing may crash; a number accepted must be
// the one the strict reference parse gives (so an int is within int's range
// and a float is finite), must print (exactly, as a double does in 17 digits) and parse back to itself, and a number
// the reference accepts must be accepted.

#include "fuzzsupport.h"
#include "iio.h"
#include "reference.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString text = Iio::textOf(bytes);

    // textOf: the bytes up to the first NUL, each one as its Latin-1 character.
    const QByteArray line = Reference::cutAtNul(bytes);
    FUZZ_CHECK(text.size() == line.size(), QByteArray::number(text.size()));
    for (int i = 0; i < line.size(); ++i)
        FUZZ_CHECK(text.at(i).unicode() == uchar(line.at(i)), QByteArray::number(i));

    int value = 0;
    int expected = 0;
    const bool parsed = Iio::parseInt(text, &value);
    const bool reference = Reference::parseInt(line, &expected);
    FUZZ_CHECK(parsed == reference, "parseInt " + QByteArray(parsed ? "accepted" : "refused"));
    if (parsed) {
        FUZZ_CHECK(value == expected, QByteArray::number(value) + " != " + QByteArray::number(expected));
        int again = 0;
        FUZZ_CHECK(Iio::parseInt(QString::number(value), &again) && again == value, QByteArray::number(value));
    }

    float number = 0.0f;
    float expectedNumber = 0.0f;
    const bool parsedFloat = Iio::parseFloat(text, &number);
    const Reference::FloatResult referenceFloat = Reference::parseFloat(line, &expectedNumber);
    if (parsedFloat) {
        FUZZ_CHECK(std::isfinite(number), QByteArray::number(double(number)));
        FUZZ_CHECK(referenceFloat == Reference::FloatResult::Value, "parseFloat accepted what the reference refuses");
        FUZZ_CHECK(number == expectedNumber || (number == 0.0f && expectedNumber == 0.0f),
                   QByteArray::number(double(number), 'g', 12)
                       + " != " + QByteArray::number(double(expectedNumber), 'g', 12));
        float again = 0.0f;
        FUZZ_CHECK(Iio::parseFloat(QString::number(double(number), 'g', 17), &again) && again == number,
                   QByteArray::number(double(number), 'g', 17));
    } else {
        FUZZ_CHECK(referenceFloat != Reference::FloatResult::Value,
                   "parseFloat refused " + QByteArray::number(double(expectedNumber), 'g', 12));
    }
    return 0;
}
