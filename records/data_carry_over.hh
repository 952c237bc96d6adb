// What an update keeps of the user's work, as pure functions of bytes: from
// the master records a directory was filled from (its stamp), the user's
// database files and the newly installed master set to the new database
// files, the private libraries and the corrections carried into them. No
// file is read or written here; data_upgrade puts the result in place.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "records/data_stamp.hh"

namespace wortfix {

// One database carried over: the new file and what was carried.
struct CarriedDatabase {
    std::string file;
    int private_entries = 0;      // the user's private library, in its order
    int corrections = 0;          // applied to the same term of the new data
    int corrections_private = 0;  // kept as private entries: no such term any more
    std::string problem;          // not empty: the file does not tell what is the user's
};

// The new database from `master` (an installed file) and the user's file
// `user`, which was filled from the master records that `filled_from`
// names (nothing when no stamp tells): the master part of `master`, the
// user's corrections of master entries applied to the same term (the n-th
// record of a term to the n-th of it), then as private library the user's
// private entries in their order and the corrections whose term is gone.
// Without a stamp that fits, a master part with the same terms in the same
// places as `master` counts as filled from it (a record that differs is a
// correction); otherwise every master record of the user's that `master`
// does not hold as it is becomes a private entry.
CarriedDatabase CarryOverDatabase(std::string_view user, const StampedDatabase* filled_from, std::string_view master);

// The 26 databases carried over, in letter order, with the sums of what was
// carried. problems names each database (by file name) whose private library
// cannot be told, in German with what to do; the set must not be replaced
// then.
struct CarriedSet {
    std::array<CarriedDatabase, 26> databases;
    int private_entries = 0;
    int corrections = 0;
    int corrections_private = 0;
    std::vector<std::string> problems;
};

// CarryOverDatabase for every letter: users are the 26 files of the data
// directory, filled_from the stamp they were filled from (nullptr when none
// names a known set), installed the new master set.
CarriedSet CarryOverSet(const DataStamp* filled_from, const std::array<std::string, 26>& users,
                        const MasterSet& installed);

// True when the master part of the user's file (records 101 up to its
// private library) holds the terms of the installed file's master part in
// their places: the file was filled from it, corrections aside. False for a
// user's file whose private library cannot be told.
bool HoldsMasterTermsInPlace(std::string_view user, std::string_view master);

// Appends to restored each private entry of current that restored does not
// hold anywhere from record 101 on (every record of a short file): what the
// user added since an update goes back with its undo. Returns how many; none
// for a current file whose private library cannot be told.
int CarryNewPrivateEntries(std::string_view current, std::string& restored);

}  // namespace wortfix
