// SPDX-License-Identifier: GPL-3.0-or-later
#include "le16frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Le16 {

// Turns samples into low-byte-first 16-bit words and back: frame() rounds and clamps, encode()
// splits each word by shifts, independent of host byte order, and word() rejoins a pair.
void encode(const uint16_t *words, int count, unsigned char *bytes)
{
    for (int i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(words[i] & 0xff);
        bytes[2 * i + 1] = static_cast<unsigned char>(words[i] >> 8);
    }
}

QByteArray frame(const std::function<double(int)> &sample, int count)
{
    std::vector<uint16_t> words(static_cast<size_t>(count));
    // Clamping precedes the narrowing cast, which would wrap: 65536 would become 0 instead of
    // 65535.
    for (int i = 0; i < count; ++i)
        words[size_t(i)] = uint16_t(std::clamp(std::lround(sample(i)), 0L, 65535L));
    QByteArray bytes(2 * count, '\0');
    encode(words.data(), count, reinterpret_cast<unsigned char *>(bytes.data()));
    return bytes;
}

uint16_t word(const unsigned char *bytes, int i)
{
    // Bytes 0x34, 0x12 give 0x1234.
    return uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
}

} // namespace Le16
