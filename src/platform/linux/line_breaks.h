// The text side of the light caption path (glyph_text.h): which characters
// it draws, and where a line may break between them, as Pango decides.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/encoding.h"

namespace splashlaunch {

// A character of the shown text and the byte it starts at (decode_utf8).
using Character = CodePoint;

// Whether a character is drawn by its own glyph at its own place, with
// nothing for shaping, bidi or invisible formatting to decide.
bool plain_character(char32_t c);

// Spaces of every width, the no-break ones included.
bool white(char32_t c);

// Pango shapes each run of one script on its own, so no kerning crosses
// from one script to the next. 0 is for characters of no script (digits,
// punctuation, spaces), which join the run they are in.
int script_of(char32_t c);

// Line-breaking classes (UAX #14) of the characters plain_character lets
// through; those of no class here break as letters do.
enum class Kind { AL, NU, SP, GL, BA, BB, B2, HY, CL, CP, OP, QU, EX, IS, SY, NS, PR, PO, IN };

Kind kind_of(char32_t c);

// Whether a line may break between k[i - 1] and k[i], 0 < i < k.size().
bool may_break_before(const std::vector<Kind>& k, std::size_t i);

}  // namespace splashlaunch
