// Entry point: find the road on the command line, run it, end with its exit code.
#include <csignal>
#include <cstdio>

#include "batch_render.h"
#include "command_line.h"
#include "command_line_split.h"
#include "link_probe.h"
#include "mesh_shot.h"
#include "run_window.h"
#include "self_test.h"

namespace {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};

int run_road(const Road& road) {
    return std::visit(
        Overload{
            [](const LinkProbeRoad& r) { return run_link_probe(r.seconds); },
            [](const ReelRoad& r) { return run_reel(r.folder); },
            [](const SheetRoad& r) { return run_sheet(r.preset, r.output, r.cell, r.grid); },
            [](const MeshShotRoad& r) { return run_mesh_shot(r.preset, r.output, r.shape, r.time); },
            [](const SelfTestRoad& r) { return run_self_test(r.folder); },
            [](const WindowRoad& r) { return run_window(r.shot); },
        },
        road);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write past the file-size limit then fails like any other ("<path>: <reason>",
    // exit code 1) instead of ending the program before it can say anything.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    auto args = program_arguments(argc, argv);
    if (!args) {
        std::fprintf(stderr, "%s\n", args.error().c_str());
        return 1;
    }
    return run_road(find_road(*args));
}
