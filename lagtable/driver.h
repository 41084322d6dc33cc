// The program: reads the one-step matrix and the two counts from "TPM.TXT",
// forms every power up to the lag count and writes the lag table to
// "Dravolin.TXT".
#pragma once

namespace lagtable {

// Runs once, called by the start-up; ends the run through stopProgram.
[[noreturn]] void runDriver();

}  // namespace lagtable
