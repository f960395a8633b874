#include <filesystem>

#include "presets/builtin_presets.h"
#include "selftest/link_checks.h"
#include "selftest/mesh_checks.h"
#include "selftest/preset_checks.h"
#include "platform/path_utf8.h"
#include "platform/print_line.h"
#include "selftest/self_test.h"
#include "gpu/windowless_gpu.h"

int run_self_test(const std::string& folder) {
    auto gpu = windowless_gpu_new();
    if (!gpu) {
        print_error_line("FAIL " + gpu.error());
        return 2;
    }
    const std::filesystem::path dir = path_from_utf8(folder);
    std::error_code ignored;  // a folder that cannot be made fails the file checks by itself
    std::filesystem::create_directories(dir, ignored);

    CheckReport report;
    {
        // The check pictures are encoded while the next preset renders.
        BackgroundWrites pngs(background_write_threads());
        for (const Params& look : builtin_presets()) check_preset(report, gpu->fx, look, dir, pngs);
        check_link(report, gpu->fx);
        check_ribbons(report, gpu->fx, dir);
    }
    print_line(result_line(report.failures));
    return report.failures == 0 ? 0 : 1;
}
