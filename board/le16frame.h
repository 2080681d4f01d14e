// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef LE16FRAME_H
#define LE16FRAME_H

// The ADC's frame as its character device delivers it: unsigned 16-bit
// words, low byte first, one per sample, in capture order.

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace Le16 {

// Writes `count` words into 2 * count bytes at `bytes`.
void encode(const uint16_t *words, int count, unsigned char *bytes);

// A frame of `count` samples, sample(i) rounded to the nearest word and
// clamped to 0..65535.
QByteArray frame(const std::function<double(int)> &sample, int count = 256);

// Word i of the bytes.
uint16_t word(const unsigned char *bytes, int i);

} // namespace Le16

#endif // LE16FRAME_H
