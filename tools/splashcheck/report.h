// splashcheck's output: a report for people, and the same as JSON.
#pragma once

#include <ostream>

#include "check.h"

namespace splashlaunch::check {

void write_text_report(std::ostream& out, const CheckResult& result);
void write_json_report(std::ostream& out, const CheckResult& result);

}  // namespace splashlaunch::check
