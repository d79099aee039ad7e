#pragma once
// The default web browser and the local user accounts.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The program file of an "open" command value: the text between its first
// and second double quote; empty when it holds fewer than two.
std::wstring BrowserProgramFromCommand(std::wstring_view commandValue);
// Starts the program of the command value ("open", the URL as parameters,
// SW_SHOW); nothing happens for a value without a quoted program. True when
// the shell started it.
bool OpenWithBrowserCommand(std::wstring_view commandValue, const std::wstring& url);
// The same with the browser registered for HTML files
// (HKEY_CLASSES_ROOT\htmlfile\shell\open\command).
bool OpenInDefaultBrowser(const std::wstring& url);

// Names of the local accounts that are enabled and need a password, in the
// order the system lists them; the names gathered before a failing call.
std::vector<std::wstring> ListLocalUserAccounts();

} // namespace kv
