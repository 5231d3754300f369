#pragma once
// The line editor's settings: program-wide, set to their defaults by
// ResetEditSettings at start-up and assigned by the program before each use.

#include <bitset>
#include <cstdint>

namespace quento {

inline char EditFillChar = '\xFA';
inline bool EditEscAllowed = true;
inline bool EditBeep = true;
inline bool EditInsertDefault = false;
inline bool EditCursorAtStart = false;
inline bool EditRightJustify = false;
inline bool EditClearOnFirstKey = false;
// Enter and the left mouse button.
[[nodiscard]] std::bitset<256> DefaultEditTerminators();
// Codes that end an edit at once; any but 1Bh ends it accepted.
inline std::bitset<256> EditTerminators = DefaultEditTerminators();
inline std::uint8_t PromptFieldFg = 0;
inline std::uint8_t PromptFieldBg = 7;
inline std::uint8_t PromptTextFg = 15;
inline std::uint8_t PromptTextBg = 0;
inline std::uint8_t PromptBoxFg = 15;
inline std::uint8_t PromptBoxBg = 0;

void ResetEditSettings();

}  // namespace quento
