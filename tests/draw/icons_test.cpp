// The pictures of the diagram roles: reading and writing a role's picture
// name, the pictures listed for a role (the user's folder and the installed
// one, damaged files, FIFOs and long names left out and named), and copying
// the installed sets into the user's folder.
#include "draw/diagram/icons.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "case/case_defaults.h"
#include "case/case_records.h"
#include "config/config.h"
#include "draw/color_schemes.h"
#include "draw/diagram/pictures.h"
#include "calc/shown_message.h"
#include "support/fake_backend.h"

namespace {
namespace fs = std::filesystem;

class Icons : public ::testing::Test {
 protected:
  fs::path root, user;
  void SetUp() override {
    set_builtin_tables(configuration);
    reset_color_schemes();
    windows_config->screen_colors = SCHEME_LIGHT;
    alloc_case_lists();
    set_case_defaults(2);
    root = fs::temp_directory_path() / ("vlm_icons_test_" + std::to_string(::getpid()));
    fs::remove_all(root);
    user = root / "user" / "Icons";
    fs::create_directories(user);
    // The shipped pictures stand for the installed ones.
    fs::create_directories(root / "installed" / "Icons");
    fs::copy(fs::path(VLM_SOURCE_DATA_DIR) / "Icons", root / "installed" / "Icons", fs::copy_options::recursive);
    picture_folder = (root / "installed").string();
    user_icon_folder_override = user.string();
    icon_organization = -1;
  }
  void TearDown() override {
    picture_folder.clear();
    user_icon_folder_override.clear();
    icon_organization = -1;
    fs::remove_all(root);
  }
  std::vector<std::string> names(int role) {
    std::vector<std::string> out;
    for (const icon_entry& e : list_icon_files(role).entries) out.push_back(e.name);
    return out;
  }
};

TEST_F(Icons, RolesReadAndWriteTheirRecordsAndRefuseLongNames) {
  FakeBackend fake;
  EXPECT_EQ(icon_role_file(ICON_DONOR), "Man.wmf");
  EXPECT_EQ(icon_role_file(ICON_SPOUSE_B), "Woman.wmf");
  EXPECT_EQ(icon_role_file(ICON_FAMILY), "Family.wmf");
  EXPECT_EQ(set_icon_role_file(ICON_DONOR, "Woman.wmf"), 1);
  EXPECT_STREQ(vlm42_icons->donor_file, "Woman.wmf");
  // 79 characters fit the 80 of the record; 80 do not and change nothing.
  const std::string fits(75, 'a'), too_long(76, 'b');
  EXPECT_EQ(set_icon_role_file(ICON_BENEFICIARY, fits + ".wmf"), 1);
  EXPECT_EQ(icon_role_file(ICON_BENEFICIARY), fits + ".wmf");
  EXPECT_EQ(set_icon_role_file(ICON_BENEFICIARY, too_long + ".wmf"), 0);
  EXPECT_EQ(icon_role_file(ICON_BENEFICIARY), fits + ".wmf");
  ASSERT_EQ(shown_messages(fake).size(), 1u);
  EXPECT_NE(shown_messages(fake)[0].find("longer than 79 characters"), std::string::npos) << shown_messages(fake)[0];
  // The organization's pictures: the case's organization, or the one edited.
  configuration.resize_organizations(2);
  totlist->head_save = 1;
  EXPECT_EQ(set_icon_role_file(ICON_CHARITY, "Seal.wmf"), 1);
  EXPECT_STREQ(org_info_70[1].icon_file, "Seal.wmf");
  icon_organization = 0;
  EXPECT_EQ(set_icon_role_file(ICON_HEADING_IMAGE, "Logo.bmp"), 1);
  EXPECT_STREQ(org_info_70[0].image_file, "Logo.bmp");
  icon_organization = 5;
  EXPECT_EQ(icon_role_file(ICON_CHARITY), "");
  EXPECT_EQ(set_icon_role_file(ICON_CHARITY, "x.wmf"), 0);
  EXPECT_EQ(set_icon_role_file(9, "x.wmf"), 0);
  EXPECT_EQ(icon_role_file(0), "");
}

// The installed set and the user's own pictures, sorted by name, each name
// once; the organization's roles leave out the persons.
TEST_F(Icons, ListsTheUsersAndTheInstalledPicturesByName) {
  fs::copy_file(root / "installed/Icons/Mono/Charity.wmf", user / "seal.WMF");
  fs::copy_file(root / "installed/Icons/Mono/Man.wmf", user / "MAN.wmf");  // the user's own copy wins
  std::ofstream(user / "notes.txt") << "not a picture";
  const std::vector<std::string> persons = {"",         "Charity.wmf", "Family.wmf",
                                            "MAN.wmf",  "ManMan.wmf",  "ManWoman.wmf",
                                            "seal.WMF", "WmnWmn.wmf",  "Woman.wmf"};
  EXPECT_EQ(names(ICON_DONOR), persons);
  const auto listing = list_icon_files(ICON_DONOR);
  EXPECT_EQ(listing.entries[3].path, (user / "MAN.wmf").string());
  EXPECT_EQ(listing.entries[2].path, (root / "installed/Icons/ClrLight/Family.wmf").string());
  EXPECT_TRUE(listing.skipped.empty());
  EXPECT_EQ(names(ICON_CHARITY), (std::vector<std::string>{"", "Charity.wmf", "seal.WMF"}));
  EXPECT_EQ(names(ICON_HEADING_IMAGE), names(ICON_CHARITY));
  // No pictures anywhere: the empty choice alone.
  fs::remove_all(root / "installed/Icons");
  fs::remove_all(user);
  EXPECT_EQ(names(ICON_DONOR), std::vector<std::string>{""});
}

// A FIFO, link loops and a name too long for the record are left out and
// named; listing never waits on the FIFO nor throws on a loop. A damaged
// picture is listed: the picker shows it as an empty square.
TEST_F(Icons, LeavesOutWhatCannotBeChosenAndSaysSo) {
  std::ofstream(user / "Broken.wmf") << "this is no metafile";
  ASSERT_EQ(::mkfifo((user / "Pipe.wmf").c_str(), 0600), 0);
  fs::create_symlink("Loop.wmf", user / "Loop.wmf");
  fs::create_symlink("RingB.bmp", user / "RingA.bmp");
  fs::create_symlink("RingA.bmp", user / "RingB.bmp");
  const std::string long_name = std::string(196, 'L') + ".wmf";
  fs::copy_file(root / "installed/Icons/Mono/Man.wmf", user / long_name);
  fs::copy_file(root / "installed/Icons/Mono/Man.wmf", user / "Good.bmp.wmf");
  const icon_listing listing = list_icon_files(ICON_DONOR);
  std::vector<std::string> listed;
  for (const auto& e : listing.entries) listed.push_back(e.name);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Good.bmp.wmf"), 1);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "Broken.wmf"), 1);
  for (const char* absent : {"Pipe.wmf", "Loop.wmf", "RingA.bmp"})
    EXPECT_EQ(std::count(listed.begin(), listed.end(), absent), 0);
  EXPECT_EQ(std::count(listed.begin(), listed.end(), long_name), 0);
  ASSERT_EQ(listing.skipped.size(), 5u);
  std::string said;
  for (const auto& s : listing.skipped) said += s + "\n";
  EXPECT_NE(said.find("Pipe.wmf (not a file)"), std::string::npos) << said;
  EXPECT_NE(said.find("Loop.wmf (Too many levels of symbolic links)"), std::string::npos) << said;
  EXPECT_NE(said.find("RingB.bmp (Too many levels of symbolic links)"), std::string::npos) << said;
  EXPECT_NE(said.find("(name longer than 79 characters)"), std::string::npos) << said;
}

// The default sets go to the user's folder, light colours first; nothing
// there is replaced and the installed folder is never written.
TEST_F(Icons, CopiesTheInstalledSetsWithoutReplacingAnything) {
  std::ofstream(user / "woman.WMF") << "mine";
  fs::copy_file(root / "installed/Icons/Mono/Man.wmf", root / "installed/Icons/ClrLight/Extra.wmf");
  copy_icon_sets();
  std::vector<std::string> copied;
  for (const auto& e : fs::directory_iterator(user)) copied.push_back(e.path().filename().string());
  std::sort(copied.begin(), copied.end());
  EXPECT_EQ(copied, (std::vector<std::string>{"Charity.wmf", "Family.wmf", "Man.wmf", "ManMan.wmf", "ManWoman.wmf",
                                              "WmnWmn.wmf", "woman.WMF"}));
  std::ifstream mine(user / "woman.WMF");
  std::string text;
  mine >> text;
  EXPECT_EQ(text, "mine");
  const auto size = [](const fs::path& p) { return fs::file_size(p); };
  EXPECT_EQ(size(user / "Man.wmf"), size(root / "installed/Icons/ClrLight/Man.wmf"));
  // The user's folder being the installed one: nothing is written.
  user_icon_folder_override = (root / "installed/Icons").string();
  const auto before = std::distance(fs::directory_iterator(root / "installed/Icons"), fs::directory_iterator{});
  copy_icon_sets();
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "installed/Icons"), fs::directory_iterator{}), before);
}

// A picture of the user's folder is found for drawing, after the style folder.
TEST_F(Icons, DrawingFindsTheUsersPictures) {
  fs::copy_file(root / "installed/Icons/Mono/Man.wmf", user / "Seal.wmf");
  EXPECT_EQ(icon_file_path("SEAL.wmf"), (user / "Seal.wmf").string());
  EXPECT_EQ(icon_file_path("Man.wmf"), (root / "installed/Icons/ClrLight/Man.wmf").string());
}

}  // namespace
