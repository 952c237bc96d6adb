// A database whose length is no whole number of records (cut in the middle
// of a record, or grown by foreign bytes) is never read as if it were whole:
// the message line names it and the way to the details, until a key.
#pragma once

#include <string>

#include "shell/program.hh"

namespace wortfix {

// "WORTFIXH.DBS beschädigt! wortfix-db check" (CP437, 41 characters).
std::string DamagedDatabaseMessage(const std::string& name);

// With the database of program.files open: when it is damaged, its notice
// with the warning bell, shown until a key is pressed, then the message
// before it back; true then. The records it holds whole are read as ever,
// the cut tail as no record.
bool NoticeDamagedDatabase(Program& program);

}  // namespace wortfix
