/*
 * Loads the language list and the term tables, answers look-ups in the current language and tells
 * listeners when it changes. Load fills languages_ and tables_ side by side, so one index serves
 * both; current_ and default_ are such indices. FindLanguage and LanguageForLocale give pointers
 * into languages_, which are turned into indices by subtraction and do not survive another Load.
 * SetLanguage and ChooseInitialLanguage reach Notify through SwitchTo, while Reload sets the index
 * itself and then notifies; Load alone notifies nobody. Translate builds on TranslateIn and adds
 * the default language's text for empty entries.
 */
#include "engine/l10n/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/AsciiCase.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace vl {

namespace {

// Stands in while no languages are loaded. It is static because CurrentLanguage and
// DefaultLanguage return references, which must outlive the call.
const Language& FallbackLanguage() {
    static const Language english{"English", "en", false, "Latin"};
    return english;
}

// "de_DE" and "de-de" compare equal; so do letters of different case.
bool SameCode(std::string_view a, std::string_view b) {
    // Lengths must match, so "pt" and "pt-BR" differ here; LanguageForLocale strips the region
    // itself before it compares.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] == '_' ? '-' : AsciiLower(a[i]);
        const char y = b[i] == '_' ? '-' : AsciiLower(b[i]);
        if (x != y) return false;
    }
    return true;
}

// Logs its own failures, so callers just return when it answers false.
bool ReadJson(const std::string& path, nlohmann::json& out) {
    std::string text;
    if (!ReadFile(path, text, kDataFileLimit)) {
        Log::Write(LogLevel::Error, "cannot open localisation file", path);
        return false;
    }
    JsonError e;
    if (ParseJsonText(text, out, e)) return true;
    Log::Write(LogLevel::Error,
               "localisation file is not valid JSON: line " + std::to_string(e.line) + ", column " +
                   std::to_string(e.column) + ": " + e.reason,
               path);
    return false;
}

// A language code becomes part of a file name: letters, digits, '-' and '_' only, so that
// no code can name a file outside the translation folder.
bool IsPlainCode(std::string_view code) {
    // An empty code would give the file name ".json", so it is refused too; 64 characters still
    // pass, 65 do not.
    if (code.empty() || code.size() > 64) return false;
    for (char c : code) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Adds the terms of one table file. A term a previous file already gave keeps its first
// text, with a warning: two areas claiming one term is an authoring slip, not a translation.
template <class Table>
void ReadTerms(const std::string& tablePath, Table& table) {
    nlohmann::json terms;
    if (!ReadJson(tablePath, terms)) return;
    if (!terms.is_object()) {
        Log::Write(LogLevel::Error, "a translation table must be an object of terms", tablePath);
        return;
    }
    for (auto it = terms.begin(); it != terms.end(); ++it) {
        // One bad entry costs only itself; the other terms of the file are still read.
        if (!it.value().is_string()) {
            Log::Write(LogLevel::Warning,
                       "term \"" + LogQuote(it.key()) + "\" is not a text; skipped", tablePath);
            continue;
        }
        // emplace leaves an existing entry alone and reports false, which is how the first text
        // wins.
        if (!table.emplace(it.key(), it.value().get<std::string>()).second) {
            Log::Write(LogLevel::Warning,
                       "term \"" + LogQuote(it.key()) + "\" is given twice; the first text is kept",
                       tablePath);
        }
    }
}

// The *.json files directly inside a folder, sorted; none when the folder does not exist.
std::vector<std::string> ListJsonFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // A language without area files is normal, so a folder that cannot be opened gives an empty
    // list and no log line.
    if (ec) return names;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // The size test demands at least one character before the extension, so a file named just
        // ".json" is left out.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 &&
            entry.is_regular_file(ec)) {
            names.push_back(name);
        }
    }
    // Directory iteration has no fixed order, and the first text of a term wins, so sorting makes
    // the result the same on each run. The order is by bytes: "B.json" comes before "a.json".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Empties the old state before reading, so a failed load leaves no languages, and look-ups then
// answer with the term itself. Listeners and the preference writer are kept. Clearing
// warnedMissing_ lets terms that are still missing be logged again.
bool Localization::Load(const std::string& directory) {
    languages_.clear();
    tables_.clear();
    warnedMissing_.clear();
    current_ = default_ = 0;
    directory_ = directory;

    const std::string listPath = directory + "/languages.json";
    nlohmann::json list;
    if (!ReadJson(listPath, list)) return false;
    JsonReader in(listPath);
    const Json* entries = in.Array(list, "languages");
    if (!entries) {
        Log::Write(LogLevel::Error, "languages.json needs a \"languages\" array", listPath);
        return false;
    }
    for (const auto& entry : *entries) {
        Language lang;
        if (!in.Get(entry, "code", lang.code)) {
            Log::Write(LogLevel::Warning, "skipping a language without a code", listPath);
            continue;
        }
        if (!IsPlainCode(lang.code)) {
            Log::Write(LogLevel::Warning,
                       "skipping language code \"" + LogQuote(lang.code) +
                           "\": only letters, digits, '-' and '_' are allowed",
                       listPath);
            continue;
        }
        // The name starts as the code, the direction as left to right and the font as "Latin",
        // before the entry's own values are read.
        lang.name = lang.code;
        in.Get(entry, "name", lang.name);
        lang.rightToLeft = false;
        in.Get(entry, "rightToLeft", lang.rightToLeft);
        lang.font = "Latin";
        in.Get(entry, "font", lang.font);

        Table table;
        // Read before the area files, so its text wins when both give a term. If this file cannot
        // be read, the language is still listed, with whatever terms its area files supply.
        ReadTerms(directory + "/" + lang.code + ".json", table);
        // Areas of the game (the in-game interface, the menus, a level's targets) may keep
        // their terms in files of their own under <code>/, read in name order.
        for (const std::string& area : ListJsonFiles(directory + "/" + lang.code)) {
            ReadTerms(directory + "/" + lang.code + "/" + area, table);
        }
        // Both lists must grow together to stay parallel. The move comes last because the paths
        // above are built from lang.code.
        languages_.push_back(std::move(lang));
        tables_.push_back(std::move(table));
    }
    if (languages_.empty()) {
        Log::Write(LogLevel::Error, "no languages listed", listPath);
        return false;
    }
    std::string defaultCode = "en";
    in.Get(list, "default", defaultCode);
    // The default may be given by display name as well as by code, since FindLanguage accepts
    // both.
    const Language* def = FindLanguage(defaultCode);
    if (!def) {
        Log::Write(
            LogLevel::Warning,
            "default language \"" + LogQuote(defaultCode) + "\" is not listed; using the first",
            listPath);
        def = &languages_.front();
    }
    default_ = current_ = static_cast<size_t>(def - languages_.data());
    return true;
}

bool Localization::Reload() {
    // Must be a copy: CurrentLanguage returns a reference into languages_, which Load clears.
    const std::string code = CurrentLanguage().code;
    const std::string directory = directory_;
    const bool ok = Load(directory);
    // If the language is no longer listed, the default that Load selected stays current.
    if (const Language* lang = FindLanguage(code))
        current_ = static_cast<size_t>(lang - languages_.data());
    // Listeners run even after a failed load, because the old texts are gone in that case too.
    Notify();
    return ok;
}

const Language* Localization::FindLanguage(std::string_view nameOrCode) const {
    // All codes are tried before any name, so a language whose name equals another's code cannot
    // hide that other one.
    for (const auto& l : languages_)
        if (SameCode(l.code, nameOrCode)) return &l;
    for (const auto& l : languages_)
        if (SameCode(l.name, nameOrCode)) return &l;
    return nullptr;
}

const Language* Localization::LanguageForLocale(std::string_view locale) const {
    // Drop ".UTF-8" and "@modifier": only language and region choose a table.
    size_t cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    // Tested after the cut, so "C.UTF-8" counts as "C" and the caller moves on to its default.
    if (locale.empty() || locale == "C" || locale == "POSIX") return nullptr;
    for (const auto& l : languages_)
        if (SameCode(l.code, locale)) return &l;
    // "de_AT" with only "de" listed fails the exact pass and matches here as "de". Without a
    // separator, find_first_of gives npos and substr keeps the whole locale.
    std::string_view bare = locale.substr(0, locale.find_first_of("_-"));
    for (const auto& l : languages_)
        if (SameCode(l.code, bare)) return &l;
    // A table for a region ("pt-BR") still serves a bare locale of its language ("pt").
    for (const auto& l : languages_) {
        std::string_view code = l.code;
        if (SameCode(code.substr(0, code.find_first_of("_-")), bare)) return &l;
    }
    return nullptr;
}

std::string Localization::SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset, so the next one is asked.
        if (v && *v) return v;
    }
    return {};
}

void Localization::ChooseInitialLanguage(std::string_view storedPreference,
                                         std::string_view systemLocale) {
    const Language* chosen = nullptr;
    if (!storedPreference.empty()) {
        chosen = FindLanguage(storedPreference);
        if (!chosen)
            Log::Write(LogLevel::Warning,
                       "stored language \"" + std::string(storedPreference) + "\" is unknown",
                       directory_);
    }
    if (!chosen) chosen = LanguageForLocale(systemLocale);
    if (!chosen && !languages_.empty()) chosen = &languages_[default_];
    // Reached only with no languages loaded; listeners are not called then.
    if (!chosen) return;
    // Goes straight to SwitchTo, which bypasses the preference writer and notifies even when the
    // index stays the same.
    SwitchTo(static_cast<size_t>(chosen - languages_.data()));
}

bool Localization::SetLanguage(std::string_view nameOrCode) {
    const Language* lang = FindLanguage(nameOrCode);
    if (!lang) {
        Log::Write(LogLevel::Warning, "unknown language \"" + std::string(nameOrCode) + "\"",
                   directory_);
        return false;
    }
    size_t index = static_cast<size_t>(lang - languages_.data());
    if (index == current_) return true;
    // Runs before the switch, so the writer has already been called when listeners react to the
    // new language.
    if (preferenceWriter_) preferenceWriter_(lang->code);
    SwitchTo(index);
    return true;
}

void Localization::SwitchTo(size_t index) {
    current_ = index;
    Notify();
}

const Language& Localization::CurrentLanguage() const {
    return languages_.empty() ? FallbackLanguage() : languages_[current_];
}

const Language& Localization::DefaultLanguage() const {
    return languages_.empty() ? FallbackLanguage() : languages_[default_];
}

// Compares codes only, not display names. If a code is listed twice, the first table answers.
const Localization::Table* Localization::TableFor(std::string_view code) const {
    for (size_t i = 0; i < languages_.size(); ++i)
        if (SameCode(languages_[i].code, code)) return &tables_[i];
    return nullptr;
}

TranslateResult Localization::TranslateIn(std::string_view code, std::string_view term,
                                          std::string& out) const {
    const Table* table = TableFor(code);
    // The table accepts a string_view directly, without building a string. The default-made
    // iterator is never compared, because the test below checks table first.
    auto it = table ? table->find(term) : Table::const_iterator();
    if (!table || it == table->end()) {
        out.assign(term);
        // The line break keeps code and term apart, so "a" with "bc" and "ab" with "c" give
        // different keys.
        std::string key(code);
        key += '\n';
        key += term;
        if (warnedMissing_.insert(std::move(key)).second)
            Log::Write(LogLevel::Warning,
                       "missing translation of \"" + std::string(term) + "\" in language \"" +
                           std::string(code) + "\"",
                       directory_);
        return TranslateResult::Missing;
    }
    out = it->second;
    return out.empty() ? TranslateResult::Empty : TranslateResult::Found;
}

TranslateResult Localization::Translate(std::string_view term, std::string& out) const {
    TranslateResult r = TranslateIn(CurrentLanguage().code, term, out);
    // The result stays Empty even when the default text is filled in, so the caller can still tell
    // that the translation is incomplete. A default language lacking the term leaves out empty.
    // Missing terms get no such fallback. The size test guards the index when nothing is loaded.
    if (r == TranslateResult::Empty && current_ != default_ && default_ < tables_.size()) {
        auto it = tables_[default_].find(term);
        if (it != tables_[default_].end()) out = it->second;
    }
    return r;
}

std::string Localization::Get(std::string_view term) const {
    std::string out;
    Translate(term, out);
    return out;
}

int Localization::Subscribe(std::function<void()> listener) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener), true});
    return id;
}

void Localization::Unsubscribe(int id) {
    for (auto& l : listeners_) {
        // Marking the entry takes effect at once: a notification under way skips it if its turn
        // has not come. An unknown id changes nothing.
        if (l.id == id) l.alive = false;
    }
    // Compacting while a notification walks the list would move entries under it.
    if (notifyDepth_ == 0) std::erase_if(listeners_, [](const Listener& l) { return !l.alive; });
}

void Localization::Notify() {
    // A depth rather than a flag, because a listener may switch the language itself and so start a
    // notification inside this one.
    ++notifyDepth_;
    const size_t count = listeners_.size();  // listeners added now wait for the next change
    for (size_t i = 0; i < count; ++i) {
        if (!listeners_[i].alive) continue;
        // A copy: the listener may subscribe others, which can move the vector.
        auto fn = listeners_[i].fn;
        fn();
    }
    // Only the outermost notification removes dead entries; an inner one would shift those the
    // outer loop still indexes.
    if (--notifyDepth_ == 0) std::erase_if(listeners_, [](const Listener& l) { return !l.alive; });
}

}  // namespace vl
