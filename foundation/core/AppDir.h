#pragma once
#include <string>

// The program folder: the folder of the running executable, always ending in
// a backslash. Every path of the programs' own files is built on it.
const std::wstring& AppDir();
