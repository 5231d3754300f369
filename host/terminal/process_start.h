#pragma once
// The edges of the process, made safe once at the start of main, before
// either mode (the interactive program or the batch listing) runs:
//  - file descriptors 0, 1 and 2 exist: a closed one is opened on /dev/null,
//    so that no file the program opens takes its number (a list file opened
//    as descriptor 2 would get every message meant for standard error);
//  - SIGXFSZ is ignored: a write past the file-size limit fails (EFBIG) and
//    is reported as a failed write, instead of ending the program halfway
//    through a line;
//  - running out of memory ends the program the same way everywhere: the
//    terminal given back (when the interactive program has it), the line
//    "quento: out of memory" on standard error, exit code 1. Nothing is
//    written to the list file from then on, so what is in it stays as it
//    was: whole lines.

#include <string_view>

namespace quento {

void PrepareProcess();

// What standard error gets when memory runs out.
inline constexpr std::string_view OutOfMemoryLine = "quento: out of memory\n";

}  // namespace quento
