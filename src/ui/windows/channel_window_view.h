#pragma once
// The channel window: the conversation with the join/part view above it,
// the painted nick list beside it with the operator tools panel, the status
// bar (four text panels and the hint drawn with its formatting codes), and
// the popup menus the behaviour describes.
#include <memory>
#include <vector>

#include "ui/windows/chat_window_view.h"

class QLabel;
class QMenu;
class QVBoxLayout;
class TChannelForm;
class TBannerView;
class TChannelMenus;
class TFormattedLabel;
class TNickListWidget;
class TOpToolsPanel;
class TRepaintPacer;
struct TPopupItem;

class TChannelWindowView : public TChatWindowView {
  Q_OBJECT
 public:
  explicit TChannelWindowView(TChannelForm& form);
  ~TChannelWindowView() override;
  void Detach() override;
  void ApplyColors() override;

  TNickListWidget* NickList() const { return nickList_; }
  TOpToolsPanel* OpTools() const { return opTools_; }
  TBannerView* Banner() const { return banner_; }

  // The popups, built from the behaviour's items as they are now; the caller
  // shows them. Null once the window is detached.
  QMenu* MakeUsersMenu();
  QMenu* MakeChannelMenu();

 private:
  void RefreshStatus();
  void RefreshJoinPartPanel();
  void RefreshOpTools();
  void Popup(QMenu* menu, const QPoint& globalPos);
  QMenu* MakeMenu(const std::vector<TPopupItem>& items);

  TChannelForm* channel_;
  std::unique_ptr<TChannelMenus> menus_;
  TIRCViewWidget* joinPartView_ = nullptr;
  QWidget* nickPanel_ = nullptr;
  QVBoxLayout* nickPanelLayout_ = nullptr;
  TNickListWidget* nickList_ = nullptr;
  TBannerView* banner_ = nullptr;
  TOpToolsPanel* opTools_ = nullptr;
  QLabel* status_[4] = {};
  TFormattedLabel* hint_ = nullptr;
  TRepaintPacer* statusRefresh_ = nullptr;
};
