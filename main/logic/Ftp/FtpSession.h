#pragma once
// One FTP connection over WinINet, passive mode, binary transfers. Transfers
// run in chunks on the calling thread, reporting bytes and asking whether to
// go on between chunks, so a page's pump keeps the window alive and its
// Cancel stops the transfer. The server's last reply stays readable, so a
// refusal (550) reaches the user in the server's own words.
#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Handles.h"

namespace kvn::ftp {

struct InternetHandleTraits {
    static HINTERNET invalid() noexcept { return nullptr; }
    static bool valid(HINTERNET h) noexcept { return h != nullptr; }
    static void close(HINTERNET h) noexcept { ::InternetCloseHandle(h); }
};
using InternetHandle = kv::UniqueResource<HINTERNET, InternetHandleTraits>;

struct TFtpLogin {
    std::wstring host;
    INTERNET_PORT port = INTERNET_DEFAULT_FTP_PORT;
    std::wstring folder = L"/";
    std::wstring user;
    std::wstring password;
};

// Bytes done and the whole size (-1 when unknown); false stops the transfer.
using TTransferProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

enum class TTransfer { Done, Failed, Cancelled };

class TFtpSession {
public:
    TFtpSession() = default;
    TFtpSession(const TFtpSession&) = delete;
    TFtpSession& operator=(const TFtpSession&) = delete;

    // Connects, logs in and changes to the login's folder. With keepGoing
    // the system's blocking calls run on a worker thread while keepGoing is
    // asked every few milliseconds (a page pumps its window there); false
    // from it abandons the connection at once and Cancelled() tells so.
    bool Connect(const TFtpLogin& login, const std::function<bool()>& keepGoing = {});
    bool Cancelled() const { return cancelled_; }
    bool Connected() const { return static_cast<bool>(connection_); }
    void Disconnect();

    // The size from the server's SIZE reply (213); the file-size call of the
    // system's client does not give it on every platform.
    std::optional<std::int64_t> Size(const std::wstring& name);
    // Stores the local file under name in the current folder, replacing a
    // file of that name. A stopped or failed store removes what it left.
    TTransfer Upload(const std::wstring& localFile, const std::wstring& name, const TTransferProgress& progress);
    // Retrieves name into localFile, which must exist (a fresh empty file
    // the caller made) and is written from its start.
    TTransfer Download(const std::wstring& name, const std::wstring& localFile, const TTransferProgress& progress);
    bool Delete(const std::wstring& name);
    // Names of the files in the current folder.
    std::optional<std::vector<std::wstring>> List();

    // The server's last reply (all its lines) and its code, 0 when there was
    // none; Error() is that reply or, without one, the system's text.
    const std::wstring& LastReply() const { return reply_; }
    int LastReplyCode() const { return replyCode_; }
    std::wstring Error() const;

private:
    void TakeReply(DWORD systemError);
    // Connection, login and folder change on the session's handle: the
    // connection handle made (null when none) and whether all went well;
    // the reply is taken.
    struct TConnectStep {
        HINTERNET connection = nullptr;
        bool ok = false;
    };
    TConnectStep ConnectBlocking(HINTERNET internet, const TFtpLogin& login);
    TTransfer Finish(InternetHandle remote, TTransfer outcome, DWORD error);
    InternetHandle internet_, connection_;
    std::wstring reply_;
    int replyCode_ = 0;
    DWORD systemError_ = 0;
    bool cancelled_ = false;
};

} // namespace kvn::ftp
