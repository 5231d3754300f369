#pragma once
// The plain form of each code page 437 code, for a terminal that is not
// UTF-8.

namespace quento::detail {

// The plain form of each code: printable ASCII, or (where the mask below
// says 'L') a character of the DEC special graphics set: the single and
// double box pieces all become the single lines, the shades and the full
// block the checkerboard 'a', and the DEC set's own bullet, degree,
// plus-minus, less-equal, greater-equal, pi and pound signs.
inline constexpr char Cp437Plain[257] =
    " oov`%^~#o#mfdd*"   // 00
    "><|!PS_|^v><L-^v"   // 10
    " !\"#$%&'()*+,-./"  // 20
    "0123456789:;<=>?"   // 30
    "@ABCDEFGHIJKLMNO"   // 40
    "PQRSTUVWXYZ[\\]^_"  // 50
    "`abcdefghijklmno"   // 60
    "pqrstuvwxyz{|}~^"   // 70
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUc}YPf"   // 90
    "aiounNao?--%%!<>"   // A0
    "aaaxuuukkuxkjjjk"   // B0
    "mvwtqnttmlvwtqnv"   // C0
    "vwwmmllnnjla_[]\""  // D0
    "aBG{EsutFOOd8fen"   // E0
    "=gzy||/~f~~vn2# "   // F0
    ;

inline constexpr char Cp437PlainIsLineDrawing[257] =
    "....L..L........"  // 00
    "................"  // 10
    "................"  // 20
    "................"  // 30
    "................"  // 40
    "................"  // 50
    "................"  // 60
    "................"  // 70
    "................"  // 80
    "............L..."  // 90
    "................"  // A0
    "LLLLLLLLLLLLLLLL"  // B0
    "LLLLLLLLLLLLLLLL"  // C0
    "LLLLLLLLLLLL...."  // D0
    "...L............"  // E0
    ".LLL....LLL....."  // F0
    ;

}  // namespace quento::detail
