#pragma once
// Timing of the benchmarks: the median of several runs, in milliseconds.

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

template <typename F>
double medianMs(int runs, F f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}
