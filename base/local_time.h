#pragma once
// The local date and time as the DOS date and time services report them.

namespace quento {

struct LocalTime {
  int year = 1980;      // four digits
  int month = 1;        // 1-12
  int day = 1;          // 1-31
  int day_of_week = 2;  // 0 Sunday .. 6 Saturday
  int hour = 0;         // 0-23
  int minute = 0;       // 0-59
  int second = 0;       // 0-59
  int hundredths = 0;   // 0-99, read and not used
};

}  // namespace quento
