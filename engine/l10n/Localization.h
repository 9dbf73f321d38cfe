#pragma once
// Translation tables looked up by term ("Interface/Play", "Targets/beach-dog-name"), the list
// of languages, the current language and the notification that texts must be localised again.
//
// A table directory holds languages.json (the languages, their codes, direction and font) and
// one <code>.json per language: a flat object of term -> text, plus any <code>/*.json area files
// (read in name order; the first text of a term wins). An empty text is a term that
// is known but not translated yet; it is reported as Empty, not as Missing, so that the game
// can tell a player that their language is incomplete.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vl {

struct Language {
    std::string name;  // shown in the language list and in reports: "Deutsch", "Arabic"
    std::string code;  // "de", "ar", "pt-BR"
    bool rightToLeft = false;
    std::string font;  // font name in fonts.json
};

enum class TranslateResult {
    Found,    // translated
    Empty,    // the term exists but its text is empty (not translated yet)
    Missing,  // the term is not in the table at all
};

class Localization {
  public:
    // The preference store keeps the chosen language (its code) under this key.
    static constexpr const char* kPreferenceKey = "Localization.Language";

    // Reads languages.json and every language's table from the directory. Problems are logged
    // and skipped; answers false when no language could be read.
    bool Load(const std::string& directory);

    // Reads the tables again from the same directory (a translator's edited files), keeps
    // the current language when it is still listed, and notifies listeners.
    bool Reload();

    const std::vector<Language>& Languages() const { return languages_; }
    // By code ("de", case-insensitive, "de_DE" and "de-DE" alike) or by display name.
    const Language* FindLanguage(std::string_view nameOrCode) const;
    // Best language for a POSIX locale string such as "de_DE.UTF-8" or "pt_BR@euro": the exact
    // region first, then the bare language; none for "C", "POSIX" or an unknown language.
    const Language* LanguageForLocale(std::string_view locale) const;
    // The system's message locale: LC_ALL, else LC_MESSAGES, else LANG (the POSIX precedence).
    static std::string SystemLocale();

    // Start-up choice: the stored preference when it names a known language, else the
    // system locale, else the default language (English). Notifies listeners, does not write
    // the preference back.
    void ChooseInitialLanguage(std::string_view storedPreference, std::string_view systemLocale);
    void ChooseInitialLanguage(std::string_view storedPreference) {
        ChooseInitialLanguage(storedPreference, SystemLocale());
    }

    // Switches at run time; remembered through the preference writer. Unknown names log a
    // warning and change nothing. Switching to the current language is a no-op.
    bool SetLanguage(std::string_view nameOrCode);
    // Called with the new language code whenever the player's choice should be stored.
    void SetPreferenceWriter(std::function<void(const std::string& code)> writer) {
        preferenceWriter_ = std::move(writer);
    }

    const Language& CurrentLanguage() const;
    // The language empty texts fall back on (languages.json's "default").
    const Language& DefaultLanguage() const;
    bool IsRightToLeft() const { return CurrentLanguage().rightToLeft; }

    // Looks a term up in the current language. Found: out = the text. Empty: out = the
    // default language's text when it has one (so the player still reads something), else
    // "". Missing: out = the term itself and a warning is logged once per language and term.
    TranslateResult Translate(std::string_view term, std::string& out) const;
    // The same for a given language code, without the fallback for empty texts.
    TranslateResult TranslateIn(std::string_view code, std::string_view term,
                                std::string& out) const;
    // Convenience: the text Translate would show.
    std::string Get(std::string_view term) const;

    // Re-localisation notification, fired after the current language changed. A listener may
    // unsubscribe itself or others, or subscribe new ones, while it runs; new listeners are
    // first called on the next notification.
    int Subscribe(std::function<void()> listener);
    void Unsubscribe(int id);

  private:
    struct TermHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Table = std::unordered_map<std::string, std::string, TermHash, std::equal_to<>>;
    struct Listener {
        int id;
        std::function<void()> fn;
        bool alive;
    };

    const Table* TableFor(std::string_view code) const;
    void SwitchTo(size_t index);
    void Notify();

    std::vector<Language> languages_;
    std::vector<Table> tables_;  // parallel to languages_
    size_t current_ = 0;
    size_t default_ = 0;
    std::string directory_;
    std::function<void(const std::string&)> preferenceWriter_;
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
    int notifyDepth_ = 0;
    mutable std::unordered_set<std::string> warnedMissing_;  // "code\nterm"
};

}  // namespace vl
