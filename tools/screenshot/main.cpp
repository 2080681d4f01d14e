// SPDX-License-Identifier: GPL-3.0-or-later
// iio-screenshot: saves what the X display shows, the whole screen or one
// rectangle of it, as a PNG file.
//
//   iio-screenshot OUT.png [X Y WIDTH HEIGHT]

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1 && args.size() != 5) {
        std::fprintf(stderr, "usage: iio-screenshot OUT.png [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    int rect[4] = {0, 0, -1, -1};
    for (int i = 1; i < args.size(); ++i) {
        bool ok = false;
        rect[i - 1] = args.at(i).toInt(&ok);
        if (!ok) {
            std::fprintf(stderr, "iio-screenshot: not a number: %s\n", qPrintable(args.at(i)));
            return 2;
        }
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0, rect[0], rect[1], rect[2], rect[3]) : QPixmap();
    if (shot.isNull() || !shot.save(args.first(), "PNG")) {
        std::fprintf(stderr, "iio-screenshot: cannot grab the screen into %s\n", qPrintable(args.first()));
        return 1;
    }
    return 0;
}
