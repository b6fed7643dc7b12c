// The "Notifiche" group of the "Scrivania" page: its two checks start on,
// and OK writes what the user left in them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

#include "config/global_data.h"
#include "support/test_app.h"
#include "ui/dialogs/preferences_dialog.h"

// Each box starts checked and is clicked once, so after OK both settings must read false.
TEST(NotificationSettingsTest, TheChecksOfTheScrivaniaPageWriteTheSettingsOnOk) {
  TempHome home;
  TPreferencesDialog dialog(std::make_unique<TPreferencesDlgNoProtection>(), nullptr);
  dialog.show();
  // Lets the shown dialog handle its queued events before its controls are looked up by name.
  QApplication::processEvents();
  // Each row ties a control's object name to its caption and to the setting OK must write. The
  // setting is held by reference, so the reads at the end go to the same setting object.
  const struct {
    const char* name;
    const char* caption;
    const BoolSetting& setting;
  } checks[] = {{"DesktopNotifications", "Notifiche sulla scrivania", settings::DesktopNotifications},
                {"TrayIcon", "Icona nell'area di notifica", settings::TrayIcon}};
  for (const auto& c : checks) {
    SCOPED_TRACE(c.name);
    auto* box = qobject_cast<QCheckBox*>(dialog.Control(c.name));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString::fromUtf8(c.caption));
    auto* group = qobject_cast<QGroupBox*>(box->parentWidget());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Notifiche"));
    EXPECT_TRUE(box->isChecked());
    box->click();
  }
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("OK")) b->click();
  EXPECT_FALSE(GlobalData().Read(settings::DesktopNotifications));
  EXPECT_FALSE(GlobalData().Read(settings::TrayIcon));
}
