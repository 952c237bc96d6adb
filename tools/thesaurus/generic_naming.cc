#include "tools/thesaurus/generic_naming.hh"

#include <algorithm>

namespace wortfix {

GenericNaming::GenericNaming(const Thesaurus& thesaurus) : thesaurus_(thesaurus)
{
    for (std::size_t s = 0; s < thesaurus.synsets.size(); ++s) {
        for (const auto& member : thesaurus.synsets[s].members) synsets_of_member_[member.text].push_back(s);
    }
}

std::vector<std::string> GenericNaming::NamesOf(const Synset& synset,
                                                const std::unordered_set<std::string>& excluded) const
{
    const auto& generics = synset.generics;
    std::vector<bool> covered(generics.size(), false);
    std::vector<std::string> names;
    std::unordered_set<std::string> named;
    for (std::size_t g = 0; g < generics.size(); ++g) {
        if (covered[g]) continue;
        // The generic meaning of this term: the meaning holding it and most of
        // the other generic terms; a term of no meaning stands for itself.
        std::vector<std::size_t> group{g};
        const auto found = synsets_of_member_.find(generics[g].text);
        if (found != synsets_of_member_.end()) {
            for (const auto s : found->second) {
                const auto& members = thesaurus_.synsets[s].members;
                std::vector<std::size_t> held;
                for (std::size_t o = g; o < generics.size(); ++o) {
                    if (covered[o]) continue;
                    if (std::any_of(members.begin(), members.end(),
                                    [&](const ParsedItem& m) { return m.text == generics[o].text; }))
                        held.push_back(o);
                }
                if (held.size() > group.size()) group = std::move(held);
            }
        }
        const bool unlabelled_exists = std::any_of(group.begin(), group.end(), [&](std::size_t o) {
            return generics[o].shown && !generics[o].labelled();
        });
        const std::string* name = nullptr;
        for (const auto o : group) {
            covered[o] = true;
            const auto& item = generics[o];
            if (name != nullptr || !item.shown || excluded.contains(*item.shown_text)) continue;
            if (!item.labelled() || !unlabelled_exists) name = &*item.shown;
        }
        if (name != nullptr && named.insert(*name).second) names.push_back(*name);
    }
    return names;
}

}  // namespace wortfix
