// The scheduler's command line.
#include <gtest/gtest.h>

#include "scheduler/core/CommandLine.h"

using namespace kvsched;

// Each case lists the arguments and what parsing must give. /hide matches only in lower case,
// while /startup and /enable match in any case. /show given with /hide leaves hide off. Each
// /startup adds one run. Words without the slash or with extra letters are ignored.
TEST(CommandLine, Table) {
    struct Case {
        std::vector<std::wstring> args;
        bool hide;
        int startupRuns;
        bool enable;
    } cases[] = {
        {{}, false, 0, false},
        {{L"/hide"}, true, 0, false},
        {{L"/HIDE"}, false, 0, false},
        {{L"/show", L"/hide"}, false, 0, false},
        {{L"/show"}, false, 0, false},
        {{L"/startup"}, false, 1, false},
        {{L"/hide", L"/StartUp", L"/STARTUP"}, true, 2, false},
        {{L"/Enable"}, false, 0, true},
        {{L"/hide", L"/enable", L"/startup"}, true, 1, true},
        {{L"hide", L"-startup", L"/enabled"}, false, 0, false},
    };
    for (const Case& c : cases) {
        TCommandLine parsed = ParseCommandLine(c.args);
        std::string name;
        // The arguments, joined with blanks, name the failing case in the message. The copy
        // narrows each wide character to a char.
        for (const auto& a : c.args) name += std::string(a.begin(), a.end()) + " ";
        EXPECT_EQ(parsed.hide, c.hide) << name;
        EXPECT_EQ(parsed.startupRuns, c.startupRuns) << name;
        EXPECT_EQ(parsed.enable, c.enable) << name;
    }
}
