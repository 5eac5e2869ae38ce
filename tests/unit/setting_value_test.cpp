/*
 * Pins how one setting value is matched against keywords, tested as a Boolean, converted and
 * added. Three small helpers build the values, and most tests walk a table of cases, where
 * printing describe() on a mismatch tells which case broke. Conversions that cannot succeed must
 * throw Failure, whose text and fields are checked too.
 */
#include <gtest/gtest.h>

#include "app/failure.h"
#include "settings/list_reader.h"
#include "settings/setting_value.h"

namespace splashlaunch {
namespace {

using Kind = SettingValue::Kind;

// Goes through type_unquoted, so "#TRUE#" becomes a Boolean here, while text() keeps the same
// characters as plain text.
SettingValue item(const std::string& as_unquoted) { return type_unquoted(as_unquoted); }
SettingValue text(const std::string& t) { return SettingValue::make_text(t); }
SettingValue number(double n) { return SettingValue::make_number(n); }

TEST(SettingValue, KeywordMatchesOnlyExactText) {
  EXPECT_TRUE(text("MAX").is_keyword("MAX"));
  EXPECT_FALSE(text("max").is_keyword("MAX"));
  EXPECT_FALSE(text("MAX ").is_keyword("MAX"));
  EXPECT_FALSE(number(3).is_keyword("3"));
  EXPECT_FALSE(SettingValue().is_keyword(""));
}

// The two tests are not opposites: 1, -0.5 and the text "True" are neither true nor false, while
// an empty value counts as false. Negating one does not give the other.
TEST(SettingValue, BooleanTest) {
  struct Case {
    SettingValue v;
    bool is_true, is_false;
  } cases[] = {
      {item("#TRUE#"), true, false}, {item("#FALSE#"), false, true}, {number(-1), true, false},
      {number(0), false, true},      {SettingValue(), false, true},  {number(1), false, false},
      {number(-0.5), false, false},  {text("True"), false, false},   {text("0"), false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.v.is_true(), c.is_true) << c.v.describe();
    EXPECT_EQ(c.v.is_false(), c.is_false) << c.v.describe();
  }
}

TEST(SettingValue, ToNumber) {
  struct Case {
    SettingValue v;
    double expected;
  } cases[] = {
      {number(2.5), 2.5},    {SettingValue(), 0},     {item("#TRUE#"), -1},  {item("#FALSE#"), 0},
      {text("300"), 300},    {text("  -12.5 "), -12.5}, {text("+7"), 7},     {text(".5"), 0.5},
      {text("5."), 5},       {text("\t8\t"), 8},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.to_number(), c.expected) << c.v.describe();

  // Text holding nothing or only a blank throws, although an empty value converts to 0. Exponents,
  // hex and decimal commas are refused as well.
  for (const char* bad : {"max", "", " ", "1e3", "0x10", "1,5", "--1", "1 2", "."}) {
    EXPECT_THROW(text(bad).to_number(), Failure) << bad;
  }
}

TEST(SettingValue, FailureNamesOriginAndValue) {
  SettingValue v = text("max");
  v.set_origin({"/x/QRS.dat", 8, 9, 3});
  try {
    v.to_integer();
    FAIL();
  } catch (const Failure& f) {
    EXPECT_STREQ(
        f.what(),
        "/x/QRS.dat, line 9, item 8 (window_state): \"max\" is not a keyword or a "
        "number. Did you mean \"MAX\"? Write \"MAX\", \"MIN\" or \"NORMAL\", or a number.");
    EXPECT_EQ(f.info().code, "not_a_number");
    EXPECT_EQ(f.info().item, 8);
    EXPECT_EQ(f.info().column, 3);
    EXPECT_EQ(f.info().value, "\"max\"");
  }
}

TEST(SettingValue, ToIntegerRoundsHalfToEven) {
  struct Case {
    double in;
    // The lowest int is spelled as a subtraction because 2147483648 alone does not fit a 32-bit
    // int.
    int expected;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2},
               {2.5001, 3}, {16711935, 16711935}, {-2147483648.0, -2147483647 - 1}};
  for (const Case& c : cases) EXPECT_EQ(number(c.in).to_integer(), c.expected) << c.in;
  EXPECT_EQ(item("#TRUE#").to_integer(), -1);
  EXPECT_EQ(SettingValue().to_integer(), 0);
  EXPECT_THROW(number(3e9).to_integer(), Failure);
  EXPECT_THROW(number(-2147483649.0).to_integer(), Failure);
}

TEST(SettingValue, ToText) {
  struct Case {
    SettingValue v;
    const char* expected;
  } cases[] = {
      {number(3), "3"},         {number(-2.5), "-2.5"},       {number(0.1), "0.1"},
      {number(1e20), "100000000000000000000"}, {number(-0.0), "0"}, {item("#TRUE#"), "True"},
      {item("#FALSE#"), "False"}, {SettingValue(), ""},        {text(" a b "), " a b "},
  };
  for (const Case& c : cases) EXPECT_EQ(c.v.to_text(), c.expected);
}

// Two texts join even when both look numeric (" 2 " and "3" give " 2 3"), but a text beside a
// number is converted: "12" + 3 is 15. True counts as -1, so 1 + #TRUE# is 0. An empty side leaves
// the other unchanged.
TEST(SettingValue, LooseAddition) {
  struct Case {
    SettingValue a, b;
    Kind kind;
    std::string text;
    double number;
  } cases[] = {
      {text("C:\\Demo"), text("\\x"), Kind::text, "C:\\Demo\\x", 0},
      {SettingValue(), text("a"), Kind::text, "a", 0},
      {text("a"), SettingValue(), Kind::text, "a", 0},
      {SettingValue(), number(4), Kind::number, "", 4},
      {SettingValue(), SettingValue(), Kind::empty, "", 0},
      {text("12"), number(3), Kind::number, "", 15},
      {number(1), item("#TRUE#"), Kind::number, "", 0},
      {text(" 2 "), text("3"), Kind::text, " 2 3", 0},
  };
  for (const Case& c : cases) {
    SettingValue r = loose_add(c.a, c.b);
    EXPECT_EQ(r.kind(), c.kind) << c.a.describe() << " + " << c.b.describe();
    // Only the column matching the expected kind is compared; the other one is a filler.
    if (c.kind == Kind::text) {
      EXPECT_EQ(r.text(), c.text);
    }
    if (c.kind == Kind::number) {
      EXPECT_EQ(r.number(), c.number);
    }
  }
  EXPECT_THROW(loose_add(text("/opt/"), number(5)), Failure);
}

}  // namespace
}  // namespace splashlaunch
