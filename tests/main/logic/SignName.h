#pragma once
// A notice's sign as a word, for readable failures.
#include "logic/Notice.h"

namespace kvtest {

inline const char* SignName(kvn::TSign sign) {
    switch (sign) {
    case kvn::TSign::Information: return "information";
    case kvn::TSign::Warning: return "warning";
    case kvn::TSign::Error: return "error";
    }
    return "?";
}

} // namespace kvtest
