// SPDX-License-Identifier: GPL-3.0-or-later
#include "radix2fft.h"

#include <cmath>

namespace Radix2 {

void fft(short dir, long m, double *x, double *y)
{
    // Length; a transform of one point is the point itself.
    long n = 1;
    for (long i = 0; i < m; i++)
        n <<= 1;

    if (m > 0) {
        // Bit-reversal permutation of the input, each pair swapped once.
        const long i2 = n >> 1;
        long j = 0;
        for (long i = 0; i < n - 1; i++) {
            if (i < j) {
                const double tx = x[i];
                const double ty = y[i];
                x[i] = x[j];
                y[i] = y[j];
                x[j] = tx;
                y[j] = ty;
            }
            long k = i2;
            while (k <= j) {
                j -= k;
                k >>= 1;
            }
            j += k;
        }

        // m passes of butterflies. (c1, c2) is the pass's rotation step,
        // starting at e(-pi), which is the same in both directions.
        double c1 = -1.0;
        double c2 = 0.0;
        long l2 = 1;
        for (long l = 0; l < m; l++) {
            const long l1 = l2;
            l2 <<= 1;
            double u1 = 1.0;
            double u2 = 0.0;
            for (long j = 0; j < l1; j++) {
                for (long i = j; i < n; i += l2) {
                    const long i1 = i + l1;
                    const double t1 = u1 * x[i1] - u2 * y[i1];
                    const double t2 = u1 * y[i1] + u2 * x[i1];
                    x[i1] = x[i] - t1;
                    y[i1] = y[i] - t2;
                    x[i] += t1;
                    y[i] += t2;
                }
                const double z = u1 * c1 - u2 * c2;
                u2 = u1 * c2 + u2 * c1;
                u1 = z;
            }
            // Half the angle for the next pass, both from the old cosine.
            c2 = std::sqrt((1.0 - c1) / 2.0);
            if (dir == forward)
                c2 = -c2;
            c1 = std::sqrt((1.0 + c1) / 2.0);
        }
    }

    // Only the forward transform is scaled.
    if (dir == forward) {
        for (long i = 0; i < n; i++) {
            x[i] /= double(n);
            y[i] /= double(n);
        }
    }
}

} // namespace Radix2
