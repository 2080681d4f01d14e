// SPDX-License-Identifier: GPL-3.0-or-later
// The tab bar's geometry and the selected tab's colour for the C++ checks,
// from the TAB_* definitions that CMake reads out of scripts/lib/tabbar.sh
// (the shell helpers source the same file).
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>

#if !defined(TAB_COUNT) || !defined(TAB_BAR_HEIGHT) || !defined(TAB_CLICK_ROW) || !defined(TAB_PROBE_ROW)              \
    || !defined(TAB_PROBE_INSET) || !defined(TAB_SELECTED_LIGHTNESS)
#error "the TAB_* definitions come from scripts/lib/tabbar.sh (tests/e2e/CMakeLists.txt)"
#endif

namespace TabBar {

constexpr int count = TAB_COUNT;
constexpr int height = TAB_BAR_HEIGHT;

// Where a click selects TAB, in the coordinates of WINDOW.
inline QPoint clickPoint(const QRect &window, int tab)
{
    return {window.x() + window.width() * (2 * tab + 1) / (2 * count), window.y() + window.height() - TAB_CLICK_ROW};
}

// The pixel whose colour tells whether TAB is selected.
inline QPoint probePoint(const QRect &window, int tab)
{
    return {window.x() + window.width() * tab / count + TAB_PROBE_INSET, window.y() + window.height() - TAB_PROBE_ROW};
}

inline bool isSelectedColour(QRgb colour)
{
    return QColor(colour).lightness() > TAB_SELECTED_LIGHTNESS;
}

} // namespace TabBar
