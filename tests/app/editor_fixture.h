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
