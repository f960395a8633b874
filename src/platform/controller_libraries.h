#pragma once
// The game-controller libraries that the window library (GLFW) loads when it starts.

// Keeps them loaded until the process ends, also after the window library frees them.
// On Windows, Wine's xinput1_4.dll keeps a polling thread that can still be running when
// the library goes, and the program then faults on its way out. Elsewhere there is
// nothing to keep and it does nothing. Call it once the window library has started.
void keep_controller_libraries_loaded();
