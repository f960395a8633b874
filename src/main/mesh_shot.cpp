#include "mesh_shot.h"

#include "unavailable.h"

int run_mesh_shot(const std::string&, const std::string&, std::optional<std::uint32_t>, float) {
    return mode_unavailable("--mesh-shot");
}
