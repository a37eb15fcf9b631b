// What an item shows of itself (title, function, pictures), what the phone's screen shows for
// a selection, and the item summary's values.
#include "mma/item_view.h"

#include <gtest/gtest.h>

#include "core/item_views_menu.h"
#include "mma/item_summary.h"
#include "mma/menu_editor.h"

namespace trellune {
namespace {

// Each test starts from a new menu filled from kItemViewsMenu, whose positions the rows and cases
// below refer to.
class ItemView : public testing::Test {
 protected:
  void SetUp() override {
    editor_.NewMenu();
    editor_.ImportJson(Json::parse(test::kItemViewsMenu));
  }
  const MenuDocument& Doc() const { return editor_.Document(); }
  // At dereferences NodeAt without a check, so the position must exist in that menu.
  const MenuNode& At(std::size_t p) const { return *editor_.Tree().NodeAt(p); }
  MenuEditor editor_;
};

TEST_F(ItemView, TitlesFunctionsAndPictures) {
  // Language 1 is English US and 7 is German; an empty title or function means the item shows
  // none.
  struct Row {
    std::size_t position;
    std::string title;     // in English US (1)
    std::string titleDe;   // in German (7)
    std::string function;  // in English US
    ItemFunctionKind kind;
  } rows[] = {
      {7, "Memo", "Memo", "", ItemFunctionKind::None},  // the smart key: its softkey title
      {9, "Weather", "Wetter", "URL http://weather.example", ItemFunctionKind::Url},
      {10, "", "", "MIDlet Snake", ItemFunctionKind::Midlet},
      {11, "", "", "Shortcut MF-Music", ItemFunctionKind::Shortcut},
      {12, "", "", "Call 7, 1", ItemFunctionKind::Call},
      {13, "", "", "Send 3", ItemFunctionKind::Send},
      {14, "", "", "Send event 0x0102", ItemFunctionKind::SendEvent},
      {15, "", "", "Text Hello", ItemFunctionKind::ShowText},
      {16, "Nur", "Nur", "", ItemFunctionKind::None},  // only German: the first it has
      {17, "", "", "", ItemFunctionKind::Folder},
  };
  // Each row checks both title languages, the English function text and the function kind.
  for (const Row& r : rows) {
    const MenuNode& node = At(r.position);
    EXPECT_EQ(ItemTitle(Doc(), node, 1), r.title) << node.Text;
    EXPECT_EQ(ItemTitle(Doc(), node, 7), r.titleDe) << node.Text;
    EXPECT_EQ(ItemFunctionText(Doc(), node, 1), r.function) << node.Text;
    EXPECT_EQ(FunctionOf(Doc(), node), r.kind) << node.Text;
  }
  // The show-text item holds a German and an English text, so the language picks between Hallo and
  // Hello.
  EXPECT_EQ(ItemFunctionText(Doc(), At(15), 7), "Text Hallo");
  // The list gives icon kinds in order of preference: the Weather item has kind 2 (w16.gif) and
  // kind 3 (weather.gif), so {2, 3, 4} picks w16.gif and {3, 4, 2} picks weather.gif.
  EXPECT_EQ(ItemPicture(Doc(), At(9), {2, 3, 4}), "/a/mobile/picture/w16.gif");
  EXPECT_EQ(ItemPicture(Doc(), At(9), {3, 4, 2}), "/a/mobile/picture/weather.gif");
  EXPECT_EQ(ItemPicture(Doc(), At(14), {2, 3, 4}), std::nullopt);  // a DRM icon has no file
  EXPECT_EQ(ItemPicture(Doc(), At(8), {2, 3, 4}), std::nullopt);   // "Menu Root"
}

TEST_F(ItemView, ThePhoneShowsTheFolderOfTheSelection) {
  const MenuTree& tree = editor_.Tree();
  const MenuNode* root = tree.MenuRoot();
  const MenuNode* games = tree.NodeAt(17);
  // Selecting nothing, the softkeys' container, a softkey, Menu Root or a main item shows Menu
  // Root; selecting Games at 17 or its child at 18 shows Games.
  struct Case {
    const MenuNode* selected;
    const MenuNode* folder;
  } cases[] = {
      {nullptr, root},        {tree.NodeAt(0), root}, {tree.NodeAt(3), root},   {root, root},
      {tree.NodeAt(9), root}, {games, games},         {tree.NodeAt(18), games},
  };
  for (const Case& c : cases) {
    const PhoneScreen screen = ScreenFor(Doc(), c.selected);
    EXPECT_EQ(screen.folder, c.folder);
    ASSERT_EQ(screen.entries.size(), c.folder->Children.size());
    EXPECT_EQ(screen.entries.front(), c.folder->Children.front().get());
    // In every case, positions 1 and 2 are the left and right softkeys on the screen.
    EXPECT_EQ(screen.leftSoftkey, tree.NodeAt(1));
    EXPECT_EQ(screen.rightSoftkey, tree.NodeAt(2));
  }
  // With an empty document and no selection, the screen has no folder.
  EXPECT_EQ(ScreenFor(MenuDocument{}, nullptr).folder, nullptr);
}

TEST_F(ItemView, TheSummaryListsValues) {
  // Titles are listed with their two-digit language ids, icons with their source, and the
  // attributes with their hex value.
  EXPECT_EQ(
      ItemSummary(Doc(), At(9)),
      (std::vector<std::string>{
          "Item summary:", "", "Name in menu modified", "  01 English US: Weather",
          "  07 German: Wetter", "Icon(s) modified [source: file]",
          "  Static icon: /a/mobile/picture/weather.gif", "  List icon: /a/mobile/picture/w16.gif",
          "URL attached", "  URL: http://weather.example", "Attributes: Lockable (0x41)"}));
  EXPECT_EQ(ItemSummary(Doc(), At(14)),
            (std::vector<std::string>{"Item summary:", "", "Action emulated", "  Event: 0x0102",
                                      "Icon(s) modified [source: DRM]", "  Static icon: DRM 77",
                                      "Attributes: Lockable, Protected, Non-changeable (0x25)"}));
  // The Games folder carries no data, so only the not-modified line and its attributes are listed.
  EXPECT_EQ(ItemSummary(Doc(), At(17)),
            (std::vector<std::string>{"Item summary:", "", "[Not modified]",
                                      "Attributes: Lockable (0x41)"}));
  // Menu Root gets no summary lines at all.
  EXPECT_TRUE(ItemSummary(Doc(), At(8)).empty());
}

// A menu may carry any one of a MIDlet's three texts: the item shows the first it has of the
// name, the MIDlet-1 value and the vendor.
TEST(ItemViewMidlet, ShowsWhicheverTextTheItemHas) {
  // A vendor alone is shown; adding a MIDlet-1 value or a name to it shows that text instead.
  struct Case {
    const char* data;
    const char* function;
  } cases[] = {
      {R"([{"type": "MidletVendor", "text": "Acme"}])", "MIDlet Acme"},
      {R"([{"type": "MidletVendor", "text": "Acme"},
           {"type": "MidletAttribute", "text": "Snake, , a.Snake"}])",
       "MIDlet Snake, , a.Snake"},
      {R"([{"type": "MidletVendor", "text": "Acme"}, {"type": "MidletName", "text": "Snake"}])",
       "MIDlet Snake"},
  };
  for (const Case& c : cases) {
    MenuEditor editor;
    editor.NewMenu();
    Json menu = Json::parse(test::kItemViewsMenu);
    // Menu Root's items are replaced by one custom item, which becomes position 9.
    menu["menuRoot"]["items"] = Json::array({{{"name", "~1"}, {"data", Json::parse(c.data)}}});
    editor.ImportJson(menu);
    const MenuNode& item = *editor.Tree().NodeAt(9);
    EXPECT_EQ(ItemFunctionText(editor.Document(), item, 1), c.function) << c.data;
  }
}

// A file may give an item two title lists, or two texts of one kind; the summary shows them
// all, and the tree's filter finds the item by any of them.
TEST(ItemViewSearch, LooksInEveryEntryOfAKind) {
  MenuEditor editor;
  editor.NewMenu();
  Json menu = Json::parse(test::kItemViewsMenu);
  // One item gets two MenuTitles entries and two UrlLink entries.
  menu["menuRoot"]["items"] = Json::parse(R"([{"name": "~1", "data": [
      {"type": "MenuTitles", "titles": [{"language": 1, "text": "Weather"}]},
      {"type": "MenuTitles", "titles": [{"language": 7, "text": "Wetter"}]},
      {"type": "UrlLink", "text": "http://a.example"},
      {"type": "UrlLink", "text": "http://b.example"}]}])");
  editor.ImportJson(menu);
  // The texts are the name twice, each title from both entries, each URL, and the function text
  // built from the first URL only.
  const std::vector<std::string> texts =
      ItemSearchTexts(editor.Document(), *editor.Tree().NodeAt(9));
  EXPECT_EQ(texts, (std::vector<std::string>{"~1", "~1", "Weather", "Wetter", "http://a.example",
                                             "http://b.example", "URL http://a.example"}));
}

}  // namespace
}  // namespace trellune
