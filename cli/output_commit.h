// The commit of a run's output files: each completed temporary file moved
// over its name, all of them while the run holds the commit lock of every
// folder they go to, so that the commits of two runs into the same folders
// follow one another and each file ends as one run's, the files of a set
// together.
//
// The lock of a folder is the writers' lock (platform.h) of the file
// ".lagtable-commit.lock" in it, made when it is missing. A run opens the
// lock files of its folders, takes their locks in the order of the files'
// identities (so that two runs never wait for each other) and then checks
// that each name still stands for the file it locked; where one does not (a
// run before it removed the lock file on leaving), it gives up every lock
// and starts again. The last run to leave removes the lock file
// (releaseLockFile). A folder whose lock file cannot be made or locked is
// committed without its lock. A single file takes the lock too: one move is
// one step, but Windows refuses to replace a file while another run's move
// of it is under way.
//
// Without replacing, a move that finds its name taken by a file that
// appeared during the run removes the files this commit has placed and
// fails, so a failed commit leaves every name as it was. With replacing, a
// move that fails after others leaves those in place (the old files are
// gone), which only a system fault between two moves in one folder brings
// about.
#pragma once

#include <vector>

#include "cli/output_file.h"
#include "cli/streams.h"

namespace cli {

// The files must be completed. Throws RunFailure.
void commitOutputs(const std::vector<OutputFile*>& files, ExistingOutput existing);

}  // namespace cli
