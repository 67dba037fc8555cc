#include "KeepPaintingThreads.h"

#include "Budgets.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <memory>

void KeepPaintingThreads() {
    if constexpr (!KeepPaintingPool) return;
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(std::min(pool->maxThreadCount(), PaintingThreads));
    const int count = pool->maxThreadCount();
    // Shared with the starts: one that cannot run now runs when a thread can be made, later.
    const auto started = std::make_shared<QSemaphore>(), go = std::make_shared<QSemaphore>();
    for (int i = 0; i < count; ++i)
        pool->start([started, go] {
            started->release();
            go->acquire();
        });
    started->tryAcquire(count, 5000);
    go->release(count);
}
