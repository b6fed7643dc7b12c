// What the engine tells the desktop while the program is in the
// background: server lines in, notices out (through the recording desktop's
// services), and what a click on a notice brings up.
#include <memory>

#include "config/global_data.h"
#include "irc/state/target_list.h"
#include "irc/windows/main_form.h"
#include "irc/windows/tray_status.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"

namespace {

class DesktopNoticesTest : public LinkFixture {
 protected:
  // The notices told because of one server line.
  std::vector<TDesktopNotice> NoticesFor(const std::string& line) {
    RecordedUIServices().notices.clear();
    Recv(line);
    return RecordedUIServices().notices;
  }
};

}  // namespace

TEST_F(DesktopNoticesTest, WhatIsToldAndWhatIsNot) {
  JoinChannel("#c");
  const struct {
    const char* line;
    const char* summary;  // nullptr: nothing told
    const char* body;
  } cases[] = {
      {":bob!u@h PRIVMSG me :ciao, ci sei?", "Messaggio privato da bob", "ciao, ci sei?"},
      {":bob!u@h PRIVMSG me :\x01" "ACTION saluta\x01", "Messaggio privato da bob", "* bob saluta"},
      {":bob!u@h PRIVMSG #c :me: guarda \x02qui\x02", "Messaggio in evidenza su #c da bob", "me: guarda qui"},
      {":bob!u@h INVITE me :#segreto", "Invito su #segreto da bob", "bob ti invita su #segreto"},
      // A channel line that does not name the user, a notice, an action in
      // a channel: the channel's window is enough.
      {":bob!u@h PRIVMSG #c :ciao a tutti", nullptr, nullptr},
      {":bob!u@h NOTICE me :avviso", nullptr, nullptr},
      {":bob!u@h PRIVMSG #c :\x01" "ACTION saluta me\x01", nullptr, nullptr},
      // "meglio" does not name "me".
      {":bob!u@h PRIVMSG #c :meglio tardi", nullptr, nullptr},
      // The user's own lines, as another program on the same nick sends them.
      {":me!u@h PRIVMSG #c :me: appunto", nullptr, nullptr},
      {":me!u@h PRIVMSG me :nota per me", nullptr, nullptr},
      // CTCP requests are answered, not told.
      {":bob!u@h PRIVMSG me :\x01VERSION\x01", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::vector<TDesktopNotice> notices = NoticesFor(c.line);
    if (!c.summary) {
      EXPECT_TRUE(notices.empty()) << notices.front().summary;
      continue;
    }
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].summary, c.summary);
    EXPECT_EQ(notices[0].body, c.body);
    EXPECT_TRUE(notices[0].popup);
    EXPECT_TRUE(notices[0].bringUp);
  }
}

TEST_F(DesktopNoticesTest, SettingsDecidePopupAndTray) {
  const struct {
    bool notifications, tray;
    int told;
    bool popup;
  } cases[] = {{true, true, 1, true}, {false, true, 1, false}, {true, false, 1, true}, {false, false, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.notifications) + " " + std::to_string(c.tray));
    GlobalData().Write(settings::DesktopNotifications, c.notifications);
    GlobalData().Write(settings::TrayIcon, c.tray);
    const std::vector<TDesktopNotice> notices = NoticesFor(":bob!u@h PRIVMSG me :ciao");
    ASSERT_EQ(static_cast<int>(notices.size()), c.told);
    if (c.told) {
      EXPECT_EQ(notices[0].popup, c.popup);
    }
  }
}

TEST_F(DesktopNoticesTest, NothingWhileTheProgramIsActive) {
  TRecordingDesktop desktop;
  TMainForm main(desktop);
  main.ApplicationActivated(true);
  EXPECT_TRUE(NoticesFor(":bob!u@h PRIVMSG me :ciao").empty());
  main.ApplicationActivated(false);
  EXPECT_EQ(NoticesFor(":bob!u@h PRIVMSG me :ciao di nuovo").size(), 1u);
}

TEST_F(DesktopNoticesTest, AClickBringsTheConversationBackWhileItIsThere) {
  GlobalData().Write(settings::IconizeNews, true);
  const std::vector<TDesktopNotice> notices = NoticesFor(":bob!u@h PRIVMSG me :ciao");
  ASSERT_EQ(notices.size(), 1u);
  TChatForm* window = Window("bob");
  ASSERT_NE(window, nullptr);
  // A stranger's window opened on the taskbar, as the setting asks.
  ASSERT_TRUE(window->IsMinimized());
  EXPECT_TRUE(notices[0].bringUp());
  EXPECT_FALSE(window->IsMinimized());
  // The user closed the conversation since: nothing to bring up.
  link.Targets().RemoveTarget("bob");
  EXPECT_FALSE(notices[0].bringUp());
  // The link has gone too: still no harm.
  owned.reset();
  EXPECT_FALSE(notices[0].bringUp());
}

TEST(TrayStatusTest, CountsTheUnreadUntilTheUserIsBack) {
  TTrayStatus tray;
  EXPECT_EQ(tray.ToolTip(), "Murmel");
  TDesktopNotice first, second;
  first.summary = "Messaggio privato da bob";
  second.summary = "Invito su #c da anna";
  tray.Unread(first);
  EXPECT_EQ(tray.ToolTip(), "Murmel - 1 novità\nMessaggio privato da bob");
  tray.Unread(second);
  EXPECT_EQ(tray.UnreadCount(), 2);
  EXPECT_EQ(tray.ToolTip(), "Murmel - 2 novità\nInvito su #c da anna");
  tray.Seen();
  EXPECT_FALSE(tray.HasUnread());
  EXPECT_EQ(tray.ToolTip(), "Murmel");
}
