#pragma once
// The editor's tests: each test gets its own folder, used as APPDATA so that no test
// reads or writes the user's real presets, and an App whose Studio link binds no port.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "link/link_state.h"
#include "platform/path_utf8.h"
#include "presets/preset_lookup.h"
#include "support/test_env.h"
#include "support/ui_driver.h"

inline std::expected<std::shared_ptr<LinkState>, std::string> unbound_link() {
    return std::make_shared<LinkState>();
}

inline Params builtin(std::string_view name) {
    auto look = find_builtin_preset(name);
    if (!look) ADD_FAILURE() << "no built-in preset " << name;
    return look.value_or(Params{});
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(TAVRELIN_TEST_OUT) / "app" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        appdata_.emplace("APPDATA", path_to_utf8(dir_).c_str());
    }
    void TearDown() override { appdata_.reset(); }

    App make_app(std::optional<ShotRequest> shot = std::nullopt) { return app_new(std::move(shot), unbound_link); }
    std::filesystem::path preset_file() const { return dir_ / "Quorvane" / "Tavrelin" / "presets.json"; }

    std::filesystem::path dir_;
    std::optional<EnvVar> appdata_;
};

// An editor on the GPU after one frame, so the preview has made its objects, with the clock
// stopped so that no frame asks for another by itself. The driver's display is `display`
// points (ui_driver's default unless a suite passes its own).
class GpuEditorTest : public EditorTest {
protected:
    GpuEditorTest() = default;
    explicit GpuEditorTest(ImVec2 display) : ui_(true, display) {}
    void SetUp() override {
        EditorTest::SetUp();
        app_ = make_app();
        ASSERT_TRUE(ui_.has_gpu());
        app_.playing = false;
        ui_.frame(app_);
        ASSERT_TRUE(app_.preview_2d);
    }

    UiDriver ui_{true};
    App app_;
};
