#pragma once
// Functions of a shared library loaded when first needed (dlopen), for services that
// only some runs use: the file dialogs (GTK), the font lookup (fontconfig).
#include <dlfcn.h>

// Points `function` at the library's function `name`, typed by its own prototype; false
// when the library has no such function.
template <class F>
bool bind(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}
