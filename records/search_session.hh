// The state a term search hands from feature to feature: the search state of
// the validated term and the running scan, and the browse list that the
// correction takes over. Owned by main; lives for the whole run.
#pragma once

#include <array>
#include <string>

#include "records/entry_record.hh"
#include "records/record_file.hh"

namespace wortfix {

struct SearchState {
    char DatabaseLetter = 'A';  // "A".."Z", umlauts already mapped
    char SecondLetter = ' ';    // the term's second character, upper-cased (CP437)
    int IndexNumber = 0;        // second-letter index record, 1..26
    std::string SearchKey;      // upper-cased CP437 key, KeyLength characters
    int KeyLength = 0;
    RecordNumber ScanPosition = 0;  // the record examined; the browser's list centres on it
    RecordNumber MasterFirst = 0;
    RecordNumber MasterLast = 0;
    RecordNumber PrivateFirst = 0;
};

// One row of the browser's list: the record number and its fields as read.
struct BrowseRow {
    RecordNumber record = 0;
    EntryRecord entry;
};

// Rows 1..16 (index 0 unused), row i on screen row 4 + i.
struct BrowseList {
    static constexpr int Rows = 16;
    std::array<BrowseRow, Rows + 1> rows{};
    int SelectedIndex = 9;

    BrowseRow& Row(int index) { return rows.at(static_cast<std::size_t>(index)); }
    const BrowseRow& Row(int index) const { return rows.at(static_cast<std::size_t>(index)); }
};

struct SearchSession {
    SearchState state;
    BrowseList list;
};

}  // namespace wortfix
