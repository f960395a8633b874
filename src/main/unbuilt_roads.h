#pragma once
// Roads the command line knows whose subsystems this build does not have yet.
#include <string>

int run_self_test(const std::string& folder);
