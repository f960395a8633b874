#pragma once
// "--self-test": the program checks every built-in preset, the Studio link, the ribbon,
// the 3D view and the document round trip by itself, one line per check on standard
// output ("ok   <message>" or "FAIL <message>"), then "RESULT ALL OK" or
// "RESULT FAILED <n>". Check pictures and documents are left in the folder.
#include <string>

// 0 when every check held, 1 when any failed, 2 without a usable GPU (then only
// "FAIL <reason>" on standard error: no folder, nothing on standard output). Starts the
// Studio link on port 7831, which serves until the process ends.
int run_self_test(const std::string& folder);  // the folder in UTF-8
