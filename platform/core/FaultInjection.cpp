#include "FaultInjection.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

struct Armed {
    std::function<void()> action;
    int times = 0;
};

constexpr std::size_t PointCount = static_cast<std::size_t>(FaultInjection::Point::Count);

struct Registry {
    std::atomic<bool> anyArmed{false};
    std::mutex lock;                    // guards points
    std::array<Armed, PointCount> points;
};

Registry &TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void FaultInjection::Arm(Point point, std::function<void()> action, int times) {
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.points[static_cast<std::size_t>(point)] = Armed{std::move(action), times};
    r.anyArmed.store(true, std::memory_order_release);
}

void FaultInjection::DisarmAll() {
    Registry &r = TheRegistry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.points = {};
    r.anyArmed.store(false, std::memory_order_release);
}

void FaultInjection::Hit(Point point) {
    Registry &r = TheRegistry();
    if (!r.anyArmed.load(std::memory_order_relaxed)) return;
    std::function<void()> action;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        Armed &armed = r.points[static_cast<std::size_t>(point)];
        if (armed.times <= 0) return;
        --armed.times;
        action = armed.action;
    }
    // Run outside the lock: an action may block, or pass through another point.
    action();
}
