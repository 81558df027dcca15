// What the injectors of the failure loop share (failure_plan.cpp): the
// count of the points reached and the plan's one failing point.
#pragma once

#include <functional>
#include <string>

#include "failures/failure_injector.h"

namespace failpoints {

// One point of the kind reached: true when it is the one to fail. The
// site ("function (file:line)") is asked for only when the plan names a
// site or every point is described.
bool count_point(Kind kind, const char* operation, const std::function<std::string()>& site_of_call);

// Made ready before the count starts (each injector's own).
void prepare_call_sites();

}  // namespace failpoints
