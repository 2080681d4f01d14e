// SPDX-License-Identifier: GPL-3.0-or-later
// e2e-stallprobe: measures how long the dashboard's GUI thread takes to
// answer input. For SECONDS it clicks the tabs "Accelerometer" and
// "Pie Chart" in turn (real X input, through xdotool) and watches the
// screen until the clicked tab shows as selected; it prints the median and
// the longest of these response times in milliseconds.
//
//   e2e-stallprobe X Y WIDTH HEIGHT SECONDS      (the window's geometry)

#include <QColor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The tab bar is the window's bottom 40 pixels, light behind the selected tab.
bool tabSelected(QScreen *screen, const QRect &window, int tab)
{
    const int x = window.x() + window.width() * tab / 3 + 8;
    const QImage strip = screen->grabWindow(0, x, window.y() + window.height() - 4, 1, 1).toImage();
    return !strip.isNull() && QColor(strip.pixel(0, 0)).lightness() > 160;
}

} // namespace

int main(int argc, char **argv)
{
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
    for (int tab = 1; total.elapsed() < duration; tab = 1 - tab) {
        const int x = window.x() + window.width() * (2 * tab + 1) / 6;
        const int y = window.y() + window.height() - 20;
        if (QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QString::number(x),
                               QString::number(y), QStringLiteral("click"), QStringLiteral("1")}) != 0) {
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
    std::sort(responses.begin(), responses.end());
    std::printf("%zu responses: median %lld ms, longest %lld ms\n", responses.size(),
                static_cast<long long>(responses[responses.size() / 2]),
                static_cast<long long>(responses.back()));
    return 0;
}
