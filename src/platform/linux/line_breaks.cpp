/*
 * Sorts the characters of captions that are drawn without shaping: whether one can be drawn at
 * all, which script it belongs to, and whether a line may break beside it. Breaking takes two
 * steps. kind_of turns a character into its UAX #14 class, and may_break_before then judges a
 * boundary from the vector of classes alone, never from the characters. It leaves boundaries in
 * numbers to inside_number, which scans backwards through digits_end_at. The functions hold no
 * state, so they depend on no order of calls.
 */
#include "platform/linux/line_breaks.h"

namespace splashlaunch {

namespace {

// Whether k[j] ends a number's digits and separators: a digit, then digits,
// commas, full stops and slashes.
bool digits_end_at(const std::vector<Kind>& k, std::size_t j) {
  // Counts down with an unsigned index: the test comes before the decrement, so the loop ends
  // after m = 0 instead of wrapping.
  for (std::size_t m = j + 1; m-- > 0;) {
    if (k[m] == Kind::NU) return true;
    if (k[m] != Kind::SY && k[m] != Kind::IS) return false;
  }
  // The separators reach back to the start with no digit before them, as in ".5".
  return false;
}

// Whether the boundary before k[i] lies inside a number as LB25 reads one:
// (PR|PO)? (OP|HY)? NU (NU|SY|IS)* (CL|CP)? (PR|PO)?
bool inside_number(const std::vector<Kind>& k, std::size_t i) {
  Kind a = k[i - 1], b = k[i];
  auto affix = [](Kind x) { return x == Kind::PR || x == Kind::PO; };
  if (b == Kind::NU) {
    return a == Kind::NU || a == Kind::OP || a == Kind::HY || affix(a) ||
           ((a == Kind::SY || a == Kind::IS) && digits_end_at(k, i - 1));
  }
  // A prefix holds on to a bracket only when a digit follows at once: the boundary before "(" is
  // inside the number in "$(5" but not in "$(a". The size test covers a bracket that ends the
  // text.
  if ((b == Kind::OP || b == Kind::HY) && affix(a)) {
    return i + 1 < k.size() && k[i + 1] == Kind::NU;
  }
  if (affix(b)) {
    if (digits_end_at(k, i - 1)) return true;
    // One closing bracket may stand between digits and affix: in "(5)%" with i = 3, k[2] is CP and
    // the scan starts at k[1]. Testing i >= 2 keeps i - 2 from wrapping.
    return (a == Kind::CL || a == Kind::CP) && i >= 2 && digits_end_at(k, i - 2);
  }
  return false;
}

}  // namespace

bool plain_character(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return false;  // controls, tab
  if (c == 0xAD) return false;  // soft hyphen: hidden, or a hyphen at a break
  // Combining marks are refused because they must be placed over the letter before them.
  if (c < 0x590) return !(c >= 0x300 && c <= 0x36F) && !(c >= 0x483 && c <= 0x489);
  if (c >= 0x2000 && c <= 0x206F) {
    return !(c >= 0x200B && c <= 0x200F)     // zero widths, joiners, marks
           && !(c >= 0x2028 && c <= 0x202E)  // separators, embeddings
           && !(c >= 0x2060);                // invisible operators, isolates
  }
  return (c >= 0x20A0 && c <= 0x20CF) || (c >= 0x2100 && c <= 0x214F);
}

bool white(char32_t c) {
  return c == 0x20 || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F;
}

int script_of(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
  // The multiplication and division signs sit among the Latin letters but belong to no script.
  if (c >= 0xC0 && c <= 0x2AF) return c == 0xD7 || c == 0xF7 ? 0 : 1;
  if (c >= 0x370 && c <= 0x3FF) return c == 0x374 || c == 0x37E || c == 0x385 || c == 0x387 ? 0 : 2;
  if (c >= 0x400 && c <= 0x52F) return 3;
  if (c >= 0x531 && c <= 0x58F) return c == 0x589 ? 0 : 4;
  return 0;
}

// Single characters are settled in the switch before the ranges below it, so exceptions win:
// U+2007 is GL though its neighbours are BA, and U+20A7 is PO though other currency signs are PR.
Kind kind_of(char32_t c) {
  switch (c) {
    case 0x20:
      return Kind::SP;
    case 0xA0:
    case 0x2007:
    case 0x2011:
    case 0x202F:
      return Kind::GL;
    case 0x7C:
    case 0x58A:
    case 0x2010:
    case 0x2012:
    case 0x2013:
    case 0x2027:
    case 0x2056:
    case 0x2058:
    case 0x2059:
    case 0x205A:
    case 0x205B:
    case 0x205D:
    case 0x205E:
    case 0x205F:
      return Kind::BA;
    case 0xB4:
    case 0x2C8:
    case 0x2CC:
    case 0x2DF:
      return Kind::BB;
    case 0x2014:
      return Kind::B2;
    case 0x2D:
      return Kind::HY;
    case 0x7D:
    case 0x2046:
    case 0x207E:
    case 0x208E:
      return Kind::CL;
    case 0x29:
    case 0x5D:
      return Kind::CP;
    case 0x28:
    case 0x5B:
    case 0x7B:
    case 0xA1:
    case 0xBF:
    case 0x201A:
    case 0x201E:
    case 0x2045:
    case 0x207D:
    case 0x208D:
      return Kind::OP;
    case 0x22:
    case 0x27:
    case 0xAB:
    case 0xBB:
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x201C:
    case 0x201D:
    case 0x201F:
    case 0x2039:
    case 0x203A:
      return Kind::QU;
    case 0x21:
    case 0x3F:
      return Kind::EX;
    case 0x2C:
    case 0x2E:
    case 0x3A:
    case 0x3B:
    case 0x37E:
    case 0x589:
    case 0x2044:
      return Kind::IS;
    case 0x2F:
      return Kind::SY;
    case 0x203C:
    case 0x203D:
    case 0x2047:
    case 0x2048:
    case 0x2049:
      return Kind::NS;
    case 0x24:
    case 0x2B:
    case 0x5C:
    case 0xA3:
    case 0xA4:
    case 0xA5:
    case 0xB1:
    case 0x58F:
    case 0x2116:
      return Kind::PR;
    case 0x25:
    case 0xA2:
    case 0xB0:
    case 0x2030:
    case 0x2031:
    case 0x2032:
    case 0x2033:
    case 0x2034:
    case 0x2035:
    case 0x2036:
    case 0x2037:
    case 0x2057:
    case 0x20A7:
    case 0x20B6:
    case 0x20BB:
    case 0x20BE:
    case 0x20C0:
    case 0x2103:
    case 0x2109:
      return Kind::PO;
    case 0x2024:
    case 0x2025:
    case 0x2026:
      return Kind::IN;
    default:
      break;
  }
  if (c >= '0' && c <= '9') return Kind::NU;
  if (c >= 0x2000 && c <= 0x200A) return Kind::BA;  // spaces other than U+2007
  if (c >= 0x20A0 && c <= 0x20CF) return Kind::PR;  // currency signs
  return Kind::AL;
}

// The pair rules of UAX #14 as they apply to these classes.
bool may_break_before(const std::vector<Kind>& k, std::size_t i) {
  // The first rule that matches decides, so the order of the tests matters.
  Kind a = k[i - 1], b = k[i];
  if (b == Kind::SP) return false;  // LB7
  if (a == Kind::GL) return false;  // LB12
  if (b == Kind::GL && a != Kind::SP && a != Kind::BA && a != Kind::HY) return false;
  // Tested before spaces are looked past, so it holds after them too: "wait !" does not break
  // before the "!".
  if (b == Kind::CL || b == Kind::CP || b == Kind::EX || b == Kind::IS || b == Kind::SY) {
    return false;  // LB13
  }
  // Without spaces this stays at i - 1; if the text has only spaces so far, it stops at 0 on a
  // space.
  std::size_t j = i - 1;  // the last character before the spaces
  while (j > 0 && k[j] == Kind::SP) --j;
  Kind before_spaces = k[j];
  if (before_spaces == Kind::OP) return false;                   // LB14
  if (b == Kind::OP && before_spaces == Kind::QU) return false;  // LB15
  if (b == Kind::NS && (before_spaces == Kind::CL || before_spaces == Kind::CP)) return false;
  if (b == Kind::B2 && before_spaces == Kind::B2) return false;  // LB17
  // Past this line a and b are direct neighbours, so the remaining rules need not think of spaces.
  if (a == Kind::SP) return true;                                // LB18
  if (a == Kind::QU || b == Kind::QU) return false;              // LB19
  if (b == Kind::BA || b == Kind::HY || b == Kind::NS || a == Kind::BB) return false;
  if (b == Kind::IN) return false;  // LB22
  if ((a == Kind::AL && b == Kind::NU) || (a == Kind::NU && b == Kind::AL)) return false;
  if ((a == Kind::PR || a == Kind::PO) && b == Kind::AL) return false;  // LB24
  if (a == Kind::AL && (b == Kind::PR || b == Kind::PO)) return false;
  if (inside_number(k, i)) return false;                                // LB25
  if (a == Kind::AL && b == Kind::AL) return false;                     // LB28
  if (a == Kind::IS && b == Kind::AL) return false;                     // LB29
  if ((a == Kind::AL || a == Kind::NU) && b == Kind::OP) return false;  // LB30
  if (a == Kind::CP && (b == Kind::AL || b == Kind::NU)) return false;
  // Breaks remain after the hyphen in "well-known" and the slash in "and/or", while inside_number
  // has kept "3/4" whole.
  return true;  // LB31
}

}  // namespace splashlaunch
