// Comparing what a user wrote with the words a file takes: letter case and
// blanks aside, and whether a word is one slip away from another.
#pragma once

#include <string>

namespace splashlaunch {

// ASCII letters made small; everything else as it is.
std::string lower(std::string s);

// Lower case, blanks at the ends dropped and those inside made one; an
// underscore or a hyphen counts as a blank.
std::string folded(const std::string& s);

// One letter changed, added or left out.
bool one_letter_off(const std::string& a, const std::string& b);

// Two neighbouring letters swapped, the commonest slip of fast typing.
bool letters_swapped(const std::string& a, const std::string& b);

}  // namespace splashlaunch
