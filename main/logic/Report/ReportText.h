#pragma once
// A readable plain-text rendering of an HTML page such as the activity
// report, for the viewer where no HTML engine can show it: headings
// underlined, paragraphs and line breaks kept, tables laid out in aligned
// columns, character references decoded; head, styles, scripts and pictures
// left out. Lines end with CR LF.
#include <string>
#include <string_view>

namespace kvn::report {

std::wstring HtmlToPlainText(std::wstring_view html);

// "&amp;" -> "&", "&#39;" -> "'", "&#x263A;" -> the character, ...; unknown
// references stay as written.
std::wstring DecodeHtmlText(std::wstring_view text);

} // namespace kvn::report
