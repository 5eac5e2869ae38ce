/*
 * Builds the one text of a failure from its data, so what() and info() describe the same fault.
 */
#include "app/failure.h"

#include "settings/items.h"

namespace splashlaunch {

std::string format_failure(const FailureInfo& info) {
  std::string where = info.file;
  auto add = [&where](const std::string& part) { where += (where.empty() ? "" : ", ") + part; };
  if (info.line > 0) add("line " + std::to_string(info.line));
  if (info.item > 0) add(item_label(info.item));
  std::string out = where.empty() ? info.message : where + ": " + info.message;
  // The hint follows after a space, unless the message is empty or already ends in a line break.
  if (!info.hint.empty()) out += (out.empty() || out.back() == '\n' ? "" : " ") + info.hint;
  return out;
}

// The base is initialised before info_, so the text is formatted before info is moved from.
Failure::Failure(FailureInfo info)
    : std::runtime_error(format_failure(info)), info_(std::move(info)) {}

Failure::Failure(const std::string& message, const std::string& code, int item)
    : Failure(FailureInfo{code, item, "", "", 0, 0, message, ""}) {}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace splashlaunch
