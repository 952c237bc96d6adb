#include "records/term_index.hh"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>

#include "records/atomic_file.hh"
#include "records/data_stamp.hh"
#include "records/database_file.hh"
#include "records/database_index.hh"
#include "records/entry_record.hh"
#include "records/full_text_scan.hh"
#include "records/letter_rules.hh"

namespace wortfix {

// The file, little-endian: the header, the databases' identities, then the
// sections at the offsets the header names (see docs/data-files.md).
struct IndexedTerm {
    std::uint32_t shown_offset;
    std::uint8_t shown_length;
    std::uint8_t folded_length;
    std::uint16_t unused;
    std::uint32_t first_place;
    std::uint32_t place_count;
};

struct IndexedBaseForm {
    std::uint32_t form_offset;
    std::uint32_t stem_offset;
    std::uint8_t form_length;
    std::uint8_t stem_length;
    std::uint16_t flags;
};

namespace {

constexpr char Magic[16] = {'W', 'O', 'R', 'T', 'F', 'I', 'X', '-', 'I', 'N', 'D', 'E', 'X', ' ', '1', '\n'};
constexpr std::uint16_t ExactForm = 1;
// Folded terms are at most twice the term field long.
constexpr std::size_t LengthBuckets = 2 * TermWidth + 2;

struct DatabaseMark {
    std::uint64_t device;
    std::uint64_t inode;
    std::uint64_t byte_length;
    std::int64_t modified;  // nanoseconds
    std::uint64_t fingerprint;
    std::int64_t last_record;
    std::uint32_t present;
    std::uint32_t unused;
};

struct Header {
    char magic[16];
    std::uint64_t file_size;
    DatabaseMark databases[26];
    std::uint64_t term_count, terms, places, place_count, spelling, buckets, masks, near, near_pool, base_count,
        base_forms, pool, pool_size;
};

struct FileIdentity {
    bool present = false;
    std::uint64_t device = 0, inode = 0, byte_length = 0;
    std::int64_t modified = 0;
};

FileIdentity IdentityOf(const std::filesystem::path& path)
{
    struct stat status {};
    FileIdentity identity;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return identity;
    identity.present = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.byte_length = static_cast<std::uint64_t>(status.st_size);
    identity.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return identity;
}

// The reserved part (index and header records) and the term of the last
// record the index holds: what a rebuild or a copy over the file would
// change, and a correction, which rewrites explanations only, would not.
std::uint64_t Fingerprint(const DatabaseFile& database, RecordNumber last_record)
{
    std::string bytes(static_cast<std::size_t>(FirstDataRecord) * EntryRecordLength, '\0');
    database.ReadRecords(1, std::span<char>(bytes.data(), (FirstDataRecord - 1) * EntryRecordLength));
    if (last_record >= FirstDataRecord)
        database.ReadRecords(last_record, std::span<char>(bytes.data() + (FirstDataRecord - 1) * EntryRecordLength,
                                                       EntryRecordLength));
    bytes.resize((FirstDataRecord - 1) * EntryRecordLength + TermWidth);
    return DataChecksum(bytes);
}

int LetterPosition(char letter) { return static_cast<int>(DatabaseLetters.find(letter)); }

template <typename T>
void Append(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
void AppendAll(std::string& out, const std::vector<T>& values)
{
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// Sections start at multiples of eight bytes.
void Align(std::string& out) { out.resize((out.size() + 7) / 8 * 8, '\0'); }

bool UnsignedLess(std::string_view a, std::string_view b) { return a < b; }

// The positions k of masks whose bits differ from mask in at most most
// bits, into matching. The scan of the suggestions: where the processor
// counts bits in one instruction, that version is chosen when the program
// is loaded.
#if defined(__x86_64__) && defined(__ELF__)
__attribute__((target_clones("popcnt", "default")))
#endif
std::size_t MatchingMasks(const std::uint64_t* masks, std::size_t count, std::uint64_t mask, int most,
                          std::uint32_t* matching)
{
    std::size_t found = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (__builtin_popcountll(masks[k] ^ mask) <= most) matching[found++] = static_cast<std::uint32_t>(k);
    return found;
}

// The spelling a dictionary also accepts for a form: its first letter in
// capitals, and all of it in capitals.
bool AcceptedSpelling(std::string_view form, std::string_view written)
{
    if (form == written) return true;
    if (form.empty() || written.size() != form.size()) return false;
    if (UpperCase(form) == written) return true;
    return UpperCase(form.substr(0, 1)) == written.substr(0, 1) && form.substr(1) == written.substr(1);
}

}  // namespace

std::uint64_t LetterMask(std::string_view folded)
{
    std::uint64_t once = 0, twice = 0;
    for (const char c : folded) {
        const int bit = c >= 'A' && c <= 'Z' ? c - 'A' : 26;
        const std::uint64_t mask = std::uint64_t{1} << bit;
        if ((once & mask) != 0) twice |= mask;
        once |= mask;
    }
    return once | (twice << 32);
}

void WriteTermIndex(const std::filesystem::path& directory, const BaseFormMaker& make)
{
    struct Term {
        std::string key;
        std::string shown;
        std::vector<TermIndexPlace> places;
    };
    std::vector<Term> terms;
    std::unordered_map<std::string, std::size_t> by_key;
    Header header{};
    std::memcpy(header.magic, Magic, sizeof Magic);

    DatabaseFile database(directory);
    constexpr RecordNumber BlockRecords = 1024;
    std::string block(static_cast<std::size_t>(BlockRecords) * EntryRecordLength, '\0');
    for (const char letter : DatabaseLetters) {
        DatabaseMark& mark = header.databases[LetterPosition(letter)];
        const FileIdentity identity = IdentityOf(directory / *DatabaseFileName(letter));
        if (!identity.present || !database.OpenIfExists(letter)) continue;
        const RecordNumber private_first = PrivateStart(database);
        const RecordNumber last = std::min<RecordNumber>(
            database.RecordCount(), static_cast<RecordNumber>(identity.byte_length / EntryRecordLength));
        for (RecordNumber n = FirstDataRecord; n <= last; n += BlockRecords) {
            const RecordNumber records = std::min(BlockRecords, last - n + 1);
            const std::span<char> bytes(block.data(), static_cast<std::size_t>(records) * EntryRecordLength);
            database.ReadRecords(n, bytes);
            for (RecordNumber i = 0; i < records; ++i) {
                const std::string_view term =
                    WithoutFill(std::string_view(bytes.data() + i * EntryRecordLength, TermWidth));
                if (term.empty()) continue;
                std::string key = UpperCase(term);
                const auto [at, added] = by_key.try_emplace(key, terms.size());
                if (added) terms.push_back({std::move(key), std::string(term), {}});
                terms[at->second].places.push_back(
                    {static_cast<std::uint32_t>(n + i), letter, IsPrivateRecord(n + i, private_first), 0});
            }
        }
        mark = {identity.device, identity.inode,     identity.byte_length, identity.modified,
                Fingerprint(database, last), last, 1, 0};
        database.Close();
    }
    std::vector<BaseFormPair> base_forms =
        make ? make([&](std::string_view upper) { return by_key.contains(std::string(upper)); })
             : std::vector<BaseFormPair>();
    by_key.clear();

    // Term order: by key; the spelling and length sections name terms by
    // their number in that order.
    std::sort(terms.begin(), terms.end(), [](const Term& a, const Term& b) { return UnsignedLess(a.key, b.key); });
    std::string pool;
    std::vector<IndexedTerm> indexed;
    std::vector<TermIndexPlace> places;
    std::vector<std::string> folded(terms.size());
    indexed.reserve(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t) {
        folded[t] = FoldedSpelling(terms[t].key);
        indexed.push_back({static_cast<std::uint32_t>(pool.size()), static_cast<std::uint8_t>(terms[t].shown.size()),
                           static_cast<std::uint8_t>(folded[t].size()), 0, static_cast<std::uint32_t>(places.size()),
                           static_cast<std::uint32_t>(terms[t].places.size())});
        pool += terms[t].shown;
        places.insert(places.end(), terms[t].places.begin(), terms[t].places.end());
    }
    std::vector<std::uint32_t> spelling(terms.size());
    for (std::size_t t = 0; t < terms.size(); ++t) spelling[t] = static_cast<std::uint32_t>(t);
    std::stable_sort(spelling.begin(), spelling.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return UnsignedLess(folded[a], folded[b]); });
    std::vector<std::uint32_t> buckets(LengthBuckets + 1, 0);
    for (const std::string& f : folded) ++buckets[std::min(f.size(), LengthBuckets - 1) + 1];
    for (std::size_t k = 1; k <= LengthBuckets; ++k) buckets[k] += buckets[k - 1];
    std::vector<std::uint64_t> masks(terms.size());
    std::vector<std::uint32_t> near(terms.size());
    {
        std::vector<std::uint32_t> next(buckets.begin(), buckets.end() - 1);
        for (std::size_t t = 0; t < terms.size(); ++t) {
            const std::uint32_t at = next[std::min(folded[t].size(), LengthBuckets - 1)]++;
            masks[at] = LetterMask(folded[t]);
            near[at] = static_cast<std::uint32_t>(t);
        }
    }

    // By form, each form's base forms in the order given; the same line once.
    {
        struct Keyed {
            std::string upper;
            std::size_t order;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(base_forms.size());
        for (std::size_t k = 0; k < base_forms.size(); ++k) keyed.push_back({UpperCase(base_forms[k].form), k});
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (a.upper != b.upper) return UnsignedLess(a.upper, b.upper);
            const BaseFormPair &x = base_forms[a.order], &y = base_forms[b.order];
            if (x != y) return x < y;
            return a.order < b.order;
        });
        keyed.erase(std::unique(keyed.begin(), keyed.end(),
                                [&](const Keyed& a, const Keyed& b) {
                                    return base_forms[a.order] == base_forms[b.order];
                                }),
                    keyed.end());
        std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            return a.upper != b.upper ? UnsignedLess(a.upper, b.upper) : a.order < b.order;
        });
        std::vector<BaseFormPair> sorted;
        sorted.reserve(keyed.size());
        for (const Keyed& k : keyed) sorted.push_back(std::move(base_forms[k.order]));
        base_forms = std::move(sorted);
    }
    std::vector<IndexedBaseForm> bases;
    for (const BaseFormPair& pair : base_forms) {
        if (pair.form.size() > 255 || pair.stem.size() > 255) continue;
        bases.push_back({static_cast<std::uint32_t>(pool.size()), static_cast<std::uint32_t>(pool.size() + pair.form.size()),
                         static_cast<std::uint8_t>(pair.form.size()), static_cast<std::uint8_t>(pair.stem.size()),
                         static_cast<std::uint16_t>(pair.exact ? ExactForm : 0)});
        pool += pair.form;
        pool += pair.stem;
    }

    std::string out(sizeof(Header), '\0');
    // Each section at the next multiple of eight; its offset into the header.
    const auto section = [&out](std::uint64_t& offset, const auto& values) {
        offset = out.size();
        AppendAll(out, values);
        Align(out);
    };
    header.term_count = terms.size();
    header.place_count = places.size();
    section(header.terms, indexed);
    section(header.places, places);
    section(header.spelling, spelling);
    section(header.buckets, buckets);
    section(header.masks, masks);
    section(header.near, near);
    // The terms in the order of the masks, each as long as its bucket's
    // folded length (never shorter than the term), zero bytes after it.
    header.near_pool = out.size();
    for (const std::uint32_t t : near) {
        out += terms[t].shown;
        out.append(folded[t].size() - terms[t].shown.size(), '\0');
    }
    Align(out);
    header.base_count = bases.size();
    section(header.base_forms, bases);
    header.pool = out.size();
    header.pool_size = pool.size();
    out += pool;
    header.file_size = out.size();
    std::memcpy(out.data(), &header, sizeof header);
    WriteFileAtomically(directory / TermIndexFileName, out);
}

template <typename T>
std::vector<T> TermIndex::Read(std::uint64_t offset, std::size_t count) const
{
    std::vector<T> values;
    if (offset > size_) return values;
    count = std::min<std::uint64_t>(count, (size_ - offset) / sizeof(T));
    values.resize(count);
    std::size_t done = 0;
    const std::size_t bytes = count * sizeof(T);
    auto* into = reinterpret_cast<char*>(values.data());
    while (done < bytes) {
        const ssize_t got = ::pread(fd_, into + done, bytes - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    values.resize(done / sizeof(T));
    return values;
}

std::string TermIndex::ReadPool(std::uint32_t offset, std::uint8_t length) const
{
    if (offset > pool_size_ || length > pool_size_ - offset) return {};
    const std::vector<char> bytes = Read<char>(pool_ + offset, length);
    return {bytes.begin(), bytes.end()};
}

IndexedTerm TermIndex::TermAt(std::uint32_t term) const
{
    const auto entry = term < term_count_ ? Read<IndexedTerm>(terms_ + std::uint64_t{term} * sizeof(IndexedTerm), 1)
                                          : std::vector<IndexedTerm>();
    return entry.empty() ? IndexedTerm{} : entry[0];
}

IndexedBaseForm TermIndex::BaseFormAt(std::uint32_t at) const
{
    const auto entry = Read<IndexedBaseForm>(base_forms_ + std::uint64_t{at} * sizeof(IndexedBaseForm), 1);
    return entry.empty() ? IndexedBaseForm{} : entry[0];
}

std::unique_ptr<TermIndex> TermIndex::Open(const std::filesystem::path& directory)
{
    const int fd = ::open((directory / TermIndexFileName).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<TermIndex> index(new TermIndex);
    index->fd_ = fd;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        static_cast<std::uint64_t>(status.st_size) < sizeof(Header))
        return nullptr;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    index->size_ = size;
    const auto read = index->Read<Header>(0, 1);
    if (read.empty()) return nullptr;
    const Header& header = read[0];
    const auto section = [&](std::uint64_t offset, std::uint64_t count, std::size_t width) {
        return offset % 8 == 0 && offset <= size && count <= (size - offset) / width;
    };
    if (std::memcmp(header.magic, Magic, sizeof Magic) != 0 || header.file_size != size ||
        header.term_count > UINT32_MAX || header.base_count > UINT32_MAX ||
        !section(header.terms, header.term_count, sizeof(IndexedTerm)) ||
        !section(header.places, header.place_count, sizeof(TermIndexPlace)) ||
        !section(header.spelling, header.term_count, 4) || !section(header.buckets, LengthBuckets + 1, 4) ||
        !section(header.masks, header.term_count, 8) || !section(header.near, header.term_count, 4) ||
        !section(header.near_pool, 0, 1) ||
        !section(header.base_forms, header.base_count, sizeof(IndexedBaseForm)) ||
        !section(header.pool, header.pool_size, 1))
        return nullptr;
    index->term_count_ = static_cast<std::uint32_t>(header.term_count);
    index->base_count_ = static_cast<std::uint32_t>(header.base_count);
    index->terms_ = header.terms;
    index->places_ = header.places;
    index->place_count_ = header.place_count;
    index->spelling_ = header.spelling;
    index->masks_ = header.masks;
    index->near_ = header.near;
    index->near_pool_ = header.near_pool;
    index->base_forms_ = header.base_forms;
    index->pool_ = header.pool;
    index->pool_size_ = header.pool_size;
    index->buckets_ = index->Read<std::uint32_t>(header.buckets, LengthBuckets + 1);
    if (index->buckets_.size() != LengthBuckets + 1) return nullptr;
    for (std::size_t k = 0; k <= LengthBuckets; ++k)
        if (index->buckets_[k] > index->term_count_ || (k > 0 && index->buckets_[k] < index->buckets_[k - 1]))
            return nullptr;

    DatabaseFile database(directory);
    for (const char letter : DatabaseLetters) {
        const DatabaseMark& mark = header.databases[LetterPosition(letter)];
        Coverage& coverage = index->coverage_[LetterPosition(letter)];
        const FileIdentity now = IdentityOf(directory / *DatabaseFileName(letter));
        if (mark.present == 0) {
            // No file then: covered while there is none, or an empty one.
            coverage.covered = !now.present || now.byte_length == 0;
            continue;
        }
        if (!now.present || now.device != mark.device || now.inode != mark.inode ||
            now.byte_length < mark.byte_length || mark.last_record < 0)
            continue;
        if (now.byte_length != mark.byte_length || now.modified != mark.modified) {
            // Written since: appended to, or corrected (explanations only);
            // anything else shows in the reserved part or the last record.
            if (!database.OpenIfExists(letter)) continue;
            const bool same = Fingerprint(database, mark.last_record) == mark.fingerprint;
            database.Close();
            if (!same) continue;
        }
        coverage = {true, mark.last_record};
    }
    return index;
}

TermIndex::~TermIndex()
{
    if (fd_ >= 0) ::close(fd_);
}

const TermIndex::Coverage& TermIndex::CoverageOf(char letter) const
{
    static const Coverage none;
    const int position = LetterPosition(letter);
    return position < 0 ? none : coverage_[position];
}

bool TermIndex::CoversAll() const
{
    return std::all_of(std::begin(coverage_), std::end(coverage_), [](const Coverage& c) { return c.covered; });
}

std::string TermIndex::Shown(std::uint32_t term) const
{
    if (term >= term_count_) return {};
    const IndexedTerm entry = TermAt(term);
    return ReadPool(entry.shown_offset, entry.shown_length);
}

std::vector<TermIndexPlace> TermIndex::Places(std::uint32_t term) const
{
    if (term >= term_count_) return {};
    const IndexedTerm entry = TermAt(term);
    if (entry.first_place > place_count_ || entry.place_count > place_count_ - entry.first_place) return {};
    return Read<TermIndexPlace>(places_ + std::uint64_t{entry.first_place} * sizeof(TermIndexPlace), entry.place_count);
}

std::vector<TermIndexPlace> TermIndex::Places(std::uint32_t first, std::uint32_t last) const
{
    last = std::min(last, term_count_);
    if (first >= last) return {};
    const auto entries = Read<IndexedTerm>(terms_ + std::uint64_t{first} * sizeof(IndexedTerm), last - first);
    if (entries.empty()) return {};
    // The writer lays the places out in the order of the terms.
    const std::uint64_t from = entries.front().first_place;
    const std::uint64_t to = std::uint64_t{entries.back().first_place} + entries.back().place_count;
    if (from > to || to > place_count_) return {};
    return Read<TermIndexPlace>(places_ + from * sizeof(TermIndexPlace), to - from);
}

std::pair<std::uint32_t, std::uint32_t> TermIndex::PrefixRange(std::string_view upper) const
{
    std::uint32_t low = 0, high = term_count_;
    while (low < high) {  // the first term whose key is not below upper
        const std::uint32_t middle = low + (high - low) / 2;
        if (UnsignedLess(UpperCase(Shown(middle)), upper)) low = middle + 1;
        else high = middle;
    }
    const std::uint32_t first = low;
    high = term_count_;
    while (low < high) {  // the first term past those that begin with upper
        const std::uint32_t middle = low + (high - low) / 2;
        if (UpperCase(Shown(middle)).starts_with(upper)) low = middle + 1;
        else high = middle;
    }
    return {first, low};
}

std::optional<std::uint32_t> TermIndex::FindKey(std::string_view upper) const
{
    std::uint32_t low = 0, high = term_count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (UnsignedLess(UpperCase(Shown(middle)), upper)) low = middle + 1;
        else high = middle;
    }
    if (low < term_count_ && UpperCase(Shown(low)) == upper) return low;
    return std::nullopt;
}

std::vector<std::uint32_t> TermIndex::WithSpelling(std::string_view folded) const
{
    const auto term_at = [&](std::uint32_t at) {
        const auto id = Read<std::uint32_t>(spelling_ + std::uint64_t{at} * 4, 1);
        return id.empty() ? term_count_ : id[0];
    };
    const auto folded_of = [&](std::uint32_t id) { return FoldedSpelling(Shown(id)); };
    std::uint32_t low = 0, high = term_count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (UnsignedLess(folded_of(term_at(middle)), folded)) low = middle + 1;
        else high = middle;
    }
    std::vector<std::uint32_t> found;
    for (; low < term_count_; ++low) {
        const std::uint32_t id = term_at(low);
        if (id >= term_count_ || folded_of(id) != folded) break;
        found.push_back(id);
    }
    return found;
}

void TermIndex::ForEachNear(std::string_view folded, int distance,
                            const std::function<void(std::uint32_t, std::string_view)>& visit) const
{
    const std::uint64_t mask = LetterMask(folded);
    const int length = static_cast<int>(folded.size());
    const int largest = static_cast<int>(LengthBuckets) - 1;
    std::uint64_t pool_start = near_pool_;  // of the bucket
    constexpr std::size_t Piece = 8192;
    std::vector<std::uint32_t> matching;
    for (int bucket = 0; bucket <= std::min(largest, length + distance); ++bucket) {
        const std::uint32_t from = buckets_[bucket], to = buckets_[bucket + 1];
        const auto width = static_cast<std::uint64_t>(bucket);
        if (bucket >= length - distance) {
            // Each insertion or deletion changes one bit, a substitution
            // two: a length that differs by some leaves fewer for the rest.
            const int most = 2 * distance - std::abs(bucket - length);
            // A piece of masks at a time; the folded terms only of the run
            // of those that pass.
            for (std::uint32_t at = from; at < to;) {
                const std::size_t count = std::min<std::size_t>(Piece, to - at);
                const auto masks = Read<std::uint64_t>(masks_ + std::uint64_t{at} * 8, count);
                if (masks.size() != count) return;
                matching.resize(count);
                matching.resize(MatchingMasks(masks.data(), count, mask, most, matching.data()));
                if (!matching.empty()) {
                    const std::uint32_t first = matching.front(), span = matching.back() - first + 1;
                    const auto ids = Read<std::uint32_t>(near_ + (std::uint64_t{at} + first) * 4, span);
                    const auto texts = Read<char>(pool_start + (at + first - from) * width, span * width);
                    for (const std::uint32_t m : matching) {
                        const std::size_t k = m - first;
                        if (k >= ids.size() || (k + 1) * width > texts.size() || ids[k] >= term_count_) continue;
                        const std::string_view shown(texts.data() + k * width, width);
                        visit(ids[k], shown.substr(0, std::min(shown.find('\0'), shown.size())));
                    }
                }
                at += static_cast<std::uint32_t>(count);
            }
        }
        pool_start += (to - from) * width;
    }
}

std::vector<std::string> TermIndex::StemsOf(std::string_view written) const
{
    const std::string upper = UpperCase(written);
    const auto form_of = [&](const IndexedBaseForm& entry) { return ReadPool(entry.form_offset, entry.form_length); };
    std::uint32_t low = 0, high = base_count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (UnsignedLess(UpperCase(form_of(BaseFormAt(middle))), upper)) low = middle + 1;
        else high = middle;
    }
    std::vector<std::string> stems, exact;
    bool exactly = false;
    for (; low < base_count_; ++low) {
        const IndexedBaseForm entry = BaseFormAt(low);
        const std::string form = form_of(entry);
        if (UpperCase(form) != upper) break;
        const bool exact_form = (entry.flags & ExactForm) != 0;
        if (exact_form ? form != written : !AcceptedSpelling(form, written)) continue;
        std::string stem = ReadPool(entry.stem_offset, entry.stem_length);
        std::vector<std::string>& into = exact_form ? exact : stems;
        exactly = exactly || exact_form;
        if (!stem.empty() && std::find(into.begin(), into.end(), stem) == into.end()) into.push_back(std::move(stem));
    }
    return exactly ? exact : stems;
}

std::vector<BaseFormPair> TermIndex::BaseForms() const
{
    std::vector<BaseFormPair> pairs;
    const auto entries = Read<IndexedBaseForm>(base_forms_, base_count_);
    pairs.reserve(entries.size());
    for (const IndexedBaseForm& entry : entries)
        pairs.push_back({ReadPool(entry.form_offset, entry.form_length), ReadPool(entry.stem_offset, entry.stem_length),
                         (entry.flags & ExactForm) != 0});
    return pairs;
}

}  // namespace wortfix
