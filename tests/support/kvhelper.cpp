// Test helper program: "kvhelper [exit N] [marker PATH] [sleep MS]".
// Writes the marker file (if asked), sleeps (if asked), then exits with N.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    int code = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (wcscmp(argv[i], L"exit") == 0) {
            code = _wtoi(argv[i + 1]);
        } else if (wcscmp(argv[i], L"marker") == 0) {
            HANDLE h = CreateFileW(argv[i + 1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) {
                DWORD put = 0;
                WriteFile(h, "ran", 3, &put, nullptr);
                CloseHandle(h);
            }
        } else if (wcscmp(argv[i], L"sleep") == 0) {
            Sleep(static_cast<DWORD>(_wtoi(argv[i + 1])));
        }
    }
    return code;
}
