#pragma once
// The editor's tests: each test gets its own folder, used as APPDATA so that no test
// reads or writes the user's real presets, and an App whose Studio link binds no port.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app.h"
#include "link_state.h"

inline std::expected<std::shared_ptr<LinkState>, std::string> unbound_link() {
    return std::make_shared<LinkState>();
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(TAVRELIN_TEST_OUT) / "app" / info->test_suite_name() / info->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        if (const char* old = std::getenv("APPDATA")) saved_appdata_ = old;
        ::setenv("APPDATA", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_appdata_) ::setenv("APPDATA", saved_appdata_->c_str(), 1);
        else ::unsetenv("APPDATA");
    }

    App make_app(std::optional<ShotRequest> shot = std::nullopt) { return app_new(std::move(shot), unbound_link); }
    std::filesystem::path preset_file() const { return dir_ / "Quorvane" / "Tavrelin" / "presets.json"; }

    std::filesystem::path dir_;
    std::optional<std::string> saved_appdata_;
};
