#pragma once
// Registry access for the system tweaks: keys opened without being created
// (unless a tweak's table row says so, and then only for writing), values read
// as text or number whatever their stored type, and written back in the type
// they are stored in. Tests move every key below a scratch key.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Handles.h"

namespace kvn::tweaks {

enum class TRoot { CurrentUser, LocalMachine, ClassesRoot, Users };

// Where the tweaks' keys lie. Empty: the system's own keys; else every key
// goes below HKEY_CURRENT_USER\<prefix>\<HKCU|HKLM|HKCR|HKU>\...
struct TRegistryRedirect {
    std::wstring prefix;
};

struct TRegPlace {
    HKEY root;
    std::wstring key;
};
TRegPlace PlaceOf(const TRegistryRedirect& redirect, TRoot root, const std::wstring& key);

struct TRegValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    bool operator==(const TRegValue&) const = default;
};

// One key, opened for reading or for writing.
class TTweakKey {
public:
    // nullopt when the key does not open (or, with create, cannot be made).
    static std::optional<TTweakKey> OpenForReading(const TRegPlace& place);
    static std::optional<TTweakKey> OpenForWriting(const TRegPlace& place, bool create);

    bool HasValue(const std::wstring& name) const;
    std::optional<TRegValue> Get(const std::wstring& name) const;   // nullopt: missing
    // A missing value reads as empty text; nullopt for a kind that is no text.
    std::optional<std::wstring> ReadText(const std::wstring& name) const;
    // DWORD, QWORD, a decimal text, or up to 8 bytes (low byte first); nullopt
    // when missing or of another kind.
    std::optional<long long> ReadNumber(const std::wstring& name) const;

    // Written in the stored type where it can hold the value (a number as
    // text in a text value, a text holding a number in a number value), else
    // as REG_SZ or REG_DWORD.
    bool WriteText(const std::wstring& name, const std::wstring& text);
    bool WriteNumber(const std::wstring& name, long long number);
    bool WriteBinary(const std::wstring& name, const std::vector<BYTE>& bytes);
    // True when the value is gone (also when it was never there).
    bool Delete(const std::wstring& name);

private:
    explicit TTweakKey(kv::RegKey key) : key_(std::move(key)) {}
    bool Set(const std::wstring& name, DWORD type, const void* data, DWORD size);
    kv::RegKey key_;
};

// A decimal integer, with an optional sign, and nothing else.
std::optional<long long> ParseDecimal(std::wstring_view text);

} // namespace kvn::tweaks
