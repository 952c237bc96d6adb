// The sense marks that tell the further records of a word apart: "Bank
// (Sitzbank)".
#pragma once

#include <string>
#include <vector>

#include "tools/thesaurus/sense_ranking.hh"
#include "tools/thesaurus/thesaurus_reader.hh"

namespace wortfix {

// Gives every record of word after the first the term "word (mark)", the mark
// a member of that record's meaning (meanings[r] for records[r], members best
// first) that is one word and fits in a term. Preferred, in this order: an
// unlabelled member shown nowhere in the word's other records and in no other
// meaning of the word; one not on the first line of another record and in no
// other meaning; one not on the first line of another record; then a
// labelled member in the same order. A record for which none fits keeps the
// bare word.
void MarkFurtherRecords(const std::string& word, const std::vector<const Synset*>& meanings,
                        std::vector<SenseRecord>& records);

}  // namespace wortfix
