// Click spots on a scripted dialog: hit tests, cursors, spots over controls, and which
// addresses reach the desktop's opener.
#include "framework/FenClicks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/platform/BrowseWeb.h"
#include "base/platform/Dialog.h"
#include "base/platform/DialogScript.h"
#include "base/platform/MessageBox.h"
#include "base/platform/WinConst.h"
#include "base/platform/WinMisc.h"

namespace {

// Addresses handed to the opener, in call order. Nothing reaches a real browser while
// RecordingOpener is installed.
std::vector<std::string> g_Opened;
// The opener's answer: with 0 a launch succeeds, with -1 LaunchSpotURL has to report a failure.
int g_nOpenerResult = 0;
int RecordingOpener(const char* url) {
  g_Opened.push_back(url);
  return g_nOpenerResult;
}

// Answers at once with 1, so a launch that warns does not wait for a user, and keeps the request
// so the texts and buttons can be checked.
struct RecordingAlerts : IAlertBackend {
  std::vector<AlertRequest> shown;
  int ShowAlert(const AlertRequest& request) override {
    shown.push_back(request);
    return 1;
  }
};

// The dialog procedure a caller of the spots writes: initialisation and mouse messages go
// to the spots, Cancel ends the dialog.
CFenClicks* g_pClicks = nullptr;
// ClickProc returns 1 for WM_INITDIALOG whether or not the spots were set up, so their result is
// kept here to be read after Run().
bool g_bInitResult = false;
// The spots are asked before the Cancel check, so closing the dialog relies on OnMessage()
// returning false for WM_COMMAND; MouseMessagesReachTheSpots checks that.
INT ClickProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    g_bInitResult = g_pClicks->OnInitDialog(h);
    return 1;
  }
  if (g_pClicks->OnMessage(m, w, l)) return 1;
  if (m == WM_COMMAND && w == IDCANCEL) {
    EndDialog(h, IDCANCEL);
    return 1;
  }
  return 0;
}

RECT Rect(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }

class FenClicksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The control bounds are one past their last pixel, as the dialog layer gives them.
    m_Backend.DefineWindow("CLICKS", {Ctl(1001, "Visit our site", 10, 10, 200, 30),
                                      Ctl(1003, "https://example.org/news", 10, 40, 110, 60), Ctl(IDCANCEL, "Close")});
    Utils_SetUrlOpener(RecordingOpener);
    MessageBox_SetBackend(&m_Alerts);
    g_Opened.clear();
    g_nOpenerResult = 0;
    g_pClicks = &m_Clicks;
    m_Clicks.Init(nullptr, nullptr, "pointer", "grabbing");
  }
  // The opener, the alert backend and g_pClicks outlive the fixture, while m_Alerts and m_Clicks
  // do not. Resetting them keeps pointers to dead members from reaching the next test.
  void TearDown() override {
    Utils_SetUrlOpener(nullptr);
    MessageBox_SetBackend(nullptr);
    g_pClicks = nullptr;
  }
  static CDialogScriptBackend::Control Ctl(int32_t id, const char* text, int32_t l = 0, int32_t t = 0, int32_t r = 0,
                                           int32_t b = 0) {
    CDialogScriptBackend::Control c;
    c.id = id;
    c.text = text;
    // A control made without a rectangle, such as Cancel, has r == l == 0 and so counts as having
    // no bounds.
    c.hasBounds = r > l;
    c.left = l, c.top = t, c.right = r, c.bottom = b;
    return c;
  }
  // Plays the script, then closes the dialog.
  INT Run() {
    // The hit on Cancel goes to the end of the script, so a test has to queue its Call() and
    // Mouse() steps before Run().
    m_Backend.Hit(IDCANCEL);
    return DialogBox(nullptr, "CLICKS", nullptr, ClickProc);
  }
  // Cursors of the last dialog shown. Call it only after Run(), since back() needs at least one
  // showing.
  const std::vector<std::string>& Cursors() const { return m_Backend.Shown().back().cursors; }

  CDialogScriptBackend m_Backend;
  // Holds the address of m_Backend, so it is declared after it and destroyed before it.
  CDialogBackendScope m_Scope{&m_Backend};
  RecordingAlerts m_Alerts;
  CFenClicks m_Clicks;
};

TEST(FenClickSpot, EdgesAreInsideAndAClearedSpotHoldsNothing) {
  CFenClickSpot spot;
  EXPECT_FALSE(spot.IsValid());
  // The marker value itself is tried as x: a spot without a rectangle must not match a point just
  // because the numbers are equal.
  EXPECT_FALSE(spot.IsPointInSpot(kFenClickSpotNoRect, 0));
  spot.Init(Rect(10, 20, 30, 40), "http://example.org", 7);
  // The four corners and a middle point are inside; one pixel beyond each of the four edges is
  // outside.
  const struct {
    int x, y;
    bool inside;
  } rows[] = {
      {10, 20, true}, {30, 40, true}, {30, 20, true}, {10, 40, true}, {20, 30, true},
      {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false},
  };
  for (const auto& r : rows) EXPECT_EQ(spot.IsPointInSpot(r.x, r.y), r.inside) << r.x << "," << r.y;
  EXPECT_EQ(spot.GetControlID(), 7);

  // 20 + 300 = 320 characters, of which the spot keeps the first kFenClickSpotMaxURL instead of
  // refusing the address.
  const std::string longURL = "https://example.org/" + std::string(300, 'a');
  spot.SetURL(longURL.c_str());
  EXPECT_EQ(std::string(spot.GetURL()), longURL.substr(0, kFenClickSpotMaxURL));
  spot.SetURL(nullptr);
  EXPECT_STREQ(spot.GetURL(), "");

  spot.Clear();
  EXPECT_FALSE(spot.IsPointInSpot(20, 30));
  EXPECT_EQ(spot.GetControlID(), 0);
}

TEST_F(FenClicksTest, ThirtyTwoSpotsAtMostUntilTheNextInit) {
  // Left equals right and top equals bottom, yet each rectangle is accepted: with inclusive edges
  // it still holds one pixel.
  for (int i = 0; i < kFenClicksMaxSpots; ++i) EXPECT_TRUE(m_Clicks.AddSpot(Rect(i, 0, i, 0), "http://a.example", 0));
  // A full list refuses both kinds of spot, by rectangle and by control, and the count stays at
  // the maximum.
  EXPECT_FALSE(m_Clicks.AddSpot(Rect(0, 0, 1, 1), "http://b.example", 0));
  EXPECT_FALSE(m_Clicks.AddSpot(1003, "http://b.example"));
  EXPECT_EQ(m_Clicks.GetNumSpots(), kFenClicksMaxSpots);
  m_Clicks.Init(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(m_Clicks.GetNumSpots(), 0);
  EXPECT_TRUE(m_Clicks.AddSpot(Rect(0, 0, 1, 1), "http://b.example", 0));
}

// SetCursor() returns the index of the spot it found, or -1. The point (45, 45) lies in both
// rectangles and gives 0; x = 101 is one past the second one's right edge and gives -1 with the
// default cursor. A pressed button changes the cursor but opens nothing, which the last check
// confirms.
TEST_F(FenClicksTest, CursorFollowsTheFirstSpotUnderThePointer) {
  m_Clicks.AddSpot(Rect(0, 0, 50, 50), "https://first.example", 0);
  m_Clicks.AddSpot(Rect(40, 40, 100, 100), "https://second.example", 0);
  std::vector<int> found;
  m_Backend.Call([&](HWND) {
    found.push_back(m_Clicks.SetCursor(45, 45, 0));                  // both hold it: the first added wins
    found.push_back(m_Clicks.SetCursor(60, 60, kDialogKeyLButton));  // pressed
    found.push_back(m_Clicks.SetCursor(60, 60, kDialogKeyShift));    // other keys are not a press
    found.push_back(m_Clicks.SetCursor(101, 60, 0));
  });
  Run();
  EXPECT_EQ(found, (std::vector<int>{0, 1, 1, -1}));
  EXPECT_EQ(Cursors(), (std::vector<std::string>{"pointer", "grabbing", "pointer", "default"}));
  EXPECT_TRUE(g_Opened.empty());
}

// The values show a wrong sign at once: 40000 read as a signed 16-bit number would be -25536, and
// -3 read as unsigned would be 65533, both far outside the rectangle.
TEST_F(FenClicksTest, MouseMessagesReachTheSpots) {
  // x is the unsigned low half, y the signed high half of the position.
  m_Clicks.AddSpot(Rect(39990, -5, 40010, 0), "https://far.example", 0);
  m_Backend.Call([&](HWND) {
    EXPECT_FALSE(m_Clicks.OnMessage(WM_COMMAND, 0, MAKELONG(40000, -3)));
    // A move is taken even where there is no spot, and it sets the cursor: this is the first
    // "default" in the list checked below.
    EXPECT_TRUE(m_Clicks.OnMessage(kDialogMouseMove, 0, MAKELONG(5, 5)));
  });
  m_Backend.Mouse(kDialogMouseMove, 0, 40000, -3);
  m_Backend.Mouse(kDialogLButtonDown, kDialogKeyLButton, 40000, -3);
  m_Backend.Mouse(kDialogLButtonUp, 0, 40000, 1);  // released beside the spot: nothing opens
  // The bottom right corner still belongs to the spot, so this release opens the address. The
  // press at 40000 opened nothing by itself, which leaves exactly one entry in g_Opened.
  m_Backend.Mouse(kDialogLButtonUp, 0, 40010, 0);
  Run();
  // One cursor for each mouse message, releases included: the direct call first, then the four
  // scripted ones.
  EXPECT_EQ(Cursors(), (std::vector<std::string>{"default", "pointer", "grabbing", "default", "pointer"}));
  EXPECT_EQ(g_Opened, (std::vector<std::string>{"https://far.example"}));
  EXPECT_TRUE(m_Alerts.shown.empty());
}

// A spot added by control before the dialog exists is accepted but has no rectangle or address
// until WM_INITDIALOG. Its rectangle is then the control's bounds less one on the right and
// bottom, as spot edges are inclusive: 10, 40, 110, 60 becomes 10, 40, 109, 59.
TEST_F(FenClicksTest, SpotsOverControlsTakeTheirBoundsAndText) {
  ASSERT_TRUE(m_Clicks.AddSpot(1003));                              // its address: the control's text
  ASSERT_TRUE(m_Clicks.AddSpot(1001, "http://example.org/visit"));  // an address of its own
  EXPECT_FALSE(m_Clicks.GetSpot(0)->IsValid());
  EXPECT_STREQ(m_Clicks.GetSpot(0)->GetURL(), "");

  // These steps run while the dialog is open, so a control is looked up at once. The two refused
  // spots take no place in the list: 2 earlier ones and 1 added here make the 3 counted below.
  m_Backend.Call([&](HWND) {
    EXPECT_FALSE(m_Clicks.AddSpot(9999, "http://example.org"));  // the dialog is known now
    EXPECT_FALSE(m_Clicks.AddSpot(9999));
    EXPECT_TRUE(m_Clicks.AddSpot(1003));
  });
  m_Backend.Mouse(kDialogLButtonUp, 0, 109, 59);  // the control's last pixel
  m_Backend.Mouse(kDialogLButtonUp, 0, 110, 45);  // one past it
  Run();
  EXPECT_TRUE(g_bInitResult);
  ASSERT_EQ(m_Clicks.GetNumSpots(), 3);
  const RECT r = m_Clicks.GetSpot(0)->GetRect();
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{10, 40, 109, 59}));
  EXPECT_STREQ(m_Clicks.GetSpot(0)->GetURL(), "https://example.org/news");
  EXPECT_STREQ(m_Clicks.GetSpot(1)->GetURL(), "http://example.org/visit");
  EXPECT_EQ(m_Clicks.GetSpot(1)->GetRect().right, 199);
  EXPECT_STREQ(m_Clicks.GetSpot(2)->GetURL(), "https://example.org/news");
  EXPECT_EQ(m_Clicks.GetSpot(2)->GetControlID(), 1003);
  // Spots 0 and 2 cover the same control, but one release opens one address. The release at x =
  // 110 adds nothing.
  EXPECT_EQ(g_Opened, (std::vector<std::string>{"https://example.org/news"}));
}

// Init() has to forget the ended dialog as well as the spots. Otherwise the new spot would be
// looked up in a window that is gone. Its rectangle comes from the second showing: bottom 30 less
// one is 29.
TEST_F(FenClicksTest, ASecondShowingStartsFromInit) {
  m_Clicks.AddSpot(1003);
  Run();
  m_Clicks.Init(nullptr, nullptr, "pointer", "grabbing");
  // The first dialog has ended: the spot waits for the next one instead of failing.
  ASSERT_TRUE(m_Clicks.AddSpot(1001, "http://example.org/again"));
  EXPECT_FALSE(m_Clicks.GetSpot(0)->IsValid());
  Run();
  EXPECT_TRUE(g_bInitResult);
  EXPECT_EQ(m_Clicks.GetSpot(0)->GetRect().bottom, 29);
}

// Spots are set up in the order they were added. The first gets its rectangle, the second has no
// control and ends the set-up, and the third stays invalid although its control exists. The dialog
// still opens and closes, as ClickProc does not pass the failure on.
TEST_F(FenClicksTest, AMissingControlStopsTheSetUpThere) {
  m_Clicks.AddSpot(1003);
  m_Clicks.AddSpot(9999, "http://example.org");
  m_Clicks.AddSpot(1001, "http://example.org");
  Run();
  EXPECT_FALSE(g_bInitResult);
  EXPECT_TRUE(m_Clicks.GetSpot(0)->IsValid());
  EXPECT_FALSE(m_Clicks.GetSpot(2)->IsValid());
}

TEST_F(FenClicksTest, OnlyWebAndFolderAddressesAreOpened) {
  // The process number keeps test runs at the same time apart, and the blanks in the name make the
  // escaping matter.
  const auto folder = std::filesystem::temp_directory_path() / ("ardv clicks " + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string escaped = Utils_BrowsableURL(folder.c_str());  // file://... with the blanks escaped
  std::string withLocalhost = escaped;
  withLocalhost.insert(7, "localhost");
  // A web address goes to the opener unchanged, even with its scheme in capitals. Blanks, a line
  // break, other schemes and a missing scheme are refused. A file address has to name an existing
  // folder by its full path; an escaped zero byte or an escape cut short is refused too.
  const struct {
    std::string address;
    std::string opened;  // empty: refused with the warning box
  } rows[] = {
      {"http://example.org/scores?a=1&b=2", "http://example.org/scores?a=1&b=2"},
      {"HTTPS://example.org", "HTTPS://example.org"},
      {escaped, escaped},
      {withLocalhost, escaped},
      {"mailto:someone@example.org", ""},
      {"javascript:alert(1)", ""},
      {"ftp://example.org", ""},
      {"www.example.com", ""},  // no scheme: not taken as a web address
      {"/tmp", ""},
      {"http://example.org/a b", ""},
      {"http://example.org/a;$(reboot)\n", ""},
      {"file://relative/folder", ""},
      {"file:///surely/not/a/folder/here", ""},
      {"file:///tmp%00/x", ""},
      {"file:///tmp%2", ""},
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.address);
    g_Opened.clear();
    m_Alerts.shown.clear();
    // Init() empties the list, so the spot of each row is number 0.
    m_Clicks.Init(nullptr, nullptr, nullptr, nullptr);
    m_Clicks.AddSpot(Rect(0, 0, 10, 10), row.address.c_str(), 0);
    // The result is true exactly for the rows that name an opened address. No dialog is shown
    // here: a spot with its own rectangle can be launched without one.
    EXPECT_EQ(m_Clicks.LaunchSpotURL(0, "Cannot open", "The address cannot be opened."), !row.opened.empty());
    if (row.opened.empty()) {
      EXPECT_TRUE(g_Opened.empty());
      ASSERT_EQ(m_Alerts.shown.size(), 1u);
      EXPECT_EQ(m_Alerts.shown[0].caption, "Cannot open");
      EXPECT_EQ(m_Alerts.shown[0].text, "The address cannot be opened.");
      EXPECT_EQ(m_Alerts.shown[0].defaultButton, "OK");
      EXPECT_EQ(m_Alerts.shown[0].cancelButton, "");
    } else {
      EXPECT_EQ(g_Opened, (std::vector<std::string>{row.opened}));
      EXPECT_TRUE(m_Alerts.shown.empty());
    }
  }
  std::filesystem::remove_all(folder);
}

// A number outside the list gives false without a box, below 0 as well as one past the end. A
// refusal by the desktop gives false too, but after the opener was called once, and it shows the
// warning.
TEST_F(FenClicksTest, FailuresOfTheLaunchAreReported) {
  m_Clicks.AddSpot(Rect(0, 0, 10, 10), "https://example.org", 0);
  m_Alerts.shown.clear();
  // No such spot: nothing opens and nothing is shown.
  EXPECT_FALSE(m_Clicks.LaunchSpotURL(-1, "t", "x"));
  EXPECT_FALSE(m_Clicks.LaunchSpotURL(1, "t", "x"));
  EXPECT_TRUE(m_Alerts.shown.empty());
  // The desktop refused the address.
  g_nOpenerResult = -1;
  EXPECT_FALSE(m_Clicks.LaunchSpotURL(0, "t", "x"));
  EXPECT_EQ(g_Opened.size(), 1u);
  EXPECT_EQ(m_Alerts.shown.size(), 1u);
}

// Covers the overloads that take string numbers, for spots by rectangle and by control and for the
// texts of the warning. The number 599 has no string, yet the spot is added with an empty address,
// and launching it shows the box with strings 502 and 503.
TEST_F(FenClicksTest, AddressesAndErrorTextsFromTheStringTable) {
  SetStringResource(501, "https://example.org/from-table");
  SetStringResource(502, "Cannot open");
  SetStringResource(503, "Your browser did not start.");
  m_Clicks.AddSpot(Rect(0, 0, 10, 10), 501u, 0);
  m_Clicks.AddSpot(1001, 501u);
  m_Clicks.AddSpot(Rect(0, 0, 10, 10), 599u, 0);  // no such string: no address
  Run();
  EXPECT_STREQ(m_Clicks.GetSpot(0)->GetURL(), "https://example.org/from-table");
  EXPECT_STREQ(m_Clicks.GetSpot(1)->GetURL(), "https://example.org/from-table");
  EXPECT_STREQ(m_Clicks.GetSpot(2)->GetURL(), "");
  EXPECT_FALSE(m_Clicks.LaunchSpotURL(2, 502u, 503u));
  ASSERT_EQ(m_Alerts.shown.size(), 1u);
  EXPECT_EQ(m_Alerts.shown[0].caption, "Cannot open");
  EXPECT_EQ(m_Alerts.shown[0].text, "Your browser did not start.");
  // The string table is shared by the whole process, so the entries are taken out again for the
  // tests that follow.
  for (UINT id : {501u, 502u, 503u}) SetStringResource(id, nullptr);
}

}  // namespace
