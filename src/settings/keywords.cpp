/*
 * Maps an item number to the exact spellings that item accepts, in a fixed order; a number without
 * a case gets an empty list.
 */
#include "settings/keywords.h"

namespace splashlaunch::keyword {

std::vector<std::string> of_item(int item) {
  switch (item) {
    case 8:
      return {max, min, normal};
    case 16:
      return {center, right, right2};
    case 18:
      return {center, down, down2, down3};
    case 34:
      return {left, right, center};
    case 44:
    case 46:
      return {current, project};
    case 48:
      return {with_shell, without_shell};
    default:
      return {};
  }
}

}  // namespace splashlaunch::keyword
