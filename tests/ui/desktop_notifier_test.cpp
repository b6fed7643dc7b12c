// The notifier against a notification service of the test's own, on a
// private session bus: the service records every call. It advertises no
// markup, as some services that render it anyway do; the notifier escapes
// all the same, and a burst of a thousand messages makes a few calls.
#include "ui/desktop/desktop_notifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <cstdlib>
#include <vector>

#include "platform/event_loop.h"
#include "support/private_notice.h"
#include "support/test_app.h"

namespace {

// Plays the notification service on the private bus under the standard interface name. Notify
// records the summary and body of each call and returns the new call count as the id, so ids start
// at 1.
class TRecordingNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  struct TCall {
    QString summary, body;
  };
  std::vector<TCall> calls;

 public Q_SLOTS:
  // Lists body and actions but not markup.
  QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
  uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body, const QStringList&,
              const QVariantMap&, int) {
    calls.push_back({summary, body});
    return static_cast<uint>(calls.size());
  }
};

class DesktopNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips the test when no dbus-daemon is on PATH.
    if (QStandardPathsFindDaemon().isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    folder = QString::fromStdString(MakeTempFolder("murmel-bus"));
    QFile config(folder + "/bus.conf");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // The bus listens on a socket inside the temp folder and allows any message, eavesdropping and
    // name ownership, so the recorder may own the notification name.
    config.write(QStringLiteral(
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:path=%1/bus</listen><auth>EXTERNAL</auth>"
                     "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                     "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                     .arg(folder)
                     .toUtf8());
    config.close();
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--config-file=") + folder + "/bus.conf", QStringLiteral("--nofork"),
                  QStringLiteral("--nosyslog")});
    ASSERT_TRUE(daemon.waitForStarted(5000));
    // The daemon creates the socket file only after it starts, so connecting before it exists
    // would fail.
    ASSERT_TRUE(platform::RunLoopUntil([&] { return QFile::exists(folder + "/bus"); }, 5000));
    address = QStringLiteral("unix:path=") + folder + "/bus";
    // Before the notifier first reaches for the session bus.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8().constData(), 1);
    // A named connection, separate from the session bus the notifier will use; TearDown drops it
    // by the same name.
    QDBusConnection service = QDBusConnection::connectToBus(address, QStringLiteral("recorder"));
    ASSERT_TRUE(service.isConnected());
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &recorder,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus(QStringLiteral("recorder"));
    daemon.kill();
    daemon.waitForFinished(3000);
    // The folder is empty when the test was skipped before it was made.
    if (!folder.isEmpty()) QDir(folder).removeRecursively();
  }
  // Looks in each colon-separated PATH directory in turn and returns the first full path found, or
  // an empty string when none holds the daemon.
  static QString QStandardPathsFindDaemon() {
    for (const QString& dir : QString::fromLocal8Bit(std::getenv("PATH")).split(':'))
      if (QFile::exists(dir + "/dbus-daemon")) return dir + "/dbus-daemon";
    return {};
  }

  QString folder, address;
  QProcess daemon;
  TRecordingNotifications recorder;
};

}  // namespace

TEST_F(DesktopNotifierTest, MarkupIsEscapedAndABurstMakesFewCalls) {
  TDesktopNotifier notifier;
  // Tags and the ampersand in the sender and the text must come back as entities even though
  // markup is not advertised, while the double quotes stay as they are.
  notifier.Show(PrivateNotice("<b>bob</b>", "guarda <i>qui</i> & <a href=\"x\">là</a>"));
  ASSERT_TRUE(platform::RunLoopUntil([&] { return recorder.calls.size() == 1; }, 5000));
  EXPECT_EQ(recorder.calls[0].summary, QStringLiteral("Messaggio privato da &lt;b&gt;bob&lt;/b&gt;"));
  EXPECT_EQ(recorder.calls[0].body,
            QStringLiteral("guarda &lt;i&gt;qui&lt;/i&gt; &amp; &lt;a href=\"x\"&gt;là&lt;/a&gt;"));

  // A thousand in a burst: the two the span still allows, then one
  // gathered notice once the span has passed.
  for (int i = 0; i < 1000; ++i) notifier.Show(PrivateNotice("bob", "riga " + std::to_string(i)));
  // After the first call, two messages pass one by one, then one gathered notice follows: 1000
  // minus those two gives 998, with the last message as its body.
  ASSERT_TRUE(platform::RunLoopUntil([&] { return recorder.calls.size() == 4; }, 5000));
  // Waits another 500 ms with nothing to stop it, to confirm that no fifth call arrives.
  platform::RunLoopUntil([] { return false; }, 500);
  ASSERT_EQ(recorder.calls.size(), 4u);
  EXPECT_EQ(recorder.calls[1].body, QStringLiteral("riga 0"));
  EXPECT_EQ(recorder.calls[2].body, QStringLiteral("riga 1"));
  EXPECT_EQ(recorder.calls[3].summary, QStringLiteral("998 messaggi privati da bob"));
  EXPECT_EQ(recorder.calls[3].body, QStringLiteral("riga 999"));
}

#include "desktop_notifier_test.moc"
