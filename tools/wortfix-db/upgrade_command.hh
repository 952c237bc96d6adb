// wortfix-db upgrade: brings the installed master data into a data
// directory, the user's private entries and corrections kept, or puts the
// newest backup back in place (--undo); as the program's start offers it.
#pragma once

#include <string>
#include <vector>

namespace wortfix {

// 0 updated, undone or nothing to do; 1 refused (a database whose private
// library cannot be told, no installed data, no backup) or a failing file;
// 2 a wrong call.
int UpgradeCommand(const std::vector<std::string>& arguments);

extern const char* const UpgradeCommandHelp;

}  // namespace wortfix
