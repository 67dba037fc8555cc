#pragma once

#include "FaultPoints.h"

#include <functional>

// Arms the fault points, for the tests: the program passes through them but cannot arm one.
namespace FaultInjection {

// Runs `action` at the next `times` passes through `point` (on the passing thread); the action
// may throw, which the operation then raises. Arming a point again replaces its action.
void Arm(Point point, std::function<void()> action, int times = 1);
void DisarmAll();

}  // namespace FaultInjection
