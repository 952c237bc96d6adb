// The dictionary from the command line: lookup, full-text search, adding to
// the private library and its export, on the files the program uses and
// through the program's own record-layer code, for shells and scripts.
#pragma once

#include <string>
#include <vector>

namespace wortfix {

// Each command takes the arguments after its name and returns the exit
// status. lookup and search answer like grep: 0 hits, 1 none, 2 a wrong term,
// a wrong call or a failing file. add and export: 0 done, 1 refused input or
// a failing file, 2 a wrong call.
int LookupCommand(const std::vector<std::string>& arguments);
int SearchCommand(const std::vector<std::string>& arguments);
int AddCommand(const std::vector<std::string>& arguments);
int ExportCommand(const std::vector<std::string>& arguments);

extern const char* const LookupCommandHelp;
extern const char* const SearchCommandHelp;
extern const char* const AddCommandHelp;
extern const char* const ExportCommandHelp;

}  // namespace wortfix
