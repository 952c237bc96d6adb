#include "tools/wortfix-db/strong_verbs.hh"

#include <algorithm>
#include <map>
#include <span>
#include <sstream>

#include "base/codepage.hh"
#include "records/letter_rules.hh"

namespace wortfix {
namespace {

// Infinitive, past, participle and, where the stem changes, the third person
// of the present.
constexpr std::string_view Principals = R"(backen buk gebacken bäckt
befehlen befahl befohlen befiehlt
beginnen begann begonnen
beißen biss gebissen
bergen barg geborgen birgt
bersten barst geborsten birst
betrügen betrog betrogen
biegen bog gebogen
bieten bot geboten
binden band gebunden
bitten bat gebeten
blasen blies geblasen bläst
bleiben blieb geblieben
braten briet gebraten brät
brechen brach gebrochen bricht
brennen brannte gebrannt
bringen brachte gebracht
denken dachte gedacht
dreschen drosch gedroschen drischt
dringen drang gedrungen
dürfen durfte gedurft darf
empfehlen empfahl empfohlen empfiehlt
erlöschen erlosch erloschen erlischt
erschrecken erschrak erschrocken erschrickt
essen aß gegessen isst
fahren fuhr gefahren fährt
fallen fiel gefallen fällt
fangen fing gefangen fängt
fechten focht gefochten ficht
finden fand gefunden
flechten flocht geflochten flicht
fliegen flog geflogen
fliehen floh geflohen
fließen floss geflossen
fressen fraß gefressen frisst
frieren fror gefroren
gären gor gegoren
gebären gebar geboren gebiert
geben gab gegeben gibt
gedeihen gedieh gediehen
gehen ging gegangen
gelingen gelang gelungen
gelten galt gegolten gilt
genesen genas genesen
genießen genoss genossen
geschehen geschah geschehen geschieht
gewinnen gewann gewonnen
gießen goss gegossen
gleichen glich geglichen
gleiten glitt geglitten
graben grub gegraben gräbt
greifen griff gegriffen
haben hatte gehabt hat
halten hielt gehalten hält
hängen hing gehangen
heben hob gehoben
heißen hieß geheißen
helfen half geholfen hilft
kennen kannte gekannt
klingen klang geklungen
kneifen kniff gekniffen
kommen kam gekommen
können konnte gekonnt kann
kriechen kroch gekrochen
laden lud geladen lädt
lassen ließ gelassen lässt
laufen lief gelaufen läuft
leiden litt gelitten
leihen lieh geliehen
lesen las gelesen liest
liegen lag gelegen
lügen log gelogen
meiden mied gemieden
melken molk gemolken milkt
messen maß gemessen misst
misslingen misslang misslungen
mögen mochte gemocht mag
müssen musste gemusst muss
nehmen nahm genommen nimmt
nennen nannte genannt
pfeifen pfiff gepfiffen
preisen pries gepriesen
quellen quoll gequollen quillt
raten riet geraten rät
reiben rieb gerieben
reißen riss gerissen
reiten ritt geritten
rennen rannte gerannt
riechen roch gerochen
ringen rang gerungen
rinnen rann geronnen
rufen rief gerufen
saufen soff gesoffen säuft
saugen sog gesogen
schaffen schuf geschaffen
scheiden schied geschieden
scheinen schien geschienen
schelten schalt gescholten schilt
schieben schob geschoben
schießen schoss geschossen
schlafen schlief geschlafen schläft
schlagen schlug geschlagen schlägt
schleichen schlich geschlichen
schleifen schliff geschliffen
schließen schloss geschlossen
schlingen schlang geschlungen
schmeißen schmiss geschmissen
schmelzen schmolz geschmolzen schmilzt
schneiden schnitt geschnitten
schreiben schrieb geschrieben
schreien schrie geschrien
schreiten schritt geschritten
schweigen schwieg geschwiegen
schwellen schwoll geschwollen schwillt
schwimmen schwamm geschwommen
schwinden schwand geschwunden
schwingen schwang geschwungen
schwören schwor geschworen
sehen sah gesehen sieht
sein war gewesen ist
senden sandte gesandt
singen sang gesungen
sinken sank gesunken
sinnen sann gesonnen
sitzen saß gesessen
sollen sollte gesollt
spinnen spann gesponnen
sprechen sprach gesprochen spricht
sprießen spross gesprossen
springen sprang gesprungen
stechen stach gestochen sticht
stehen stand gestanden
stehlen stahl gestohlen stiehlt
steigen stieg gestiegen
sterben starb gestorben stirbt
stinken stank gestunken
stoßen stieß gestoßen stößt
streichen strich gestrichen
streiten stritt gestritten
tragen trug getragen trägt
treffen traf getroffen trifft
treiben trieb getrieben
treten trat getreten tritt
trinken trank getrunken
trügen trog getrogen
tun tat getan
verderben verdarb verdorben verdirbt
vergessen vergaß vergessen vergisst
verlieren verlor verloren
verzeihen verzieh verziehen
wachsen wuchs gewachsen wächst
waschen wusch gewaschen wäscht
weichen wich gewichen
weisen wies gewiesen
wenden wandte gewandt
werben warb geworben wirbt
werden wurde geworden wird
werfen warf geworfen wirft
wiegen wog gewogen
winden wand gewunden
wissen wusste gewusst weiß
wollen wollte gewollt will
ziehen zog gezogen
zwingen zwang gezwungen
)";

// The endings a past (ging: gingst, gingen, gingt, ginge, gingest, ginget),
// a participle as an adjective (gegangene …) and a present form (läufst from
// läuft) may carry.
constexpr std::string_view PastEndings[] = {"", "ST", "EST", "EN", "T", "ET", "E"};
constexpr std::string_view ParticipleEndings[] = {"", "E", "EN", "ER", "ES", "EM"};

// Prefixes of separable and inseparable verbs; aufgestanden, verging.
constexpr std::string_view Prefixes[] = {
    "AB",   "AN",    "AUF",  "AUS",  "BE",   "BEI",  "DA",    "DAR",   "DURCH", "EIN",    "EMP",   "ENT",
    "ER",   "FEST",  "FORT", "GE",   "HER",  "HIN",  "LOS",   "MISS",  "MIT",   "NACH",   "NIEDER", "UM",
    "UNTER", "VER",  "VOR",  "WEG",  "WIDER", "WIEDER", "ZER", "ZU",   "ZURÜCK", "ZUSAMMEN", "ÜBER", "HERAUS",
    "HERUM", "HINAUS", "VORBEI", "VORAUS", "WEITER"};

using FormTable = std::multimap<std::string, std::string>;

void Add(FormTable& table, const std::string& stem, std::span<const std::string_view> endings,
         const std::string& infinitive)
{
    for (const std::string_view ending : endings) table.emplace(stem + std::string(ending), infinitive);
}

const FormTable& Forms()
{
    static const FormTable table = [] {
        FormTable forms;
        std::istringstream lines(UpperCase(Cp437(Principals)));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string infinitive, past, participle, present;
            words >> infinitive >> past >> participle >> present;
            Add(forms, past, PastEndings, infinitive);
            Add(forms, participle, ParticipleEndings, infinitive);
            // A prefixed participle has no ge- of its own: vergangen.
            if (participle.starts_with("GE")) Add(forms, participle.substr(2), ParticipleEndings, "\x01" + infinitive);
            if (!present.empty()) {
                forms.emplace(present, infinitive);
                // du läufst, du hältst, du liest.
                if (present.ends_with("T")) forms.emplace(present.substr(0, present.size() - 1) + "ST", infinitive);
            }
        }
        return forms;
    }();
    return table;
}

void AppendInfinitives(std::vector<std::string>& found, std::string_view prefix, std::string_view rest)
{
    const auto [from, to] = Forms().equal_range(std::string(rest));
    for (auto it = from; it != to; ++it) {
        // Forms marked \x01 stand only behind a prefix.
        const bool needs_prefix = it->second.starts_with('\x01');
        if (needs_prefix && prefix.empty()) continue;
        const std::string infinitive = std::string(prefix) + it->second.substr(needs_prefix ? 1 : 0);
        if (std::find(found.begin(), found.end(), infinitive) == found.end()) found.push_back(infinitive);
    }
}

}  // namespace

std::vector<std::string> StrongVerbInfinitives(std::string_view form)
{
    std::vector<std::string> found;
    AppendInfinitives(found, "", form);
    static const std::vector<std::string> prefixes = [] {
        std::vector<std::string> all;
        for (const std::string_view prefix : Prefixes) all.push_back(Cp437(prefix));
        return all;
    }();
    for (const std::string& prefix : prefixes)
        if (form.size() > prefix.size() + 1 && form.starts_with(prefix))
            AppendInfinitives(found, prefix, form.substr(prefix.size()));
    return found;
}

}  // namespace wortfix
