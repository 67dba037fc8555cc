/*
 * Keeps one armed action and a remaining count for each point, in a table shared by all threads.
 * Arm fills an entry, Hit uses up one pass and runs the action on the passing thread, and
 * DisarmAll clears the table.
 */
#include "FaultInjection.h"

#include "Guarded.h"

#include <array>
#include <atomic>

namespace {

struct Armed {
    std::function<void()> action;
    int times = 0;
};

constexpr std::size_t PointCount = static_cast<std::size_t>(FaultInjection::Point::Count);

using Points = std::array<Armed, PointCount>;

struct Registry {
    std::atomic<bool> anyArmed{false};  // read without the lock, by every unarmed pass
    Guarded<Points> points;
};

Registry &TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void FaultInjection::Arm(Point point, std::function<void()> action, int times) {
    Registry &r = TheRegistry();
    r.points.With([&](Points &points) {
        points[static_cast<std::size_t>(point)] = Armed{std::move(action), times};
        // Stays true after the counts run out; until DisarmAll, passes still take the lock and
        // find nothing left.
        r.anyArmed.store(true, std::memory_order_release);
    });
}

void FaultInjection::DisarmAll() {
    Registry &r = TheRegistry();
    r.points.With([&r](Points &points) {
        points = {};
        r.anyArmed.store(false, std::memory_order_release);
    });
}

void FaultInjection::Hit(Point point) {
    Registry &r = TheRegistry();
    if (!r.anyArmed.load(std::memory_order_relaxed)) return;
    std::function<void()> action;
    const bool armed = r.points.With([point, &action](Points &points) {
        Armed &at = points[static_cast<std::size_t>(point)];
        // Armed with times = 2, the first two passes run the action and the third stops here.
        if (at.times <= 0) return false;
        --at.times;
        // Copied, so that arming or disarming the point meanwhile cannot destroy the action while
        // it runs.
        action = at.action;
        return true;
    });
    // Run outside the lock: an action may block, or pass through another point.
    if (armed) action();
}
