// The program on the headless screen and the wortfix-db binary on the same
// small databases: the hits each of them shows, side by side, and a small
// reader for the JSON lines the tool writes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dictionary/full_text_search.hh"
#include "dictionary/search_screen.hh"
#include "dictionary/term_entry.hh"
#include "tests/support/search_fixture.hh"
#include "tests/support/tool_run.hh"

namespace wortfix {

// One hit as a user sees it: the database, the record, the bank and the term
// (UTF-8, trailing blanks cut).
struct SeenHit {
    char letter = ' ';
    RecordNumber record = 0;
    std::string bank;  // "master" or "private"
    std::string term;

    bool operator==(const SeenHit&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SeenHit& hit)
{
    return out << hit.letter << ' ' << hit.record << ' ' << hit.bank << " \"" << hit.term << '"';
}

inline std::string TrimmedUtf8(const std::string& cp437)
{
    std::string text = Cp437ToUtf8(cp437);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The tab-separated fields of each line.
inline std::vector<std::vector<std::string>> Lines(const std::string& out)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        lines.push_back(fields);
    }
    return lines;
}

// The hits of the tool's text output: letter, record, bank, term.
inline std::vector<SeenHit> ToolHits(const std::string& out)
{
    std::vector<SeenHit> hits;
    for (const auto& fields : Lines(out)) {
        if (fields.size() < 4 || fields[0].size() != 1) {
            ADD_FAILURE() << "not an entry line";
            continue;
        }
        hits.push_back({fields[0][0], std::stoll(fields[1]), fields[2], fields[3]});
    }
    return hits;
}

// One flat JSON object: strings, integers, true and false, and arrays of
// integers (given back as "1,0,0,0"). Nothing when the text is not such an
// object.
class JsonObjectReader {
public:
    static std::optional<std::map<std::string, std::string>> Read(std::string_view text)
    {
        JsonObjectReader reader(text);
        std::map<std::string, std::string> object;
        if (!reader.Take('{')) return std::nullopt;
        if (reader.Take('}')) return reader.AtEnd() ? std::optional(object) : std::nullopt;
        do {
            auto key = reader.String();
            if (!key || !reader.Take(':')) return std::nullopt;
            auto value = reader.Value();
            if (!value || object.contains(*key)) return std::nullopt;
            object[*key] = *value;
        } while (reader.Take(','));
        if (!reader.Take('}') || !reader.AtEnd()) return std::nullopt;
        return object;
    }

private:
    explicit JsonObjectReader(std::string_view text) : text_(text) {}

    bool Take(char c)
    {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return at_ == text_.size(); }

    std::optional<std::string> Value()
    {
        if (at_ < text_.size() && text_[at_] == '"') return String();
        for (const std::string_view word : {"true", "false"})
            if (text_.substr(at_).starts_with(word)) {
                at_ += word.size();
                return std::string(word);
            }
        if (Take('[')) {
            std::string list;
            if (Take(']')) return list;
            do {
                auto number = Number();
                if (!number) return std::nullopt;
                list += (list.empty() ? "" : ",") + *number;
            } while (Take(','));
            if (!Take(']')) return std::nullopt;
            return list;
        }
        return Number();
    }

    std::optional<std::string> Number()
    {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        if (at_ == start) return std::nullopt;
        return std::string(text_.substr(start, at_ - start));
    }

    std::optional<std::string> String()
    {
        if (!Take('"')) return std::nullopt;
        std::string value;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return value;
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (at_ >= text_.size()) return std::nullopt;
            const char escaped = text_[at_++];
            switch (escaped) {
            case '"': value += '"'; break;
            case '\\': value += '\\'; break;
            case '/': value += '/'; break;
            case 'b': value += '\b'; break;
            case 'f': value += '\f'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case 'u': {
                if (at_ + 4 > text_.size()) return std::nullopt;
                const std::uint32_t code = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
                at_ += 4;
                AppendUtf8(value, static_cast<char32_t>(code));
                break;
            }
            default: return std::nullopt;
            }
        }
        return std::nullopt;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

struct CliFixture : SearchFixture {
    // The tool on the fixture's databases.
    ToolResult Tool(const std::string& arguments, const std::string& prefix = {})
    {
        return RunTool(arguments + " --dir " + Quoted(directory.path()), scratch.path(), prefix);
    }

    // The program's lookup of term (UTF-8): F4 at every hit, Esc at the end
    // window. The hits in the order the browser showed them.
    std::vector<SeenHit> ProgramLookup(const std::string& term)
    {
        std::vector<SeenHit> hits;
        bool typed = false;
        bool ended = false;
        terminal.on_idle = [&](HeadlessTerminal& t) {
            if (!typed) {
                typed = true;
                t.PushText(Cp437(term) + "\r");
                return;
            }
            const Seen now = Look();
            if (now.end_window) {
                ended = true;
                t.PushKey(Keys::Esc);
                return;
            }
            hits.push_back({search.state.DatabaseLetter, now.scan, now.bank == "Privatbank" ? "private" : "master",
                            TrimmedUtf8(Cp437(now.bar))});
            t.PushKey(Keys::F(4));
        };
        EXPECT_EQ(StartSearch(program), Feature::MainMenu);
        EXPECT_TRUE(ended) << "the end window came";
        terminal.on_idle = nullptr;
        return hits;
    }

    // The program's full-text search for key (UTF-8, upper-case, as the term
    // entry leaves it): any key at every hit and at the closing notice.
    std::vector<SeenHit> ProgramFullText(const std::string& key)
    {
        std::vector<SeenHit> hits;
        bool ended = false;
        terminal.on_idle = [&](HeadlessTerminal& t) {
            if (RowText(8, 26, 27) == "          Das Ende         ") {
                ended = true;
            } else {
                const std::string code = RowText(17, 63, 7);
                hits.push_back({code[0], std::stoll(code.substr(3)),
                                RowText(17, 43, 10) == "Privatbank" ? "private" : "master", TrimmedUtf8(RowText(8, 26, 27))});
            }
            t.PushKey(OrdinaryKey(' '));
        };
        search.state.SearchKey = Cp437(key);
        search.state.KeyLength = static_cast<int>(search.state.SearchKey.size());
        OpenSearchScreen(program);
        EXPECT_EQ(FullTextSearch(program), Feature::MainMenu);
        EXPECT_TRUE(ended) << "the closing notice came";
        terminal.on_idle = nullptr;
        return hits;
    }

    // Where the tool writes its output files, apart from the databases.
    TemporaryDirectory scratch;
};

}  // namespace wortfix
