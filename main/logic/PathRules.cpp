/*
 * Checks a typed path against Windows naming rules and turns the first broken rule into a sentence
 * in the current language. FirstBrokenRule walks the path several times in a fixed order and
 * returns at the first failure: device names over every part, then the root, then each character,
 * then each part between backslashes, then the trailing name and the length. CheckPath adds
 * whether the path was checked as a folder. PathRuleText picks the message key and its arguments
 * from that result.
 */
#include "logic/PathRules.h"

#include <cwctype>

#include "core/Language.h"
#include "core/Strings.h"

namespace kvn {

namespace {

// This limit applies to each part between backslashes, whatever TPathForm::maxLength says.
constexpr std::size_t kMaxNameLength = 255;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the path's own parts begin: after "X:\" or "\\server\share\" (the
// path's end for a share's root alone); npos when it is neither.
std::size_t RootLength(std::wstring_view path, const TPathForm& form) {
    // A drive root needs an ASCII letter; iswalpha alone would accept letters of other alphabets.
    if (path.size() >= 3 && std::iswalpha(path[0]) && path[0] < 128 && path[1] == L':' && path[2] == L'\\') return 3;
    if (!form.share || !path.starts_with(L"\\\\")) return std::wstring_view::npos;
    const std::size_t serverEnd = path.find(L'\\', 2);
    // An empty server name, or no backslash after the server, gives npos.
    if (serverEnd == std::wstring_view::npos || serverEnd == 2) return std::wstring_view::npos;
    const std::wstring_view server = path.substr(2, serverEnd - 2);
    // "\\?\" and "\\.\" reach past the file system's names.
    if (server == L"." || server == L"?") return std::wstring_view::npos;
    const std::size_t shareEnd = path.find(L'\\', serverEnd + 1);
    if (shareEnd == serverEnd + 1) return std::wstring_view::npos;
    // With \\srv\share\a, serverEnd is 5 and shareEnd is 11, so the parts begin at 12. \\srv\share
    // alone gives 11, its size. \\srv\\a, with an empty share, gives npos.
    return shareEnd == std::wstring_view::npos ? path.size() : shareEnd + 1;
}

std::wstring Say(const kv::TLanguage& language, std::wstring_view key, std::initializer_list<std::wstring_view> args) {
    return kv::FormatMsg(language.GetMessage(key), args);
}

} // namespace

std::wstring DeviceName(std::wstring_view part) {
    // Only the text before the first dot counts, and trailing blanks are dropped, so "nul.txt" and
    // "COM1 " give "NUL" and "COM1".
    std::wstring base(part.substr(0, part.find(L'.')));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    base = kv::UpperCase(base);
    static const wchar_t* const kNames[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* n : kNames)
        if (base == n) return base;
    // COM and LPT take exactly one digit, 0 included, so "COM10" names no device.
    if (base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'0' &&
        base[3] <= L'9')
        return base;
    return {};
}

bool IsDeviceName(std::wstring_view part) { return !DeviceName(part).empty(); }

// Colon and backslash are not in the list, but '/' is, so a forward slash after the root fails as
// a character.
bool ForbiddenInName(wchar_t c) { return c < 32 || std::wstring_view(L"<>\"|?*/").find(c) != std::wstring_view::npos; }

namespace {

TPathCheck FirstBrokenRule(std::wstring_view path, const TPathForm& form) {
    // A device answers whatever folder it is put in, so it is named first.
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        if (end > start) {
            std::wstring device = DeviceName(path.substr(start, end - start));
            if (!device.empty()) return {TPathRule::Device, std::move(device)};
        }
        start = end + 1;
    }
    const std::size_t root = RootLength(path, form);
    if (root == std::wstring_view::npos) return {TPathRule::NotFull, {}};
    // The walk starts at 2 to pass a drive's colon or a share's leading backslashes; any later
    // colon means a stream.
    for (std::size_t i = 2; i < path.size(); ++i) {
        if (path[i] == L':') return {TPathRule::Stream, L":"};
        if (ForbiddenInName(path[i])) return {TPathRule::BadCharacter, std::wstring(1, path[i])};
    }
    std::wstring tooLong;
    for (std::size_t start = root; start < path.size();) {
        std::size_t end = path.find(L'\\', start);
        if (end == std::wstring_view::npos) end = path.size();
        const std::wstring_view part = path.substr(start, end - start);
        if (part.empty()) return {TPathRule::EmptyPart, {}};
        if (part == L"." || part == L"..") return {TPathRule::DotPart, std::wstring(part)};
        if (part.back() == L'.' || part.back() == L' ') return {TPathRule::EndsWithDotOrBlank, std::wstring(part)};
        // Only the first over-long part is kept and the walk goes on, so a later empty, dot or
        // trailing-dot part is reported instead of the length.
        if (part.size() > kMaxNameLength && tooLong.empty()) tooLong = part;
        start = end + 1;
    }
    if (form.file && (root >= path.size() || path.back() == L'\\')) return {TPathRule::NoName, {}};
    // The part is empty when only the whole length, not one name, breaks the limit.
    if (!tooLong.empty() || (form.maxLength && path.size() > form.maxLength)) return {TPathRule::TooLong, tooLong};
    return {};
}

} // namespace

TPathCheck CheckPath(std::wstring_view path, const TPathForm& form) {
    TPathCheck check = FirstBrokenRule(path, form);
    // This is set after the check so every result, Fine included, tells which message variant
    // applies.
    check.folder = !form.file;
    return check;
}

std::wstring PathRuleText(const TPathCheck& check, const std::wstring& path, std::size_t maxLength,
                          const kv::TLanguage& language) {
    switch (check.rule) {
    case TPathRule::Fine: return {};
    case TPathRule::NotFull: return Say(language, check.folder ? L"sPathNotFullFolder" : L"sPathNotFull", {path});
    case TPathRule::Device: return Say(language, L"sPathDevice", {path, check.part});
    case TPathRule::Stream: return Say(language, L"sPathStream", {path});
    case TPathRule::BadCharacter: return Say(language, L"sPathBadCharacter", {path, check.part});
    case TPathRule::EmptyPart: return Say(language, L"sPathEmptyPart", {path});
    case TPathRule::DotPart: return Say(language, L"sPathDotPart", {path});
    case TPathRule::EndsWithDotOrBlank: return Say(language, L"sPathEndsWithDot", {path, check.part});
    case TPathRule::NoName: return Say(language, L"sPathNoName", {path});
    case TPathRule::TooLong:
        return Say(language, L"sPathTooLong",
                   {path, kv::IntToStr(static_cast<long long>(maxLength ? maxLength : 259))});
    }
    return {};
}

} // namespace kvn
