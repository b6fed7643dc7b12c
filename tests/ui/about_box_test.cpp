// "Informazioni sul programma" driven offscreen: the about picture of the
// home at its own size, closed by a click, and the text box when the
// picture is missing or damaged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>

#include "support/test_app.h"
#include "support/view/dialog_driving.h"
#include "support/view/mouse_click.h"
#include "ui/dialogs/about_box.h"
#include "web/gif_picture.h"

namespace {

std::string ShippedAboutPicture() {
  return ReadWholeFile(std::string(MURMEL_TEST_DATA_DIR) + "/../../data/About.cod");
}

// Opens the about box as the menu does and runs `inside` while it is up;
// whatever is still open afterwards is closed, so a failed check cannot
// leave the test waiting on a modal window.
void WhileAboutIsOpen(const std::function<void(QWidget* modal)>& inside) {
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    inside(QApplication::activeModalWidget());
    if (QWidget* left = QApplication::activeModalWidget()) left->close();
  });
  ShowAboutBox(nullptr);
  EXPECT_TRUE(ran);
}

TEST(AboutBox, ShowsThePictureBorderlessAtItsSizeAndAClickClosesIt) {
  TempHome home;
  home.WriteFile("About.cod", ShippedAboutPicture());
  const auto picture = LoadAboutPicture();
  ASSERT_TRUE(picture);
  QPointer<TAboutBox> seen;
  WhileAboutIsOpen([&](QWidget* modal) {
    seen = qobject_cast<TAboutBox*>(modal);
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->isVisible());
    EXPECT_EQ(seen->size(), QSize(400, 260));
    EXPECT_TRUE(seen->windowFlags() & Qt::FramelessWindowHint);
    const QImage shown = seen->grab().toImage();
    for (const QPoint at : {QPoint(0, 0), QPoint(200, 60), QPoint(399, 259)})
      EXPECT_EQ(shown.pixel(at), picture->At(at.x(), at.y())) << at.x() << "," << at.y();
    SaveShot(*seen, "about");
    Click(seen, QPoint(390, 250));
    EXPECT_FALSE(seen->isVisible());
  });
  EXPECT_TRUE(seen.isNull());  // released when the box returned
}

TEST(AboutBox, TheTransparentColourShowsTheWindowBehindThePicture) {
  const auto picture = DecodeGif(ReadWholeFile(std::string(MURMEL_TEST_DATA_DIR) + "/pictures/about_plain.gif"));
  ASSERT_TRUE(picture);
  TAboutBox box(*picture);
  EXPECT_EQ(box.size(), QSize(12, 8));
  const QImage shown = box.grab().toImage();
  EXPECT_EQ(shown.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(shown.pixel(7, 0), 0xFF0000FFu);
  EXPECT_EQ(QColor(shown.pixel(0, 7)), box.palette().color(QPalette::Window));
}

TEST(AboutBox, WithoutASoundPictureTheTextBoxStandsIn) {
  struct Case {
    const char* what;
    std::optional<std::string> content;  // none: no file
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"cut short", ShippedAboutPicture().substr(0, 500)},
      {"not a picture", "[About]\nText=Murmel\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempHome home;
    if (c.content) home.WriteFile("About.cod", *c.content);
    WhileAboutIsOpen([&](QWidget* modal) {
      auto* text = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->windowTitle(), "Informazioni sul programma");
      EXPECT_EQ(text->text(), "Murmel\nclient IRC per il desktop");
      if (!c.content) SaveShot(*text, "about-testo");
    });
  }
}

}  // namespace
