// Test helper program:
// "kvhelper [exit N] [marker PATH] [send HWND] [sleep MS] [spawn CMDLINE] [delete PATH]".
// Acts on its arguments in order, then exits with N. "send" sends a message to
// the window and waits for the answer (at most 5 s; no answer: exit 99).
// "spawn" starts the command line and does not wait for it (not started:
// exit 98). "delete" deletes the file, trying for up to 5 s while it is in
// use (an uninstaller's copy removing the program that started it).
// With KVHELPER_ARGS set to a path, first writes its arguments there (UTF-8),
// for tests of programs started under another name with fixed arguments.
#include <windows.h>

#include <cwchar>

namespace {
void WriteArgs(int argc, wchar_t** argv) {
    wchar_t path[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"KVHELPER_ARGS", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    for (int i = 1; i < argc; ++i) {
        char buf[1024];
        int len = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, buf, sizeof buf, nullptr, nullptr);
        DWORD put = 0;
        if (len > 1) WriteFile(h, buf, static_cast<DWORD>(len - 1), &put, nullptr);
        WriteFile(h, "\n", 1, &put, nullptr);
    }
    CloseHandle(h);
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    WriteArgs(argc, argv);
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
        } else if (wcscmp(argv[i], L"send") == 0) {
            HWND target = reinterpret_cast<HWND>(static_cast<UINT_PTR>(_wcstoui64(argv[i + 1], nullptr, 0)));
            DWORD_PTR answer = 0;
            if (!SendMessageTimeoutW(target, WM_APP + 1, 0, 0, SMTO_NORMAL, 5000, &answer)) return 99;
        } else if (wcscmp(argv[i], L"sleep") == 0) {
            Sleep(static_cast<DWORD>(_wtoi(argv[i + 1])));
        } else if (wcscmp(argv[i], L"spawn") == 0) {
            wchar_t cmd[2048];
            wcsncpy(cmd, argv[i + 1], 2047);
            cmd[2047] = 0;
            STARTUPINFOW si{};
            si.cb = sizeof si;
            PROCESS_INFORMATION pi{};
            if (!CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 98;
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        } else if (wcscmp(argv[i], L"delete") == 0) {
            for (int tries = 0; tries < 100 && !DeleteFileW(argv[i + 1]); ++tries) {
                const DWORD error = GetLastError();
                if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) break;
                Sleep(50);
            }
        }
    }
    return code;
}
