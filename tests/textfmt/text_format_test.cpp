/*
 * Pins the text helpers with tables of inputs and expected results: path endings, padding,
 * stripping, searching, and whole and real numbers as text. Most of the weight lies on RealToText,
 * which rounds at the wanted decimal place or at the 11th significant digit, whichever comes
 * first. Its first table shows the rules one by one, and the second applies them to values of many
 * sizes.
 */
#include "textfmt/text_format.h"

#include <gtest/gtest.h>

#include <string>

namespace quento {
namespace {

TEST(AddBackslash, AppendsOneWhenMissing) {
  // The empty text is not left alone: it becomes a lone backslash.
  EXPECT_EQ(AddBackslash(""), "\\");
  EXPECT_EQ(AddBackslash("C:\\DATA"), "C:\\DATA\\");
  EXPECT_EQ(AddBackslash("C:\\DATA\\"), "C:\\DATA\\");
  // "C:" is treated like any other text, so it turns into the root of the drive.
  EXPECT_EQ(AddBackslash("C:"), "C:\\");
}

// The result has exactly the asked width: longer texts lose their end, shorter ones are filled up,
// and width 0 gives an empty text.
TEST(PadRight, CutsFillsAndEmpties) {
  EXPECT_EQ(PadRight("ABCDE", 3, ' '), "ABC");
  EXPECT_EQ(PadRight("AB", 5, '.'), "AB...");
  EXPECT_EQ(PadRight("anything", 0, ' '), "");
  EXPECT_EQ(PadRight("", 2, '-'), "--");
}

TEST(PadLeft, AlignsRightAndCutsLongTextsAtTheRight) {
  EXPECT_EQ(PadLeft("7", 3, '0'), "007");
  // A text that is too long keeps its beginning, as in PadRight. A number wider than its field
  // thus loses its last digits, not its first.
  EXPECT_EQ(PadLeft("12345", 3, ' '), "123");
  EXPECT_EQ(PadLeft("", 2, ' '), "  ");
  EXPECT_EQ(PadLeft("abc", 3, ' '), "abc");
}

TEST(UpperText, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperText("a.zip"), "A.ZIP");
  // Bytes above 7Fh stay as they are, and so does '{', the code right after 'z', which guards the
  // upper end of the range.
  EXPECT_EQ(UpperText("\x84z\xFF{"), "\x84Z\xFF{");
}

TEST(StripText, Modes) {
  struct Case {
    char mode, ch;
    std::string text, expected;
  };
  // R strips the end, L the start, B both ends and A every occurrence; 'l' shows that a small
  // letter works as well. An unknown mode such as X returns the text unchanged. B leaves the blank
  // inside "a b", and a text made up of the stripped character alone becomes empty.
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
  // 255 characters with nothing to strip must come back whole.
  const std::string long_text(255, 'q');
  EXPECT_EQ(StripText('A', ' ', long_text), long_text);
}

TEST(LastPos, FindsTheLastOccurrence) {
  // Positions count from 1, so the second backslash of this path is at 7. That leaves 0 free to
  // mean not found, which an empty text gives too.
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
  // Does not fit a signed 32-bit number and must not turn negative.
  EXPECT_EQ(IntToText(4294967295LL), "4294967295");
  // The lowest value has no positive counterpart in 64 bits, so simply changing its sign before
  // taking digits would overflow.
  EXPECT_EQ(IntToText(INT64_MIN), "-9223372036854775808");
}

TEST(RealToText, TableOfCases) {
  struct Case {
    double value;
    int decimals;
    std::string expected;
  };
  // Ties go away from zero, 2.5 to 3 and -2.5 to -3. Only 11 significant digits count and the rest
  // become zeros: 123456789012 gives 123456789010, and 12345.678901234 gives 12345.678901 followed
  // by five zeros. More than 11 decimals are cut to 11, but 255 means as many as needed, with no
  // trailing zeros. A negative value that rounds to nothing keeps its sign, as in -0.000. What
  // counts as a tie is decided on the double's exact value, so 1.0005, stored slightly too low,
  // goes down.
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
      {0.0125, 3, "0.013"},  // 0.01250000000000000069...
      {0.0135, 3, "0.013"},  // 0.01349999999999999930...
      {1.0005, 3, "1.000"},  // 1.00049999999999994493...
      {2.675, 2, "2.67"},    // 2.67499999999999982236...
      {5e-324, 3, "0.000"},
      {1e-5, 11, "0.00001000000"},
      {1e22, 0, "10000000000000000000000"},
  };
  for (const Case& c : cases) {
    // The cast keeps 255 as it is, so the table can hold plain ints and still reach that special
    // value.
    EXPECT_EQ(RealToText(c.value, static_cast<std::uint8_t>(c.decimals)), c.expected)
        << c.value << " with " << c.decimals << " decimals";
  }
}

// Random values of every magnitude; the expected texts were worked out from
// each double's exact decimal value, rounded half up at d places or at the
// 11th significant digit.
TEST(RealToText, AgreesWithExactDecimalRounding) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  };
  // For 6521404564.570628 with 2 decimals the 11th digit is the first decimal, so .57 is rounded
  // there to .6 and a zero is added: 6521404564.60. For 2894.0985080050814 with 3 decimals the
  // place asked for comes first, and the digits 508 after it round .098 up to .099. With 12 digits
  // before the point, 354157710551.7037 is rounded in the tens, even though 2 decimals are wanted.
  const Case cases[] = {
      {0.10174959827821066, 0, "0"},
      {57103865.54438473, 5, "57103865.54400"},
      {0.0006292151314099355, 1, "0.0"},
      {1.8227687159924163e-05, 0, "0"},
      {71427660701.67305, 0, "71427660702"},
      {9689.3333898499, 0, "9689"},
      {1394.409297080314, 5, "1394.40930"},
      {4.069020385970118e-05, 1, "0.0"},
      {5e-05, 8, "0.00005000"},
      {8.043708702184474e-07, 8, "0.00000080"},
      {2894.0985080050814, 3, "2894.099"},
      {1.3, 5, "1.30000"},
      {0.12565836664088162, 3, "0.126"},
      {0.199, 11, "0.19900000000"},
      {1.3397134431504545, 8, "1.33971344"},
      {1.392713652435542e-05, 11, "0.00001392714"},
      {0.30876251255865755, 5, "0.30876"},
      {15184834.440499999, 8, "15184834.44000000"},
      {54665.030661295335, 8, "54665.03066100"},
      {17231.793917331775, 8, "17231.79391700"},
      {5.886, 1, "5.9"},
      {48978.86843827537, 2, "48978.87"},
      {5.271092705557184e-05, 11, "0.00005271093"},
      {143.94145712620843, 2, "143.94"},
      {6521404564.570628, 2, "6521404564.60"},
      {5119450.735063406, 3, "5119450.735"},
      {26176469673.149998, 0, "26176469673"},
      {315.88972217845634, 0, "316"},
      {0.0002239735205845246, 2, "0.00"},
      {98837636812.40456, 5, "98837636812.00000"},
      {455513.99026529555, 11, "455513.99027000000"},
      {95767289.1073687, 3, "95767289.107"},
      {5.766095641812941, 3, "5.766"},
      {8.887569606750033e-07, 1, "0.0"},
      {0.050100000000000006, 5, "0.05010"},
      {5e-05, 3, "0.000"},
      {0.00011905654218771438, 2, "0.00"},
      {39.51456224329285, 3, "39.515"},
      {138.385, 3, "138.385"},
      {134092416.4638, 1, "134092416.5"},
      {2411193.17627025, 2, "2411193.18"},
      {354157710551.7037, 2, "354157710550.00"},
      {1946.9415797172499, 1, "1946.9"},
      {3007.67713013873, 1, "3007.7"},
      {86070.47919179073, 1, "86070.5"},
      {264450602.55409813, 1, "264450602.6"},
      {0.001955142419841568, 0, "0"},
      {78743966.4558, 3, "78743966.456"},
      {259058904.71361068, 2, "259058904.71"},
      {2.8771003924178283e-06, 2, "0.00"},
      {0.0029781827087662855, 11, "0.00297818271"},
      {9.84030781667771e-07, 8, "0.00000098"},
      {2.217899645268496e-05, 11, "0.00002217900"},
      {1277683.492942758, 3, "1277683.493"},
      {53241694.97612563, 8, "53241694.97600000"},
      {5.35372447435358, 8, "5.35372447"},
      {0.0012000000000000001, 11, "0.00120000000"},
      {390747.2789674661, 3, "390747.279"},
      {237357.34605846912, 1, "237357.3"},
      {1.9403538049604534e-06, 0, "0"},
  };
  for (const Case& c : cases) {
    // Exact comparison of the text: a wrong last digit or a missing zero fails, with no tolerance.
    EXPECT_EQ(RealToText(c.value, static_cast<std::uint8_t>(c.decimals)), c.expected)
        << c.value << " with " << c.decimals << " decimals";
  }
}

}  // namespace
}  // namespace quento
