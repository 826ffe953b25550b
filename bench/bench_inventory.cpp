// The start-up inventory on this machine: it runs before the main window appears, so it should
// stay well under 300 ms on a desktop. Prints the median and the slowest of several runs.
#include "platform/inventory/SystemInventory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    constexpr int kRuns = 15;
    std::vector<double> ms;
    qsizetype length = 0;
    for (int i = 0; i < kRuns; ++i) {
        CountingProgress progress;
        QElapsedTimer t;
        t.start();
        const QString report = CheckSystem({InventoryRoot::system(), QDir::currentPath(), &progress});
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        length = report.size();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("inventory: median %.1f ms, slowest %.1f ms over %d runs (%lld characters)\n",
                ms[ms.size() / 2], ms.back(), kRuns, static_cast<long long>(length));
    return 0;
}
