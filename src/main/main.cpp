// Entry point: find the mode on the command line, run it, end with its exit code.
#include <csignal>
#include <cstdio>

#include "main/batch_render.h"
#include "main/command_line.h"
#include "platform/command_line_split.h"
#include "main/link_probe.h"
#include "main/mesh_shot.h"
#include "app/run_window.h"
#include "selftest/self_test.h"

namespace {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};

int run_mode(const Mode& mode) {
    return std::visit(
        Overload{
            [](const LinkProbeMode& r) { return run_link_probe(r.seconds); },
            [](const ReelMode& r) { return run_reel(r.folder); },
            [](const SheetMode& r) { return run_sheet(r.preset, r.output, r.cell, r.grid); },
            [](const MeshShotMode& r) { return run_mesh_shot(r.preset, r.output, r.shape, r.time); },
            [](const SelfTestMode& r) { return run_self_test(r.folder); },
            [](const WindowMode& r) { return run_window(r.shot); },
        },
        mode);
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
    return run_mode(find_mode(*args));
}
