/*
 * Tests the character map dialog by sending synthetic key and mouse events straight to its grid
 * widget, then checking the selected character and the dialog's result. SetUp builds a fresh
 * dialog for each test.
 */
#include "ui/dialogs/char_map_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <memory>
#include <QMouseEvent>


namespace {

class CharMapDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = std::make_unique<TCharMapDialog>();
  }
  // Key presses go to the grid widget rather than the dialog, so the grid's own key handling is
  // what gets tested.
  void Key(int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog_->GridWidget(), &press);
  }
  // Every event carries the left button as both the button and the held buttons, so a MouseMove
  // after a press counts as a drag.
  void Mouse(QEvent::Type type, QPoint p) {
    QMouseEvent event(type, QPointF(p), dialog_->GridWidget()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog_->GridWidget(), &event);
  }
  std::unique_ptr<TCharMapDialog> dialog_;
};

TEST_F(CharMapDialogTest, ArrowKeysWrapAroundAndEnterConfirms) {
  // The selection starts at 32, and Left from there wraps to 255.
  EXPECT_EQ(dialog_->SelectedChar(), 32);
  Key(Qt::Key_Left);
  EXPECT_EQ(dialog_->SelectedChar(), 255);
  Key(Qt::Key_Right);
  EXPECT_EQ(dialog_->SelectedChar(), 32);
  Key(Qt::Key_Up);
  EXPECT_EQ(dialog_->Grid().Selected(), 192);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(dialog_->Grid().Selected(), 32);
  // result() stays Rejected until Return accepts.
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  Key(Qt::Key_Return);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

TEST_F(CharMapDialogTest, DraggingSelectsAndADoubleClickConfirms) {
  Mouse(QEvent::MouseButtonPress, QPoint(3, 3));
  // The points assume cells 14 pixels wide and 17 high: here 32 + 6*32 + 8 = 232.
  Mouse(QEvent::MouseMove, QPoint(14 * 8 + 3, 17 * 6 + 3));  // column 8, row 6
  EXPECT_EQ(dialog_->SelectedChar(), 32 + 6 * 32 + 8);
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  // A double click selects 32 + 2*32 + 4 = 100 and accepts at once.
  Mouse(QEvent::MouseButtonDblClick, QPoint(14 * 4 + 3, 17 * 2 + 3));
  EXPECT_EQ(dialog_->SelectedChar(), 32 + 2 * 32 + 4);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
}

}  // namespace
