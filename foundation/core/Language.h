#pragma once
// The language reader: one language file (INI text in the system's ANSI code
// page) held in memory, answering component texts and messages. A missing
// entry yields its section name or key, so the programs run without any file.
//
// <windows.h> comes first on purpose: it maps GetMessage to GetMessageW, and
// every user of this header must see the member under that same name.
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Files above this size count as unreadable: nothing is loaded.
inline constexpr std::uint64_t kMaxLanguageFileBytes = 4u * 1024u * 1024u;

class TLanguage {
public:
    TLanguage();
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    // Drops the file loaded before, then reads path. A path naming no file
    // gives an empty (but loaded) file; a read failure leaves nothing loaded.
    // A file starting with the UTF-8 byte-order mark is read as UTF-8.
    void LoadLanguageFile(const std::wstring& path);
    // Drops the file loaded before and takes text as the bytes of a language
    // file (tests and built-in texts need no file on disk).
    void LoadLanguageText(std::string_view text);
    bool IsLoaded() const { return file_ != nullptr; }
    // Why the file last loaded gives no texts, in English ("it is missing",
    // "it holds no texts", ...); empty when it gives some.
    const std::wstring& Problem() const { return problem_; }
    // True when a file is loaded and the section holds at least one line.
    bool SectionExists(std::wstring_view section) const;
    // The value, or the section name when the section or key is missing.
    std::wstring GetComponentText(std::wstring_view section, std::wstring_view key) const;
    // The value of key in section "Messages", or the key itself.
    std::wstring GetMessage(std::wstring_view key) const;

    struct File;

private:
    const std::wstring* Find(std::wstring_view section, std::wstring_view key) const;
    std::unique_ptr<File> file_;
    std::wstring problem_;
};

// The notice a program shows once when its language file gives no texts;
// English, since no language is there to say it in.
std::wstring UnusableLanguageMessage(const std::wstring& path, const std::wstring& problem);

// The program-wide reader; created at first use with no file loaded.
TLanguage& CurrentLanguage();

// Whether the Lang setting of kv.ini names a file of the Languages folder:
// any name (letters beyond ASCII too) but an empty one, one with a path
// separator, a drive colon or a dot, and a device name.
bool IsLanguageName(std::wstring_view langName);
// Full path of the language file for the Lang setting; a refused name means
// "english", so the setting can never point the reader elsewhere.
std::wstring LanguageFileForSetting(std::wstring_view langName);

// Picture paths in form layouts are written relative to the development tree
// ("..\Bin\..."): their first seven characters become the program folder.
std::wstring RebasePicturePath(std::wstring_view path);

// Fills each "%s" of a language text with the next argument (missing ones
// give empty text, extra ones are ignored). Every other "%" stays as it is:
// language texts are outside input and never reach a printf-style format.
std::wstring FormatMsg(std::wstring_view text, std::initializer_list<std::wstring_view> args);

// A message of the language file and the texts for its "%s", kept by code
// that knows what went wrong but not the language it is told in.
struct TMessageText {
    std::wstring key;
    std::vector<std::wstring> args;
    bool empty() const { return key.empty(); }
    std::wstring In(const TLanguage& language) const;
};

} // namespace kv
