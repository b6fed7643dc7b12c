// An away member's nick is painted greyed, in the list's colours and in the
// selection's, and a present member's nick is painted as always.
#include <gtest/gtest.h>

#include <QImage>

#include "support/listed_members.h"
#include "ui/windows/nick_list_widget.h"

namespace {

// How far the text of a row stands out from the row's background: the
// largest distance (summed over the channels) of any pixel of the text cell.
int Contrast(const QImage& image, const QRect& cell, QRgb background) {
  int most = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      most = std::max(most, std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                                std::abs(qBlue(p) - qBlue(background)));
    }
  return most;
}

TEST(NickListAwayTest, AwayNickIsGreyedSelectedOrNot) {
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    Listed listed;
    TIRCUserList& list = listed.list;
    // Text of the same width on both rows, so that only the colour differs.
    listed.members.Add("mmmmm", "", false, false);
    listed.members.Add("nnnnn", "", false, false);
    listed.members.SetAway("nnnnn", true);
    ASSERT_TRUE(TIRCUserList::Greyed(list.Item(1)));
    TNickListWidget widget(list);
    widget.resize(140, 120);
    widget.show();
    const QRgb background = selected ? widget.palette().color(QPalette::Highlight).rgb() : QColor(Qt::white).rgb();
    const int h = list.ItemsHeight();
    const int iconWidth = h + 1;
    int contrast[2];
    for (int row = 0; row < 2; ++row) {
      if (selected) list.MousePress(row, true);
      const QImage painted = widget.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The text cell, inside the focus rectangle drawn on the row's edges.
      const QRect cell(iconWidth + 1, row * h + 1, painted.width() - iconWidth - 2, h - 2);
      contrast[row] = Contrast(painted, cell, background);
    }
    // Still readable, but clearly fainter than a present member's nick.
    EXPECT_GT(contrast[1], 100);
    EXPECT_LT(contrast[1], contrast[0] * 3 / 4);
  }
}

}  // namespace
