// The items of an explanation as an editor's thesaurus wants them: the
// three lines joined, split at ", ", without the headings of the narrower
// and generic terms, each usage label kept as its suffix or left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/entry_record.hh"

namespace wortfix {

// The items of entry's explanation as UTF-8, in order; an item that stands
// in several places once. Without labels, a label suffix " (ugs.)" and the
// like is cut from its item.
std::vector<std::string> SynonymItems(const EntryRecord& entry, bool labels);

// A parenthesised suffix of an item that is a usage label of the source:
// " (ugs.)", " (geh.)", " (fachspr.)", " (veraltet)" and the like.
bool IsUsageLabel(std::string_view parenthesised);

}  // namespace wortfix
