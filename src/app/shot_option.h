#pragma once
// The values of "--shot": the window opens on a preset and saves one capture.
#include <string>

struct ShotOption {
    std::string preset;
    std::string output;
    float time = 1.0f;
};
