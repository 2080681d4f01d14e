// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzzsupport.h"

#include "iiotree.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {

namespace {

QtMessageHandler previous = nullptr;

void quiet(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The application's failure reports are expected here; anything else
    // (a Qt warning, a fatal message) still goes out.
    if (type != QtFatalMsg && context.category && qstrcmp(context.category, "iio-dashboard") == 0)
        return;
    previous(type, context, message);
}

} // namespace

void initialize(int *argc, char ***argv)
{
    // Qt sees the program's name only: libFuzzer's flags are not Qt's. The
    // object is never destroyed; it lives as long as the process.
    static int qtArgc = 1;
    static char *qtArgv[] = {*argc > 0 ? (*argv)[0] : const_cast<char *>("fuzz"), nullptr};
    new QCoreApplication(qtArgc, qtArgv);
    previous = qInstallMessageHandler(quiet);
}

void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "property failed: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "  %s\n", detail.constData());
    std::fflush(stderr);
    std::abort();
}

IioTree *temporaryTree()
{
    static IioTree *tree = nullptr;
    tree = new IioTree;
    std::atexit([] { delete tree; }); // the temporary files go with a run that ends
    if (!tree->isValid())
        fail("no temporary directory");
    return tree;
}

} // namespace Fuzz
