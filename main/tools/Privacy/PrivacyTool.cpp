// The privacy page's steps act at once: the wait window while the step
// works, then a notice that says what was really deleted (and what was left
// and why), a line for the activity log, and for the cache the statistics of
// the files that went.
#include "tools/Privacy/PrivacyTool.h"

#include <functional>
#include <string>
#include <vector>

#include "logic/Privacy/CookieList.h"
#include "logic/Privacy/PrivacyNotice.h"
#include "logic/Privacy/PrivacySteps.h"
#include "logic/Report/Statistics.h"
#include "tools/Privacy/CookieListForm.h"
#include "tools/ToolDialogs.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/JobScope.h"

using namespace kv::ui;

namespace kvn {

namespace {

struct TStep {
    const wchar_t* picture;
    const wchar_t* label;
    const wchar_t* waitKey;
    const wchar_t* doneKey;
    const wchar_t* logItem;   // fixed English text, the log line's argument
    privacy::StepResult (*run)(const privacy::Places&);
    int statisticsSlot = 0;   // the files it deleted count here; 0: nowhere
};

const TStep kSteps[] = {
    {L"btnCleanInternetCache", L"labCleanInternetCache", L"sCleaningInternetCache", L"InternetCacheCleaned",
     L"Internet Cache", privacy::CleanInternetCache, 6},
    {L"btnCleanInternetRecentURL", L"labCleanInternetRecentURL", L"sCleaningRecentURLs", L"InternetRecentURLCleaned",
     L"Recent URLs", privacy::CleanTypedUrls},
    {L"btnCleanInternetHistory", L"labCleanInternetHistory", L"sCleaningInternetHistory", L"InternetHistoryCleaned",
     L"Internet History", privacy::CleanHistory},
    {L"btnCleanRecentDocuments", L"labCleanRecentDocuments", L"sCleaningRecentDocuments", L"RecentDocumentsCleaned",
     L"Recent Documents", privacy::CleanRecentDocuments},
};
const TStep kCookies = {L"btnCleanInternetCookieFiles", L"labCleanInternetCookieFiles", L"sCleaningInternetCookies",
                        L"InternetCookiesCleaned", L"Internet Cookies", nullptr};

class TPrivacyTool : public TTool {
public:
    explicit TPrivacyTool(TToolHost& host) : host_(host) {
        for (const TStep& step : kSteps) Bind(step, [this, &step] { Run(step, step.run); });
        Bind(kCookies, [this] { CleanCookies(); });
    }

private:
    void Bind(const TStep& step, std::function<void()> action) {
        for (const wchar_t* name : {step.picture, step.label})
            host_.Window().Get<TControl>(name).OnClick = [action](TComponent*) { action(); };
    }

    void Run(const TStep& step, const std::function<privacy::StepResult(const privacy::Places&)>& work) {
        privacy::StepResult result;
        {
            TJobScope job(host_.Window());
            TWaitWindow wait(Msg(step.waitKey));
            result = work(places_);
        }
        if (step.statisticsSlot)
            host_.Statistics().Add(step.statisticsSlot, static_cast<std::int64_t>(result.FilesDeleted()),
                                static_cast<std::int64_t>(result.folder.BytesDeleted()));
        Notice(host_.Window(), privacy::StepNotice(step.doneKey, result));
        host_.Statistics().AddLogLine(Msg(L"S_Log_Privacy_DeleteItem", {step.logItem}));
    }

    // Only the files the user ticks in the pick list go; Close deletes
    // nothing and says nothing.
    void CleanCookies() {
        std::vector<privacy::CookieFile> files;
        {
            TCursorGuard hourglass;
            files = privacy::ListCookieFiles(places_);
        }
        TfrmCookieList& list = CookieList();
        list.Fill(files);
        if (list.ShowModalFlat() != mrOk) return;
        const std::vector<std::wstring> ticked = list.TickedFiles();
        // The window answers between the files, under the wait window.
        Run(kCookies, [this, &ticked](const privacy::Places& places) {
            TJobScope* job = TJobScope::Running(host_.Window());
            return privacy::DeleteCookieFiles(places, ticked, [job] { return !job || job->Pump(); });
        });
    }

    TToolHost& host_;
    privacy::Places places_;
};

} // namespace

std::unique_ptr<TTool> MakePrivacyTool(TToolHost& host) { return std::make_unique<TPrivacyTool>(host); }

} // namespace kvn
