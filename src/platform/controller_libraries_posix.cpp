#include "platform/controller_libraries.h"

// GLFW loads no controller library here that could outlive its threads.
void keep_controller_libraries_loaded() {}
