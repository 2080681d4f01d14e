// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef ADCFIXTURE_H
#define ADCFIXTURE_H

// The board's ADC laid out for a test in a temporary IIO tree: the ADC's
// and the trigger's directories with every file of the board's description,
// the folder of its character device, and the three paths a capture backend
// takes, in their order.

#include "boardlayout.h"
#include "iiotree.h"

#include <QString>

struct AdcPaths
{
    QString triggers; // the directory of the "trigger*" directories
    QString adcDirectory;
    QString characterDevice;

    // As a backend's own paths type: {trigger, ADC, character device}.
    template<typename Paths>
    Paths as() const
    {
        return Paths{triggers, adcDirectory, characterDevice};
    }
};

// Where the ADC is in `tree`; `characterDevice` is relative to its root.
AdcPaths adcPaths(const IioTree &tree, const QString &characterDevice = QLatin1String(BoardLayout::characterDevice));

// Lays the ADC and its trigger out in `tree` and answers where they are.
// The character device itself is left to the test (a file, a FIFO, ...).
AdcPaths layOutAdc(const IioTree &tree, const QString &characterDevice = QLatin1String(BoardLayout::characterDevice));

#endif // ADCFIXTURE_H
