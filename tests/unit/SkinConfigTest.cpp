// Reading the skin configuration: defaults, capacities, counts and the sample skin's values.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/CSkinPackage.h"
#include "tests/support/Fixtures.h"

namespace {

// Loads INI text the way start-up does after the package is open.
struct Loaded {
  // Kept as a member because the tests go on to ask it for links, menus and pictures after the
  // read.
  config::CSkinPackage package;
  bool read = false;
  explicit Loaded(const std::string& text) {
    // The text must load in every test, even where ReadConfig is meant to refuse it. EXPECT is
    // used because the ASSERT macros return from the function and do not compile in a constructor.
    EXPECT_TRUE(package.LoadIniData(text.data(), text.size()));
    // Only recorded here: whether the read should succeed is for each test to decide.
    read = static_cast<bool>(package.ReadConfig());
  }
};

// The smallest text ReadConfig accepts. It ends inside [global] with a line break, so keys
// appended to it still belong to that section.
const char kBase[] = "[global]\nlinkCount=1\n";

TEST(ReadConfig, KeysDefaultsAndSyntax) {
  {
    Loaded l(kBase);
    ASSERT_TRUE(l.read);
    const auto& c = l.package.Config();
    EXPECT_EQ(c.minGameWidth, 800);
    EXPECT_EQ(c.minGameHeight, 600);
    EXPECT_EQ(c.port, 80);
    EXPECT_EQ(c.titleColor, 16777215);
    EXPECT_EQ(c.titleBandColor, 0x000B0752) << "red 82, green 7, blue 11, as before the key existed";
    EXPECT_EQ(c.shortcutName, "Tamsel");
    // Eight entries that are all 9, not the two values 8 and 9: the parentheses choose the
    // constructor that takes a count and a value.
    EXPECT_EQ(l.package.EdgeImages(), std::vector<int>(8, 9));
    // There is no [link1] section, yet the link exists: linkCount alone decides the length of the
    // list, and missing keys get their defaults.
    EXPECT_EQ(l.package.Links()[0].url, "_blank");
  }
  {
    // One text for several syntax rules: changed letter case, an empty value, blanks around the
    // key and the value, and letters behind digits.
    Loaded l("[Global]\nLINKCOUNT=1\nminGameWidth=\ntitle=\n edgeImage1 = 12 \nport=8080abc\n[LINK1]\nURL=x\n");
    ASSERT_TRUE(l.read) << "section and key names ignore letter case";
    EXPECT_EQ(l.package.Config().minGameWidth, 0) << "present but empty reads 0";
    EXPECT_EQ(l.package.Config().port, 8080) << "digits followed by letters read the digits";
    EXPECT_EQ(l.package.EdgeImages()[0], 12);
    // edgeImage3 is not in the text, so its default must survive while its neighbour edgeImage1 is
    // set.
    EXPECT_EQ(l.package.EdgeImages()[2], 9);
    EXPECT_EQ(l.package.Links()[0].url, "x");
  }
  {
    Loaded l("[global]\nlinkCount=1\ntitleBandColor=8400912\nshortcutName=My Game\n");
    // 8400912 is 0x803010, so in the byte order of the default above it means red 16, green 48 and
    // blue 128.
    EXPECT_EQ(l.package.Config().titleBandColor, 8400912);
    EXPECT_EQ(l.package.Config().shortcutName, "My Game");
  }
  {
    // The two comment lines stand after the second title, so if either were read as a title it
    // would win and the check would fail.
    Loaded l("[global]\nlinkCount=1\ntitle=first\ntitle=second\n; title=comment\n# title=hash comment\n");
    EXPECT_EQ(l.package.Config().title, "second") << "the last occurrence counts";
  }
}

TEST(ReadConfig, LinkCountBelowOneEndsStartup) {
  // Zero, absent and negative: a missing linkCount is refused like 0 and has no default that would
  // let start-up go on.
  for (const char* text : {"[global]\nlinkCount=0\n[link1]\ntype=4\n", "[global]\n", "[global]\nlinkCount=-3\n"}) {
    // The counts fall into the section the text ends in. In the last two texts that is [global],
    // where they ask for one entry each, and the lists must still stay empty.
    Loaded l(std::string(text) + "menuCount=1\npicCount=1\ngameButtonCount=1\n");
    EXPECT_FALSE(l.read) << text;
    EXPECT_TRUE(l.package.Links().empty());
    EXPECT_TRUE(l.package.Menus().empty());
    EXPECT_TRUE(l.package.GamePictures().empty());
    EXPECT_TRUE(l.package.GameButtons().empty());
    // The edge list has its fixed length even after a refused read.
    EXPECT_EQ(l.package.EdgeImages().size(), 8u);
  }
}

TEST(ReadConfig, ListsFollowTheirCounts) {
  // [menu1] is commented out but menuCount is 2, so the first menu keeps its place with empty
  // values and [menu2] stays at index 1. [menu3] lies beyond the count and adds nothing.
  Loaded l(std::string(kBase) +
           "menuCount=2\npicCount=1\ngameButtonCount=3\n"
           ";[menu1]\n;title=gone\n[menu2]\ntitle=F9\ntype=8\nshortCut=9\n"
           "[gamePic1]\nx=84\ny=35\nwidth=28\nheight=26\ninterval=3\ncount=3\n"
           "[gamebutton1]\nimage=1\ntitle=" + std::string(40, 't') + "\ntips=" + std::string(33, 'p') +
           "\nurl=" + std::string(300, 'u') + "\n[gamebutton2]\nimage=2\n[gamebutton3]\nimage=0\n"
           "[menu3]\ntitle=beyond the count\n");
  ASSERT_TRUE(l.read);
  ASSERT_EQ(l.package.Menus().size(), 2u);
  EXPECT_EQ(l.package.Menus()[0].title, "");
  EXPECT_EQ(l.package.Menus()[0].type, 0);
  EXPECT_EQ(l.package.Menus()[0].shortCut, 0);
  EXPECT_EQ(l.package.Menus()[1].shortCut, 9);
  ASSERT_EQ(l.package.GameButtons().size(), 3u);
  const auto& b = l.package.GameButtons();
  // The 40 characters given are cut to 31; the 33 of tips also to 31, and the 300 of url to 255.
  EXPECT_EQ(b[0].title, std::string(31, 't'));
  EXPECT_EQ(b[0].tips, std::string(31, 'p'));
  EXPECT_EQ(b[0].url, std::string(255, 'u'));
  // The button's size is not in its own section: image=1 names gamePic1, which is 28 by 26.
  EXPECT_EQ(b[0].width, 28);
  EXPECT_EQ(b[0].height, 26);
  // With picCount=1, image 2 lies just above the valid range and image 0 just below it.
  for (int i : {1, 2}) {
    EXPECT_EQ(b[static_cast<size_t>(i)].width, 0) << "image outside 1..picCount has no size";
    EXPECT_EQ(b[static_cast<size_t>(i)].height, 0);
  }
}

TEST(ReadConfig, TextsAreCutToTheirCapacity) {
  // 200 characters are cut to 127, and 64 are one too many for server and lose the last. The 254
  // of sign fit and must come back whole.
  Loaded l(std::string(kBase) + "title=" + std::string(200, 'a') + "\nserver=" + std::string(64, 's') +
           "\nsign=" + std::string(254, 'k') + "\n");
  EXPECT_EQ(l.package.Config().title.size(), 127u);
  EXPECT_EQ(l.package.Config().server.size(), 63u);
  EXPECT_EQ(l.package.Config().sign.size(), 254u);
}

TEST(ReadConfig, SampleSkin) {
  const auto text = fixtures::ReadFile(std::filesystem::path(TAMSEL_SOURCE_DIR) / "skins/sample/cg.txt");
  Loaded l(std::string(text.begin(), text.end()));
  ASSERT_TRUE(l.read);
  const auto& c = l.package.Config();
  EXPECT_EQ(c.title, "Tamsel-Online");
  EXPECT_EQ(l.package.GamePictures().size(), 18u) << "picCount = 18 with blanks around =";
  EXPECT_EQ(c.minGameWidth, 1100);
  EXPECT_EQ(c.minGameHeight, 650);
  EXPECT_EQ(l.package.GameHeader(), "/game/enter");
  ASSERT_EQ(l.package.Links().size(), 7u);
  EXPECT_EQ(l.package.Links()[5].url, "_blank");
  const auto& buttons = l.package.GameButtons();
  // Must stop the test when it fails, because the checks below index into the list.
  ASSERT_GE(buttons.size(), 6u);
  EXPECT_EQ(buttons[0].x, -28);
  EXPECT_EQ(buttons[0].type, 5);
  EXPECT_EQ(buttons[0].width, 28);
  EXPECT_EQ(buttons[0].height, 26);
  EXPECT_EQ(buttons[4].type, 8);
  EXPECT_EQ(buttons[4].shortCut, 9);
  EXPECT_EQ(buttons[4].color, 16777215) << "gamebutton5 has no color key";
  const std::vector<std::pair<int, int>> edgeSizes = {{6, 27}, {58, 27}, {6, 27}, {3, 2}, {3, 2}, {4, 5}, {2, 3}, {4, 5}};
  for (size_t i = 0; i < 8; ++i) {
    // edgeImage values count pictures from 1, hence the subtraction. A 0 would turn into a huge
    // index, so the sample's numbers have to lie in 1 to 18.
    const auto& picture = l.package.GamePictures()[static_cast<size_t>(l.package.EdgeImages()[i] - 1)];
    EXPECT_EQ(std::make_pair(picture.width, picture.height), edgeSizes[i]) << "edgeImage" << i + 1;
  }
  ASSERT_EQ(l.package.Menus().size(), 1u);
  EXPECT_EQ(l.package.Menus()[0].type, 3);
  EXPECT_EQ(l.package.Menus()[0].shortCut, 11);
}

}  // namespace
