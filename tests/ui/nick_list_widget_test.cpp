// The nick list's rows, painted offscreen: each row's text sits exactly
// where Qt's own vertically centred, cut-at-the-edge text drawing puts it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "support/listed_members.h"
#include "ui/windows/nick_list_widget.h"

TEST(NickListWidgetTest, RowTextsAreDrawnAsQtDrawsThem) {
  Listed listed;
  TIRCUserList& list = listed.list;
  for (const char* nick : {"anna", "Bruno_", "carla[x]", "unnicknamemoltolungochenoncinstanellacolonna", "zé"})
    listed.members.Add(nick, "", false, false);
  listed.members.Add("dario", "", false, true);
  listed.members.Add("elena", "", true, false);
  TNickListWidget widget(list);
  widget.resize(140, 200);
  widget.show();
  list.MousePress(2, true);  // a selected row, in the highlight colours

  const QImage painted = widget.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int h = list.ItemsHeight();
  const int iconWidth = h + 1;
  const QPalette& pal = widget.palette();
  for (int i = 0; i < list.Count(); ++i) {
    SCOPED_TRACE(list.Item(i).Nick);
    const TChannelUser& user = list.Item(i);
    const bool selected = list.IsSelected(i);
    const QRect text(iconWidth + 1, i * h + 1, widget.viewport()->width() - iconWidth - 2, h - 1);
    QImage expected(painted.size(), QImage::Format_RGB32);
    QPainter painter(&expected);
    painter.fillRect(expected.rect(), selected ? pal.color(QPalette::Highlight) : QColor(Qt::white));
    painter.setFont(widget.font());
    painter.setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::fromUtf8(TIRCUserList::DisplayText(user)));
    painter.end();
    // From the text's left edge to the list's right one: a nick too long for
    // the column stops at the text's edge.
    const QRect row(text.left(), text.top(), painted.width() - text.left(), text.height());
    EXPECT_EQ(painted.copy(row), expected.copy(row));
  }
}
