// zv_records_writer: games' records writes on demand, one program built for each system over
// that system's records file, so that tests can set the Linux and the Windows programs on one
// folder at once. Its commands (FOLDER holds RECORDS.TXT; a line is that of player NAME):
//
//   append FOLDER NAME [write|close]   one append, failing at that step when asked; prints
//                                      "saved" or "failed ERROR STEP"
//   loop FOLDER NAME SECONDS           appends "NAME-1", "NAME-2", ... as fast as it can for that
//                                      long, one in 7 failing at its write and one in 11 at its
//                                      close; prints "saved NAME-N" or "failed NAME-N ERROR STEP"
//                                      for each
//   together FOLDER NAME               3 rounds of 16 threads appending "NAME-rRgGG" at once,
//                                      game 0 failing at its close and game 1 at its write;
//                                      prints as loop does
//   hold FOLDER SECONDS                takes the records lock as a game does, prints "held",
//                                      keeps it that long and lets it go
#pragma once

#include "host/records_file.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace zv::testing {

using RecordsFileMaker =
    std::function<std::unique_ptr<host::RecordsFile>(const std::filesystem::path& folder)>;

int records_writer_main(int argc, char** argv, const RecordsFileMaker& make_file);

} // namespace zv::testing
