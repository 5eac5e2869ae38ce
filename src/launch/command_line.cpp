#include <string>
#include <vector>

#include "launch/launch.h"

namespace splashlaunch {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string quote_argument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
    return argument;
  }
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  // Backslashes before the closing quote must not escape it.
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::vector<std::string> split_command_line(const std::string& line) {
  std::vector<std::string> args;
  std::size_t i = 0, n = line.size();

  // The program name starts at the first character: a line that begins with
  // a blank names the empty program. Quotes group and are dropped;
  // backslashes are plain characters, as no Windows path holds a quote.
  {
    std::string program;
    bool in_quotes = false;
    for (; i < n; ++i) {
      char c = line[i];
      if (c == '"') {
        in_quotes = !in_quotes;
      } else if (!in_quotes && is_blank(c)) {
        break;
      } else {
        program += c;
      }
    }
    args.push_back(std::move(program));
  }

  for (;;) {
    while (i < n && is_blank(line[i])) ++i;
    if (i == n) break;
    std::string arg;
    bool in_quotes = false;
    while (i < n) {
      char c = line[i];
      if (c == '\\') {
        std::size_t count = 0;
        while (i < n && line[i] == '\\') ++count, ++i;
        if (i < n && line[i] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            ++i;
          }
          // An even count leaves the quote to the code below.
        } else {
          arg.append(count, '\\');
        }
        continue;
      }
      if (c == '"') {
        if (in_quotes && i + 1 < n && line[i + 1] == '"') {
          arg += '"';  // "" inside quotes is one literal quote, still inside
          i += 2;
          continue;
        }
        in_quotes = !in_quotes;
        ++i;
        continue;
      }
      if (!in_quotes && is_blank(c)) break;
      arg += c;
      ++i;
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace splashlaunch
