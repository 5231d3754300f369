#include "textfmt/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace quento {
namespace {

TEST(PadRight, CutsFillsAndEmpties) {
  EXPECT_EQ(PadRight("ABCDE", 3, ' '), "ABC");
  EXPECT_EQ(PadRight("AB", 5, '.'), "AB...");
  EXPECT_EQ(PadRight("anything", 0, ' '), "");
  EXPECT_EQ(PadRight("", 2, '-'), "--");
}

TEST(PadLeft, AlignsRightAndCutsLongTextsAtTheRight) {
  EXPECT_EQ(PadLeft("7", 3, '0'), "007");
  EXPECT_EQ(PadLeft("12345", 3, ' '), "123");
  EXPECT_EQ(PadLeft("", 2, ' '), "  ");
  EXPECT_EQ(PadLeft("abc", 3, ' '), "abc");
}

TEST(UpperText, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperText("a.zip"), "A.ZIP");
  EXPECT_EQ(UpperText("\x84z\xFF{"), "\x84Z\xFF{");
}

TEST(StripText, Modes) {
  struct Case {
    char mode, ch;
    std::string text, expected;
  };
  const Case cases[] = {
      {'R', '0', "45.6780", "45.678"},
      {'l', ' ', "  ab ", "ab "},
      {'L', ' ', "  ab ", "ab "},
      {'B', ' ', "  a b  ", "a b"},
      {'A', ' ', "a b c", "abc"},
      {'X', ' ', " a ", " a "},
      {'R', 'x', "", ""},
      {'A', 'x', "", ""},
      {'B', 'x', "xxx", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StripText(c.mode, c.ch, c.text), c.expected)
        << "mode " << c.mode << " of '" << c.text << "'";
  }
  const std::string long_text(255, 'q');
  EXPECT_EQ(StripText('A', ' ', long_text), long_text);
}

TEST(LastPos, FindsTheLastOccurrence) {
  EXPECT_EQ(LastPos('\\', "C:\\DOS\\X.ZIP"), 7);
  EXPECT_EQ(LastPos('\\', "X.ZIP"), 0);
  EXPECT_EQ(LastPos('\\', ""), 0);
  EXPECT_EQ(LastPos('a', "a"), 1);
}

TEST(IntToText, WholeRange) {
  EXPECT_EQ(IntToText(1234567), "1234567");
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-5), "-5");
  EXPECT_EQ(IntToText(-2147483648LL), "-2147483648");
  EXPECT_EQ(IntToText(2147483647), "2147483647");
  EXPECT_EQ(IntToText(4294967295LL), "4294967295");
  EXPECT_EQ(IntToText(INT64_MIN), "-9223372036854775808");
}

TEST(RealToText, TableOfCases) {
  struct Case {
    double value;
    int decimals;
    std::string expected;
  };
  const Case cases[] = {
      {45.6789, 3, "45.679"},
      {45.6789, 0, "46"},
      {2.5, 0, "3"},
      {0.5, 0, "1"},
      {0.05, 0, "0"},
      {-2.5, 0, "-3"},
      {9.9996, 3, "10.000"},
      {0, 3, "0.000"},
      {100, 3, "100.000"},
      {100, 255, "100"},
      {2.5, 255, "2.5"},
      {0, 255, "0"},
      {45.6789, 255, "45.6789"},
      {123456789012.0, 0, "123456789010"},
      {123456789012.0, 2, "123456789010.00"},
      {99999999999.5, 0, "100000000000"},
      {1.0 / 3.0, 12, "0.33333333333"},
      {1.0 / 3.0, 11, "0.33333333333"},
      {2.0 / 3.0, 3, "0.667"},
      {-0.0001, 3, "-0.000"},
      {0.0005, 3, "0.001"},
      {0.00049, 3, "0.000"},
      {45.948, 3, "45.948"},
      {1200, 0, "1200"},
      {4787.0 / 9601.0 * 100, 3, "49.859"},
      {12345.678901234, 11, "12345.67890100000"},
      // Just above and just below a tie at the last place.
      {0.0125, 3, "0.013"},      // 0.01250000000000000069...
      {0.0135, 3, "0.013"},      // 0.01349999999999999930...
      {1.0005, 3, "1.000"},      // 1.00049999999999994493...
      {2.675, 2, "2.67"},        // 2.67499999999999982236...
      {5e-324, 3, "0.000"},
      {1e-5, 11, "0.00001000000"},
      {1e22, 0, "10000000000000000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RealToText(c.value, static_cast<std::uint8_t>(c.decimals)), c.expected)
        << c.value << " with " << c.decimals << " decimals";
  }
}

}  // namespace
}  // namespace quento
