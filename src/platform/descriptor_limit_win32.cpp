#include "platform/descriptor_limit.h"

// Windows has no per-process limit on sockets; memory is what bounds them.
void raise_descriptor_limit() {}
