/*
 * Wraps WinINet's FTP calls in one session object that owns an internet handle and a connection
 * handle. Connect must succeed first: it opens the internet handle, sets 30-second timeouts, logs
 * in in passive mode and changes to the login's folder. When a keepGoing callback is given, this
 * work runs on a worker thread that is polled every 20 ms. Size, Upload, Download, Delete and List
 * return early without a connection and record outcomes through TakeReply, which keeps the
 * server's last reply, its three-digit code and a system error for Error() to turn into a message.
 * Transfers move 64 KiB chunks through CopyChunks and end in Finish, where closing the data handle
 * yields the server's verdict.
 */
#include "logic/Ftp/FtpSession.h"

#include <cwctype>
#include <functional>
#include <thread>
#include <vector>

#include "core/Functions.h"
#include "core/Strings.h"

namespace kvn::ftp {

namespace {

constexpr DWORD kChunk = 64 * 1024;
constexpr DWORD kTimeoutMs = 30000;

std::wstring SystemText(DWORD code) {
    if (code == 0) return {};
    // WinINet's own error codes have their texts in wininet.dll, so when it is loaded that module
    // is searched along with the system table.
    HMODULE wininet = ::GetModuleHandleW(L"wininet.dll");
    kv::LocalMemory buffer;
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                         FORMAT_MESSAGE_FROM_SYSTEM | (wininet ? FORMAT_MESSAGE_FROM_HMODULE : 0),
                                     wininet, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // buffer takes ownership of the text FormatMessageW allocated; it stays null when nothing was
    // allocated.
    buffer.reset(text);
    std::wstring result = n ? kv::Trim(std::wstring(text, n)) : std::wstring();
    if (result.empty()) result = kv::SystemErrorText(code);
    return result;
}

// The reply's code: the three digits its last line starts with.
int ReplyCode(const std::wstring& reply) {
    // The search starts before the last character, so a trailing newline is skipped. Example: "150
    // Opening\r\n226 Done" gives start 13 and code 226; a one-line "220 Ready" has no newline, so
    // start 0 gives 220.
    size_t start = reply.find_last_of(L'\n', reply.size() > 1 ? reply.size() - 2 : 0);
    start = start == std::wstring::npos ? 0 : start + 1;
    if (reply.size() < start + 3) return 0;
    int code = 0;
    for (size_t i = start; i < start + 3; ++i) {
        if (!std::iswdigit(reply[i])) return 0;
        code = code * 10 + (reply[i] - L'0');
    }
    return code;
}

} // namespace

void TFtpSession::TakeReply(DWORD systemError) {
    // The system error is stored even when it is 0, so a successful step clears the previous one.
    systemError_ = systemError;
    DWORD error = 0, size = 0;
    ::InternetGetLastResponseInfoW(&error, nullptr, &size);
    reply_.clear();
    if (size > 0) {
        // Two spare characters leave room for a terminator, and wcsnlen cuts the text at the first
        // null within the returned length.
        std::vector<wchar_t> text(size + 2);
        DWORD length = static_cast<DWORD>(text.size());
        if (::InternetGetLastResponseInfoW(&error, text.data(), &length))
            reply_ = kv::Trim(std::wstring(text.data(), wcsnlen(text.data(), length)));
    }
    replyCode_ = ReplyCode(reply_);
}

std::wstring TFtpSession::Error() const {
    // A server refusal, code 400 or above, is the most specific text. Otherwise the system error's
    // text is returned, and the reply only when there is none. Example: a 550 reply is returned as
    // is; a failed connect with no reply gives the system text.
    if (!reply_.empty() && replyCode_ >= 400) return reply_;
    const std::wstring system = SystemText(systemError_);
    return system.empty() ? reply_ : system;
}

bool TFtpSession::Connect(const TFtpLogin& login, const std::function<bool()>& keepGoing) {
    // Any earlier handles are closed and an earlier cancel is forgotten before a new connection
    // starts.
    Disconnect();
    cancelled_ = false;
    internet_.reset(::InternetOpenW(L"System Keelhaven 2", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    if (!internet_) {
        TakeReply(::GetLastError());
        return false;
    }
    DWORD timeout = kTimeoutMs;
    // These are set on the internet handle before a connection is made from it.
    for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
        ::InternetSetOptionW(internet_.get(), option, &timeout, sizeof timeout);

    TConnectStep step;
    // The event is manual-reset and made only when keepGoing is given. Without it the connection
    // is made on this thread and cannot be cancelled.
    kv::UniqueHandle done(keepGoing ? ::CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr);
    if (!done) {
        step = ConnectBlocking(internet_.get(), login);
    } else {
        // The worker only makes handles and reads the reply (kept per
        // thread); everything else happens here once it is back.
        std::thread worker([&, internet = internet_.get()] {
            step = ConnectBlocking(internet, login);
            ::SetEvent(done.get());
        });
        while (::WaitForSingleObject(done.get(), 20) == WAIT_TIMEOUT && !cancelled_) cancelled_ = !keepGoing();
        if (cancelled_) {
            // Closing the session ends the worker's blocking call. A handle
            // it still made is closed too (a no-op where it went with the
            // session; nothing else here makes such handles meanwhile).
            ::InternetCloseHandle(internet_.release());
            // The join must come before returning, because the worker writes step and reads login,
            // both owned by this call.
            worker.join();
            if (step.connection) ::InternetCloseHandle(step.connection);
            reply_.clear();
            replyCode_ = 0;
            // Reply and code are cleared, so Error() reports the cancellation's system text and
            // not an earlier server reply.
            systemError_ = ERROR_INTERNET_OPERATION_CANCELLED;
            return false;
        }
        worker.join();
    }
    // connection_ takes the handle even on failure, so Disconnect closes it; a login whose folder
    // change failed leaves an open connection that is closed this way.
    connection_.reset(step.connection);
    if (!step.ok) Disconnect();
    return step.ok;
}

TFtpSession::TConnectStep TFtpSession::ConnectBlocking(HINTERNET internet, const TFtpLogin& login) {
    TConnectStep step;
    step.connection = ::InternetConnectW(internet, login.host.c_str(), login.port, login.user.c_str(),
                                         login.password.c_str(), INTERNET_SERVICE_FTP, INTERNET_FLAG_PASSIVE, 0);
    if (!step.connection) {
        TakeReply(::GetLastError());
        return step;
    }
    // A login that cannot enter the folder counts as failed, but the handle is still returned so
    // the caller can close it.
    if (!::FtpSetCurrentDirectoryW(step.connection, login.folder.c_str())) {
        TakeReply(::GetLastError());
        return step;
    }
    TakeReply(0);
    step.ok = true;
    return step;
}

void TFtpSession::Disconnect() {
    // The connection is closed before the internet handle it was made from.
    connection_.reset();
    internet_.reset();
}

std::optional<std::int64_t> TFtpSession::Size(const std::wstring& name) {
    if (!connection_) return std::nullopt;
    // Servers give sizes in binary mode only, and the command call leaves
    // the mode as it was.
    if (!::FtpCommandW(connection_.get(), FALSE, FTP_TRANSFER_TYPE_BINARY, L"TYPE I", 0, nullptr)) {
        TakeReply(::GetLastError());
        return std::nullopt;
    }
    const std::wstring command = L"SIZE " + name;
    const BOOL ok = ::FtpCommandW(connection_.get(), FALSE, FTP_TRANSFER_TYPE_BINARY, command.c_str(), 0, nullptr);
    TakeReply(ok ? 0 : ::GetLastError());
    // 213 is the file-status reply that SIZE gives. Any other code, such as 550 for a missing
    // file, returns nothing, and Download then treats the size as unknown.
    if (!ok || replyCode_ != 213) return std::nullopt;
    // "213 <size>" on the last line.
    const size_t lineStart = reply_.find_last_of(L'\n');
    const std::wstring line = reply_.substr(lineStart == std::wstring::npos ? 0 : lineStart + 1);
    const std::wstring digits = kv::Trim(std::wstring_view(line).substr(3));
    // At most 18 digits keeps the value inside std::int64_t. Example: "213 1048576" gives 1048576.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    std::int64_t size = 0;
    for (wchar_t c : digits) {
        if (!std::iswdigit(c)) return std::nullopt;
        size = size * 10 + (c - L'0');
    }
    return size;
}

namespace {

// Moves chunks from read to write until read gives none, telling progress
// after each; error holds the system's code of a failing side.
TTransfer CopyChunks(const std::function<bool(char*, DWORD, DWORD&)>& read,
                     const std::function<bool(const char*, DWORD)>& write, std::int64_t total,
                     const TTransferProgress& progress, std::int64_t& done, DWORD& error) {
    std::vector<char> buffer(kChunk);
    // progress is first told 0 of total; if it returns false, here or later, the copy stops as
    // Cancelled.
    if (progress && !progress(0, total)) return TTransfer::Cancelled;
    for (;;) {
        DWORD got = 0;
        // A failed read, or a failed or short write, stops the copy; error is read at once, before
        // another call can change it.
        if (!read(buffer.data(), kChunk, got) || (got > 0 && !write(buffer.data(), got))) {
            error = ::GetLastError();
            return TTransfer::Failed;
        }
        if (got == 0) return TTransfer::Done;
        done += got;
        if (progress && !progress(done, total)) return TTransfer::Cancelled;
    }
}

} // namespace

// Closing the data handle ends the transfer and reads the server's answer.
TTransfer TFtpSession::Finish(InternetHandle remote, TTransfer outcome, DWORD error) {
    // Closing the FTP file handle makes WinINet finish the transfer and read the server's closing
    // reply, which is why TakeReply comes after it.
    const BOOL closed = ::InternetCloseHandle(remote.release());
    // A failed close counts only when the copy had succeeded; otherwise the copy's own error is
    // kept.
    if (outcome == TTransfer::Done && !closed) {
        error = ::GetLastError();
        outcome = TTransfer::Failed;
    }
    TakeReply(error);
    // Example: all data is sent but the server answers 452 on close, so the outcome becomes
    // Failed.
    if (outcome == TTransfer::Done && replyCode_ >= 400) outcome = TTransfer::Failed;
    return outcome;
}

TTransfer TFtpSession::Upload(const std::wstring& localFile, const std::wstring& name,
                              const TTransferProgress& progress) {
    if (!connection_) return TTransfer::Failed;
    kv::UniqueHandle source(::CreateFileW(localFile.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    // The local size serves only as the progress total; the copy itself reads until the end of the
    // file.
    if (!source || !::GetFileSizeEx(source.get(), &size)) {
        TakeReply(::GetLastError());
        return TTransfer::Failed;
    }
    InternetHandle remote(
        ::FtpOpenFileW(connection_.get(), name.c_str(), GENERIC_WRITE, FTP_TRANSFER_TYPE_BINARY, 0));
    if (!remote) {
        TakeReply(::GetLastError());
        return TTransfer::Failed;
    }
    std::int64_t done = 0;
    DWORD error = 0;
    const TTransfer copied = CopyChunks(
        [&](char* data, DWORD size, DWORD& got) { return ::ReadFile(source.get(), data, size, &got, nullptr) != 0; },
        [&](const char* data, DWORD size) {
            DWORD sent = 0;
            return ::InternetWriteFile(remote.get(), data, size, &sent) && sent == size;
        },
        size.QuadPart, progress, done, error);
    // Finish runs for every outcome, so the data handle is closed and the reply read even after a
    // cancel.
    const TTransfer outcome = Finish(std::move(remote), copied, error);
    if (outcome != TTransfer::Done) {
        // What a stopped store leaves on the server is no backup: remove it,
        // keeping the reply that says why the store ended.
        const std::wstring reply = reply_;
        const int code = replyCode_;
        const DWORD system = systemError_;
        ::FtpDeleteFileW(connection_.get(), name.c_str());
        reply_ = reply;
        replyCode_ = code;
        systemError_ = system;
    }
    return outcome;
}

TTransfer TFtpSession::Download(const std::wstring& name, const std::wstring& localFile,
                                const TTransferProgress& progress) {
    if (!connection_) return TTransfer::Failed;
    // The size is -1 when the server gives none, and the length check below is then skipped.
    const std::int64_t total = Size(name).value_or(-1);
    kv::UniqueHandle target(
        ::CreateFileW(localFile.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!target) {
        TakeReply(::GetLastError());
        return TTransfer::Failed;
    }
    InternetHandle remote(::FtpOpenFileW(connection_.get(), name.c_str(), GENERIC_READ,
                                         FTP_TRANSFER_TYPE_BINARY | INTERNET_FLAG_RELOAD, 0));
    if (!remote) {
        TakeReply(::GetLastError());
        return TTransfer::Failed;
    }
    std::int64_t done = 0;
    DWORD error = 0;
    const TTransfer copied = CopyChunks(
        [&](char* data, DWORD size, DWORD& got) { return ::InternetReadFile(remote.get(), data, size, &got) != 0; },
        [&](const char* data, DWORD size) {
            DWORD written = 0;
            return ::WriteFile(target.get(), data, size, &written, nullptr) && written == size;
        },
        total, progress, done, error);
    TTransfer outcome = Finish(std::move(remote), copied, error);
    // A short file is no download, whatever the connection said.
    if (outcome == TTransfer::Done && total >= 0 && done != total) outcome = TTransfer::Failed;
    // The file is flushed so its bytes are on disk before the caller hashes it.
    if (outcome == TTransfer::Done && !::FlushFileBuffers(target.get())) {
        TakeReply(::GetLastError());
        outcome = TTransfer::Failed;
    }
    return outcome;
}

bool TFtpSession::Delete(const std::wstring& name) {
    if (!connection_) return false;
    const BOOL ok = ::FtpDeleteFileW(connection_.get(), name.c_str());
    TakeReply(ok ? 0 : ::GetLastError());
    return ok;
}

std::optional<std::vector<std::wstring>> TFtpSession::List() {
    if (!connection_) return std::nullopt;
    WIN32_FIND_DATAW data{};
    // A null pattern lists the current folder, the one Connect changed to.
    InternetHandle find(::FtpFindFirstFileW(connection_.get(), nullptr, &data, INTERNET_FLAG_RELOAD, 0));
    std::vector<std::wstring> names;
    if (!find) {
        const DWORD error = ::GetLastError();
        TakeReply(error);
        // A first search that fails with ERROR_NO_MORE_FILES is an empty folder, not a failure.
        if (error == ERROR_NO_MORE_FILES) return names;
        return std::nullopt;
    }
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (::InternetFindNextFileW(find.get(), &data));
    const DWORD error = ::GetLastError();
    // The loop ends when InternetFindNextFileW fails; only ERROR_NO_MORE_FILES means the listing
    // is complete.
    if (error != ERROR_NO_MORE_FILES) {
        TakeReply(error);
        return std::nullopt;
    }
    return names;
}

} // namespace kvn::ftp
