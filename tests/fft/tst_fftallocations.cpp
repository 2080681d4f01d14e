// A capture of a whole frame allocates nothing: every allocation of the
// process goes through the counting malloc family below.

#include "adcfixture.h"
#include "fft.h"
#include "iiotree.h"
#include "le16frame.h"

#include <QtTest>

#include <atomic>

// Counts the calls to malloc, calloc and realloc, passing each on to glibc, and compares the count
// before and after repeated captures. The blocks still come from glibc's heap, so its own free can
// release them.
extern "C" void *__libc_malloc(size_t size);
extern "C" void *__libc_calloc(size_t count, size_t size);
extern "C" void *__libc_realloc(void *pointer, size_t size);

namespace {
// Constant-initialised, so it is ready for allocations made before main, and atomic because other
// threads may allocate too.
std::atomic<long> allocations{0};
}

extern "C" void *malloc(size_t size)
{
    ++allocations;
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    ++allocations;
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *pointer, size_t size)
{
    ++allocations;
    return __libc_realloc(pointer, size);
}

class TestFftAllocations : public QObject
{
    Q_OBJECT

private slots:
    void captureAllocatesNothing();
};

void TestFftAllocations::captureAllocatesNothing()
{
    IioTree tree;
    const AdcPaths adc = layOutAdc(tree);
    tree.put(BoardLayout::characterDevice,
             Le16::frame([](int i) { return double((i * 37) % 4096); }, Fft::frameSamples));

    Fft fft(adc.as<Fft::Paths>());
    int points = 0;
    connect(&fft, &Fft::doAddPoint, [&points](double) { ++points; });
    // One capture before counting starts keeps first-use allocations out of the result.
    fft.timeout();

    const long before = allocations;
    for (int capture = 0; capture < 5; ++capture)
        fft.timeout();
    const long during = allocations - before;

    // One uncounted and five counted captures of 127 points make 762, so captures that emitted
    // nothing cannot pass as allocation-free.
    QCOMPARE(points, 6 * 127);
    QCOMPARE(during, 0L);
}

QTEST_GUILESS_MAIN(TestFftAllocations)
#include "tst_fftallocations.moc"
