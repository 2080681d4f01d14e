// SPDX-License-Identifier: GPL-3.0-or-later
// e2e-stallprobe: measures how long the dashboard's GUI thread takes to
// answer input. For SECONDS it clicks the tabs "Accelerometer" and
// "Pie Chart" in turn (real X input, through xdotool) and watches the
// screen until the clicked tab shows as selected; it prints the median and
// the longest of these response times in milliseconds. SIGTERM ends it
// early, after the response it is waiting for, so that it can measure
// exactly while something else happens.
//
//   e2e-stallprobe X Y WIDTH HEIGHT SECONDS      (the window's geometry)

#include "tabbar.h"

#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <vector>

namespace {

volatile std::sig_atomic_t stopAsked = 0;

void askStop(int)
{
    stopAsked = 1;
}

bool tabSelected(QScreen *screen, const QRect &window, int tab)
{
    const QPoint at = TabBar::probePoint(window, tab);
    const QImage pixel = screen->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    return !pixel.isNull() && TabBar::isSelectedColour(pixel.pixel(0, 0));
}

} // namespace

int main(int argc, char **argv)
{
    std::signal(SIGTERM, askStop);
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: e2e-stallprobe X Y WIDTH HEIGHT SECONDS\n");
        return 2;
    }
    const QRect window(args.at(0).toInt(), args.at(1).toInt(), args.at(2).toInt(), args.at(3).toInt());
    const qint64 duration = qint64(args.at(4).toDouble() * 1000);
    const qint64 giveUp = 20000; // a response slower than this counts as this
    QScreen *screen = QGuiApplication::primaryScreen();

    std::vector<qint64> responses;
    QElapsedTimer total;
    total.start();
    for (int tab = 1; total.elapsed() < duration && !stopAsked; tab = 1 - tab) {
        const QPoint at = TabBar::clickPoint(window, tab);
        if (QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                               QStringLiteral("click"), QStringLiteral("1")})
            != 0) {
            std::fprintf(stderr, "e2e-stallprobe: xdotool failed\n");
            return 1;
        }
        QElapsedTimer response;
        response.start();
        while (!tabSelected(screen, window, tab) && response.elapsed() < giveUp)
            QThread::msleep(2);
        responses.push_back(response.elapsed());
        QThread::msleep(50);
    }
    if (responses.empty()) {
        std::fprintf(stderr, "e2e-stallprobe: stopped before the first response\n");
        return 1;
    }
    std::sort(responses.begin(), responses.end());
    std::printf("%zu responses: median %lld ms, longest %lld ms\n", responses.size(),
                static_cast<long long>(responses[responses.size() / 2]), static_cast<long long>(responses.back()));
    return 0;
}
