// SPDX-License-Identifier: GPL-3.0-or-later
// e2e-screencheck: checks on screenshots of the dashboard's window (PNG,
// 1280x720). Each command prints what it measured and exits 0 when the
// check holds, 1 when it does not.
//
//   tab IMG            prints the selected tab (0, 1, 2), fails unless exactly one is
//   page IMG           prints the page shown (1, 2, 3) by what is drawn on it
//   lines IMG          page 1: all three series colours in the plot area
//   pie IMG X Y Z      page 2: slice areas in the proportions |X| : |Y| : |Z|
//   peak IMG BIN       page 3: the line peaks at BIN's place, the rest near the floor
//   moved IMG1 IMG2    the plot areas of the two differ
//   settled IMG1 IMG2  the bands above the plot (title, legend) are the same: the page
//                      is not sliding (a page moving in or out shifts them)
//   notice IMG         a page's health notice shows over its chart (its fill over the plot's top)

#include "tabbar.h"

#include <QColor>
#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Qt Charts' light theme: series colours, and the pie's slice shades.
const QRgb seriesColours[] = {0x209fdf, 0x99ca53, 0xf6a625};
const QRgb sliceColours[] = {0x6abfea, 0x1879aa, 0x092d40};

// The plot band: below the title and legend, above the tab bar.
QRect plotBand(const QImage &image)
{
    const int w = image.width(), h = image.height();
    return QRect(w * 5 / 100, h * 11 / 100, w * 93 / 100, h * 83 / 100);
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int count(const QImage &image, const QRect &rect, QRgb colour, int tolerance)
{
    int n = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            n += near(image.pixel(x, y), colour, tolerance);
    return n;
}

bool load(const QString &path, QImage *image)
{
    *image = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (image->isNull())
        std::printf("cannot read %s\n", qPrintable(path));
    return !image->isNull();
}

// The tab bar is the window's footer: light behind the selected tab, dark
// behind the others.
int selectedTab(const QImage &image)
{
    int selected = -1;
    for (int i = 0; i < TabBar::count; ++i) {
        if (TabBar::isSelectedColour(image.pixel(TabBar::probePoint(image.rect(), i)))) {
            if (selected >= 0)
                return -1;
            selected = i;
        }
    }
    return selected;
}

// Page 1 always shows its legend's green and orange markers; page 3 draws in
// the first series colour only; page 2 in the pie's shades.
int pageShown(const QImage &image)
{
    const QRect content(0, 0, image.width(), image.height() - TabBar::height - 5);
    if (count(image, content, seriesColours[1], 12) > 20 && count(image, content, seriesColours[2], 12) > 20)
        return 1;
    if (count(image, content, seriesColours[0], 12) > 20)
        return 3;
    for (QRgb shade : sliceColours)
        if (count(image, content, shade, 6) > 20)
            return 2;
    return 0;
}

int checkLines(const QImage &image)
{
    const QRect band = plotBand(image);
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        const int n = count(image, band, seriesColours[i], 40);
        std::printf("series %c: %d pixels\n", "XYZ"[i], n);
        ok = ok && n >= 60;
    }
    return ok ? 0 : 1;
}

int checkPie(const QImage &image, const double expected[3])
{
    const QRect area(0, image.height() * 8 / 100, image.width(), image.height() * 75 / 100);
    double areas[3], total = 0, expectedTotal = 0;
    for (int i = 0; i < 3; ++i) {
        areas[i] = count(image, area, sliceColours[i], 6);
        total += areas[i];
        expectedTotal += std::abs(expected[i]);
    }
    bool ok = total > 10000 && expectedTotal > 0;
    for (int i = 0; i < 3; ++i) {
        const double share = total > 0 ? areas[i] / total : 0;
        const double want = expectedTotal > 0 ? std::abs(expected[i]) / expectedTotal : 0;
        std::printf("slice %c: %.0f pixels, share %.3f, expected %.3f\n", "XYZ"[i], areas[i], share, want);
        ok = ok && std::abs(share - want) <= 0.02;
    }
    return ok ? 0 : 1;
}

// Bin k of 1..127 is drawn at x = k - 1 of an axis from 0 to 128, so the
// line spans 126/128 of the plot's width from its left edge.
int checkPeak(const QImage &image, int bin)
{
    const QRect band = plotBand(image);
    std::vector<int> top(size_t(image.width()), -1);
    int bottom = -1;
    for (int x = band.left(); x <= band.right(); ++x) {
        for (int y = band.top(); y <= band.bottom(); ++y) {
            if (near(image.pixel(x, y), seriesColours[0], 40)) {
                if (top[size_t(x)] < 0)
                    top[size_t(x)] = y;
                bottom = std::max(bottom, y);
            }
        }
    }
    int left = -1, right = -1, peakX = -1;
    for (int x = band.left(); x <= band.right(); ++x) {
        if (top[size_t(x)] < 0)
            continue;
        if (left < 0)
            left = x;
        right = x;
        if (peakX < 0 || top[size_t(x)] < top[size_t(peakX)])
            peakX = x;
    }
    if (left < 0 || right - left < image.width() / 2) {
        std::printf("no spectrum line in the plot area\n");
        return 1;
    }
    const double step = (right - left) / 126.0;
    const double expectedX = left + (bin - 1) * step;
    const int height = bottom - top[size_t(peakX)];
    int worst = 0;
    for (int x = left; x <= right; ++x) {
        if (top[size_t(x)] >= 0 && std::abs(x - peakX) > 2 * step + 4)
            worst = std::max(worst, bottom - top[size_t(x)]);
    }
    std::printf("line from x %d to %d; peak at x %d (bin %d expected at %.1f), %d px high; "
                "elsewhere at most %d px above the floor\n",
                left, right, peakX, bin, expectedX, height, worst);
    const bool ok = std::abs(peakX - expectedX) <= std::max(3.0, step / 2) && height > band.height() / 2 && worst <= 8;
    return ok ? 0 : 1;
}

// The health notice's box (its fill and its border), empty when there is none.
QRect noticeBox(const QImage &image);

int checkMoved(const QImage &a, const QImage &b)
{
    // The notice's count of time is no move of the plot: its box is left out.
    const QRect band = plotBand(a);
    const QRect notice = noticeBox(a).united(noticeBox(b));
    int differing = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y) && !notice.contains(x, y);
    std::printf("%d pixels of the plot area differ\n", differing);
    return differing >= 50 ? 0 : 1;
}

int checkSettled(const QImage &a, const QImage &b)
{
    if (a.size() != b.size()) {
        std::printf("the screenshots differ in size\n");
        return 1;
    }
    const QRect header(0, 0, a.width(), plotBand(a).top());
    int differing = 0;
    for (int y = header.top(); y <= header.bottom(); ++y)
        for (int x = header.left(); x <= header.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    std::printf("%d pixels above the plot differ\n", differing);
    return differing == 0 ? 0 : 1;
}

// The health notice: a pale amber box centred over the top of the plot,
// below the chart's title and legend.
const QRgb noticeFill = 0xffe9a8;

QRect noticeBox(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const QRect band(w / 4, h * 10 / 100, w / 2, h * 15 / 100);
    QRect box;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            if (near(image.pixel(x, y), noticeFill, 6))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box.isEmpty() ? box : box.adjusted(-3, -3, 3, 3);
}

int checkNotice(const QImage &image)
{
    const int w = image.width(), h = image.height();
    const QRect band(w / 4, h * 10 / 100, w / 2, h * 15 / 100);
    int filled = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x)
            filled += near(image.pixel(x, y), noticeFill, 6);
    }
    std::printf("%d pixels of the notice's fill over the top of the plot\n", filled);
    return filled >= 1000 ? 0 : 1;
}

int usage()
{
    std::fprintf(stderr, "usage: e2e-screencheck tab|page|lines IMG | pie IMG X Y Z | peak IMG BIN | moved|settled "
                         "IMG1 IMG2 | notice IMG\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() < 2)
        return usage();
    const QString command = args.at(0);
    QImage image;
    if (!load(args.at(1), &image))
        return 1;

    if (command == QLatin1String("tab") && args.size() == 2) {
        const int tab = selectedTab(image);
        std::printf("%d\n", tab);
        return tab >= 0 ? 0 : 1;
    }
    if (command == QLatin1String("page") && args.size() == 2) {
        const int page = pageShown(image);
        std::printf("%d\n", page);
        return page > 0 ? 0 : 1;
    }
    if (command == QLatin1String("lines") && args.size() == 2)
        return checkLines(image);
    if (command == QLatin1String("pie") && args.size() == 5) {
        const double expected[3] = {args.at(2).toDouble(), args.at(3).toDouble(), args.at(4).toDouble()};
        return checkPie(image, expected);
    }
    if (command == QLatin1String("peak") && args.size() == 3)
        return checkPeak(image, args.at(2).toInt());
    if (command == QLatin1String("notice") && args.size() == 2)
        return checkNotice(image);
    if ((command == QLatin1String("moved") || command == QLatin1String("settled")) && args.size() == 3) {
        QImage other;
        if (!load(args.at(2), &other))
            return 1;
        return command == QLatin1String("moved") ? checkMoved(image, other) : checkSettled(image, other);
    }
    return usage();
}
