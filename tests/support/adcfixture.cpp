// SPDX-License-Identifier: GPL-3.0-or-later
#include "adcfixture.h"

#include <QDir>
#include <QFileInfo>

AdcPaths adcPaths(const IioTree &tree, const QString &characterDevice)
{
    // Only joins paths, in the order of AdcPaths' fields; nothing is created.
    return {tree.root(), tree.path(QLatin1String(BoardLayout::adcDirectory)), tree.path(characterDevice)};
}

AdcPaths layOutAdc(const IioTree &tree, const QString &characterDevice)
{
    tree.layOut(BoardLayout::adc());
    tree.layOut(BoardLayout::trigger());
    const AdcPaths paths = adcPaths(tree, characterDevice);
    // For "dev/iio:device0" this makes the "dev" folder, without which a test could not create the
    // file there.
    QDir().mkpath(QFileInfo(paths.characterDevice).absolutePath());
    return paths;
}
