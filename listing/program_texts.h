#pragma once
// The program's own texts: its name, its one-line description and the
// maker's notice line, shown on the title screen and in the list banner.

#include <string_view>

namespace quento {

inline constexpr std::string_view ProgramName = "QUENTO";
inline constexpr std::string_view ProgramDescription = "A plain-text inventory of ZIP archives";
inline constexpr std::string_view MakerNotice = " Written for the QUENTO project, free to share. ";
inline constexpr std::string_view ProgramVersion = "1.0.0";
static_assert(ProgramDescription.size() == 38);
static_assert(MakerNotice.size() == 48 && MakerNotice.front() == ' ' && MakerNotice.back() == ' ');

}  // namespace quento
