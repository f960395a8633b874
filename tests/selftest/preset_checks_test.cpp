// The self-test's choices and checks that need no GPU: the view picture's ground, the
// document round trip, and the 3D view's pixel counts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "presets/builtin_presets.h"
#include "selftest/mesh_checks.h"
#include "selftest/preset_checks.h"
#include "support/system_error_texts.h"

namespace fs = std::filesystem;

namespace {

// Wipes and recreates a named folder under the test output root, so files from earlier runs cannot
// change a result.
fs::path fresh_dir(const std::string& name) {
    const fs::path dir = fs::path(TAVRELIN_TEST_OUT) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The six named presets expect Normal and all other built-ins Additive; the count of 13 guards the
// list size.
TEST(ViewBackground, DarkCoresAndDarkEffectsGoOverTheCheckerOthersAddLight) {
    const std::set<std::string> normal = {"Smoke Puff", "Mushroom Cloud", "Toon Boom", "Dragon Breath",
                                          "Cursed Flame", "Void Orb"};
    int additive = 0;
    for (const Params& look : builtin_presets()) {
        const BackgroundMode expected = normal.contains(look.name) ? BackgroundMode::Normal : BackgroundMode::Additive;
        EXPECT_EQ(view_background(look), expected) << look.name;
        additive += expected == BackgroundMode::Additive;
    }
    EXPECT_EQ(additive, 13);
}

// Normal comes only from dark_core strictly above 0.1 or from effects 4, 9 and 10. Exactly 0.1 and
// NaN fail the comparison. The listed effects are Normal whatever dark_core holds, and an unknown
// effect such as 99 follows the flame rule.
TEST(ViewBackground, DarkCoreMustExceedATenth) {
    struct Case {
        std::uint32_t effect;
        float dark_core;
        BackgroundMode background;
    };
    const Case cases[] = {
        {0, 0.1f, BackgroundMode::Additive},
        {0, std::nextafter(0.1f, 1.0f), BackgroundMode::Normal},
        {0, NAN, BackgroundMode::Additive},
        {4, 0.0f, BackgroundMode::Normal},     // smoke
        {9, NAN, BackgroundMode::Normal},      // explosion
        {10, -1.0f, BackgroundMode::Normal},   // breath
        {8, 0.0f, BackgroundMode::Additive},   // water
        {99, 0.0f, BackgroundMode::Additive},  // drawn as a flame
    };
    for (const Case& c : cases) {
        Params look;
        look.effect = c.effect;
        look.dark_core = c.dark_core;
        EXPECT_EQ(view_background(look), c.background) << c.effect << " " << c.dark_core;
    }
}

// On success the parentheses are empty and the saved file stays in place.
TEST(DocumentCheck, HoldsWhenThePresetComesBackEqual) {
    const fs::path dir = fresh_dir("self-test-document");
    const Params campfire = builtin_presets().front();
    const Check check = document_check(campfire, dir / "campfire.lumfx");
    EXPECT_TRUE(check.ok);
    EXPECT_EQ(check.message, "Campfire: .lumfx round trip ()");
    EXPECT_TRUE(fs::is_regular_file(dir / "campfire.lumfx"));
}

TEST(DocumentCheck, AFileErrorFailsItWithTheTextInParentheses) {
    const fs::path dir = fresh_dir("self-test-document-error");
    const fs::path file = dir / "not-a-folder";
    // A regular file stands where the target's folder should be, so creating the folder below it
    // fails.
    std::ofstream(file) << "x";
    const fs::path path = file / "campfire.lumfx";
    const Check check = document_check(builtin_presets().front(), path);
    EXPECT_FALSE(check.ok);
    // The failure text is the path, ": ", then the platform's error text.
    EXPECT_EQ(check.message, "Campfire: .lumfx round trip (" + path.string() + ": " + folder_below_a_file_text() + ")");
}

TEST(DocumentCheck, ALookThatCannotBeSavedFails) {
    const fs::path dir = fresh_dir("self-test-document-nan");
    Params look = builtin_presets().front();
    // A NaN field cannot be saved. The message begins with the path, and no file may be left
    // behind.
    look.glow = NAN;
    const Check check = document_check(look, dir / "nan.lumfx");
    EXPECT_FALSE(check.ok);
    EXPECT_TRUE(check.message.starts_with("Campfire: .lumfx round trip (" + (dir / "nan.lumfx").string() + ": "))
        << check.message;
    EXPECT_FALSE(fs::exists(dir / "nan.lumfx"));
}

// Pixels count as changed only when R, G or B differ, and alpha is ignored. Only as many pixels as
// the shorter picture holds are compared, and the result is the same in both argument orders.
TEST(ViewMeasures, ChangedPixelsCompareColourOverTheShorterPicture) {
    const RgbaRows a = {10, 20, 30, 40, /**/ 10, 20, 30, 40, /**/ 10, 20, 30, 40, /**/ 1, 1, 1, 1};
    struct Case {
        RgbaRows b;
        std::size_t changed;
    };
    const Case cases[] = {
        {a, 0},
        {{10, 20, 30, 99, /**/ 10, 20, 30, 0, /**/ 10, 20, 30, 40, /**/ 1, 1, 1, 1}, 0},  // alpha only
        {{11, 20, 30, 40, /**/ 10, 21, 30, 40, /**/ 10, 20, 31, 40, /**/ 1, 1, 1, 1}, 3},
        {{0, 0, 0, 0, /**/ 10, 20, 30, 40}, 1},  // two pixels compared
        {{}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(changed_pixels(a, c.b), c.changed);
        EXPECT_EQ(changed_pixels(c.b, a), c.changed);
    }
}

// Only red strictly above 60 counts: 60 is left out, while 61 and 200 count, giving 2.
TEST(ViewMeasures, GreyPixelsHaveRedAbove60) {
    EXPECT_EQ(grey_pixels({60, 255, 255, 255, /**/ 61, 0, 0, 0, /**/ 200, 200, 200, 255, /**/ 0, 0, 0, 0}), 2u);
    EXPECT_EQ(grey_pixels({}), 0u);
}

}  // namespace
