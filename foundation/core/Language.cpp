/*
 * Reads a language file into per-section maps and answers lookups from them. Loading decodes the
 * bytes (UTF-8 after a byte-order mark, otherwise ANSI), ParseInto fills sections keyed by
 * lower-cased names, and HasTexts decides the problem text. Lookups go through Find, which
 * lower-cases its arguments the same way. CurrentLanguage holds one program-wide instance, and
 * Fill substitutes "%s" for both FormatMsg and TMessageText.
 */
#include "core/Language.h"

#include <unordered_map>

#include "core/AppDir.h"
#include "core/Handles.h"
#include "core/Strings.h"

namespace kv {

// Sections and keys are stored lower-cased so lookups ignore letter case.
struct TLanguage::File {
    struct Section {
        size_t lines = 0;   // every non-comment line, with or without "="
        std::unordered_map<std::wstring, std::wstring> values;
    };
    // Keyed by the lower-cased, trimmed header text.
    std::unordered_map<std::wstring, Section> sections;
};

namespace {

// Whole file as bytes; false when it cannot be opened or read, is not a plain
// disk file, or is larger than the cap, with why in English.
bool ReadLanguageBytes(const std::wstring& path, std::string& out, std::wstring& why) {
    // The default reason, kept for every failure except the size cap.
    why = L"it cannot be read";
    UniqueHandle h(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    // Pipes, consoles and other non-disk handles are refused before their size is asked for.
    if (!h || ::GetFileType(h.get()) != FILE_TYPE_DISK) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(h.get(), &size) || size.QuadPart < 0) return false;
    if (static_cast<std::uint64_t>(size.QuadPart) > kMaxLanguageFileBytes) {
        // With the 4 MB cap, shifting by 20 gives 4, so the text reads "it is larger than 4 MB".
        why = L"it is larger than " + IntToStr(static_cast<long long>(kMaxLanguageFileBytes >> 20)) + L" MB";
        return false;
    }
    out.assign(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < out.size()) {
        DWORD got = 0;
        // ReadFile may return fewer bytes than asked, so the loop goes on from done until the
        // buffer is full.
        if (!::ReadFile(h.get(), out.data() + done, static_cast<DWORD>(out.size() - done), &got, nullptr)) return false;
        if (got == 0) break;   // file shrank meanwhile: keep what was there
        done += got;
    }
    // Drops the unread tail when the file shrank during the read.
    out.resize(done);
    return true;
}

// ANSI text, or UTF-8 when the file starts with its byte-order mark (which
// would otherwise hide a section header on the first line).
std::wstring DecodeLanguageText(std::string_view bytes) {
    constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(kUtf8Bom)) return Utf8ToWide(bytes.substr(kUtf8Bom.size()));
    return AnsiToWide(bytes);
}

bool HasTexts(const TLanguage::File& file) {
    for (const auto& [name, section] : file.sections)
        if (section.lines > 0) return true;
    return false;
}

void ParseInto(std::wstring_view text, TLanguage::File& file) {
    TLanguage::File::Section* current = nullptr;   // lines before the first header are ignored
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring_view::npos) end = text.size();
        std::wstring line = Trim(text.substr(pos, end - pos));
        // A line ends at CR, LF or CR LF.
        pos = end + (text.substr(end, 2) == L"\r\n" ? 2 : 1);

        if (line.empty() || line.front() == L';') continue;
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            // "[ Messages ]" and "[messages]" name the same section.
            current = &file.sections[LowerCase(Trim(std::wstring_view(line).substr(1, line.size() - 2)))];
            *current = {};   // a repeated section: only its last occurrence counts
            continue;
        }
        if (!current) continue;
        // Counted before the "=" test, so a section of lines without "=" still counts as holding
        // texts.
        ++current->lines;
        size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) continue;
        std::wstring_view view(line);
        // Splits at the first "=": "Title = a=b" stores "a=b" under "title", and a repeated key
        // keeps its last value.
        current->values[LowerCase(Trim(view.substr(0, eq)))] = Trim(view.substr(eq + 1));
    }
}

} // namespace

TLanguage::TLanguage() = default;
TLanguage::~TLanguage() = default;

void TLanguage::LoadLanguageFile(const std::wstring& path) {
    // Cleared first, so a read failure below returns with nothing loaded and problem_ set by
    // ReadLanguageBytes.
    file_.reset();
    problem_ = L"it is missing";
    auto file = std::make_unique<File>();
    // A missing path skips reading and still installs an empty file, leaving "it is missing" as
    // the problem.
    if (FileExists(path)) {
        std::string bytes;
        if (!ReadLanguageBytes(path, bytes, problem_)) return;
        ParseInto(DecodeLanguageText(bytes), *file);
        problem_ = HasTexts(*file) ? L"" : L"it holds no texts";
    }
    file_ = std::move(file);
}

void TLanguage::LoadLanguageText(std::string_view text) {
    file_.reset();
    auto file = std::make_unique<File>();
    ParseInto(DecodeLanguageText(text), *file);
    problem_ = HasTexts(*file) ? L"" : L"it holds no texts";
    file_ = std::move(file);
}

std::wstring UnusableLanguageMessage(const std::wstring& path, const std::wstring& problem) {
    return L"The language file \"" + path + L"\" cannot be used: " + problem +
           L". The program shows the names of its texts instead.";
}

const std::wstring* TLanguage::Find(std::wstring_view section, std::wstring_view key) const {
    if (!file_) return nullptr;
    auto s = file_->sections.find(LowerCase(section));
    // A section whose header is present but has no lines answers like a missing one.
    if (s == file_->sections.end() || s->second.lines == 0) return nullptr;
    auto k = s->second.values.find(LowerCase(key));
    return k == s->second.values.end() ? nullptr : &k->second;
}

bool TLanguage::SectionExists(std::wstring_view section) const {
    if (!file_) return false;
    auto s = file_->sections.find(LowerCase(section));
    return s != file_->sections.end() && s->second.lines > 0;
}

std::wstring TLanguage::GetComponentText(std::wstring_view section, std::wstring_view key) const {
    const std::wstring* value = Find(section, key);
    return value ? *value : std::wstring(section);
}

std::wstring TLanguage::GetMessage(std::wstring_view key) const {
    const std::wstring* value = Find(L"Messages", key);
    return value ? *value : std::wstring(key);
}

TLanguage& CurrentLanguage() {
    // Function-local static, built on the first call and shared by every later caller.
    static TLanguage instance;
    return instance;
}

bool IsLanguageName(std::wstring_view name) {
    if (name.empty() || name.find_first_of(L"\\/:.") != std::wstring_view::npos) return false;
    // Device names open a device, not a file, whatever the extension.
    static const wchar_t* const kDevices[] = {L"con", L"prn", L"aux", L"nul"};
    std::wstring lower = LowerCase(name);
    for (const wchar_t* d : kDevices)
        if (lower == d) return false;
    // Rejects com0 to com9 and lpt0 to lpt9; "com10" has five characters and passes.
    return !(lower.size() == 4 && (lower.starts_with(L"com") || lower.starts_with(L"lpt")) && lower[3] >= L'0' &&
             lower[3] <= L'9');
}

std::wstring LanguageFileForSetting(std::wstring_view langName) {
    std::wstring_view name = IsLanguageName(langName) ? langName : std::wstring_view(L"english");
    return AppDir() + L"Languages\\" + std::wstring(name) + L".lng";
}

std::wstring RebasePicturePath(std::wstring_view path) {
    if (!path.starts_with(L"..")) return std::wstring(path);
    // "..\Bin\Pics\a.bmp" becomes the program folder plus "Pics\a.bmp"; a path of seven characters
    // or fewer gives the folder alone.
    return AppDir() + std::wstring(path.size() > 7 ? path.substr(7) : std::wstring_view());
}

namespace {
template <typename Arg>
std::wstring Fill(std::wstring_view text, const Arg* next, const Arg* end) {
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // "%%s" gives "%" followed by an argument, since only the second "%" pairs with the "s".
        if (text[i] == L'%' && i + 1 < text.size() && text[i + 1] == L's') {
            if (next != end) out += *next++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
}   // namespace

std::wstring FormatMsg(std::wstring_view text, std::initializer_list<std::wstring_view> args) {
    return Fill(text, args.begin(), args.end());
}

std::wstring TMessageText::In(const TLanguage& language) const {
    // Looks the key up in the given language, then fills its "%s" from args in order.
    return Fill<std::wstring>(language.GetMessage(key), args.data(), args.data() + args.size());
}

} // namespace kv
