// The German verbs whose past and participle change the stem (gehen, ging,
// gegangen): the spelling dictionary lists their forms as words of their
// own, without the way back to the infinitive, which this table gives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wortfix {

// The infinitives (upper-cased CP437) of which form (upper-cased CP437) is a
// past, participle or changed present form, also with a prefix (verging,
// aufgestanden, verlief) and with the endings of person, subjunctive and
// adjective (liefen, ginge, gegangene). Empty for any other word.
std::vector<std::string> StrongVerbInfinitives(std::string_view form);

}  // namespace wortfix
