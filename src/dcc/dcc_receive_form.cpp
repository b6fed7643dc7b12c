#include "dcc/dcc_receive_form.h"

#include <fcntl.h>
#include <unistd.h>

#include "config/global_data.h"
#include "dcc/dcc_texts.h"
#include "dcc/dcc_transfer_text.h"
#include "dcc/transfer_thread.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/windows/desktop_notices.h"
#include "platform/event_loop.h"
#include "text/positional_format.h"

using dcc_texts::kInterrupted;
using dcc_texts::kWriteError;

TDCCRecvForm::TDCCRecvForm(std::string targetPath, std::string nick, std::uint64_t size, std::string address,
                           std::string port)
    : TDccTransferForm(dcc_texts::kReceiveSpeed), targetPath_(std::move(targetPath)) {
  nick_ = std::move(nick);
  size_ = size;
  socket_.IPAddr = std::move(address);
  socket_.Port = std::move(port);
  socket_.NoDelay = true;
  socket_.OnSessionConnected = [this](TSockets&, int) { Connected(); };
  socket_.OnErrorOccurred = [this](TSockets&, int, int, const std::string& msg) {
    if (complete_ || Closing()) return;
    statusText_ = FormatPositional(dcc_texts::kError, {msg});
    busy_ = false;
    Changed();
  };
}

TDCCRecvForm::~TDCCRecvForm() { DropView(); }

void TDCCRecvForm::Start() {
  StartSpeedTimer();
  busy_ = true;
  socket_.SConnect();
}

std::string TDCCRecvForm::Caption() const {
  if (!counts_.started) return FormatPositional(dcc_texts::kReceivingFrom, {nick_});
  if (minimized_) return FormatPositional(dcc_texts::kReceivingProgress, {targetPath_, std::to_string(Progress() / 10)});
  return dcc_texts::kReceiving;
}

void TDCCRecvForm::Connected() {
  // A sender may well connect and say nothing for an empty file: the file
  // exists, complete, as soon as the connection does.
  if (size_ == 0) {
    const int fd = ::open(targetPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail();
    ::close(fd);
    counts_.started = true;
    socket_.Text(std::string(4, '\0'));
    socket_.Disconnect(false);
    return Finish();
  }
  const int connection = socket_.ReleaseConnection();
  if (connection < 0) return;
  StartRefresh();
  transfer_ = std::make_unique<TTransferThread>(
      connection,
      [path = targetPath_, size = size_, counts = &counts_](int socket) { return ReceiveFile(socket, path, size, *counts); },
      [this](TTransferEnd end) { Ended(end); });
}

void TDCCRecvForm::Ended(TTransferEnd end) {
  if (complete_ || Closing()) return;
  switch (end) {
    case TTransferEnd::Complete: return Finish();
    case TTransferEnd::FileError: return Fail();
    default:
      // What arrived stays on disk; the user sees the transfer did not finish.
      transfer_.reset();
      StopTimers();
      busy_ = false;
      figuresShown_ = false;
      statusText_ = kInterrupted;
      Changed();
  }
}

void TDCCRecvForm::Finish() {
  complete_ = true;
  busy_ = false;
  transfer_.reset();  // the last acknowledgement still goes out
  const TGlobalData& data = GlobalData();
  if (data.Read(settings::DCCOpenFiles) &&
      DccOpensReceivedFile(targetPath_, data.Read(settings::OpenMode), data.Read(settings::OpenOnlyExts),
                           data.Read(settings::OpenExcludeExts)))
    UIServices().OpenWithDesktop(targetPath_);
  Changed();
  CloseWindow();
  // The window is gone with the transfer: a click brings up the main bar.
  TellDesktop({TNoticeKind::FileReceived, nick_, targetPath_.substr(targetPath_.find_last_of('/') + 1), "", false, false});
}

void TDCCRecvForm::Fail() {
  if (Closing()) return;
  CloseWindow();
  // The box is modal: it opens after the event in hand has returned.
  platform::PostToLoop([] { UIServices().ErrorBox(kWriteError); });
}

void TDCCRecvForm::Closed() {
  StopTimers();
  busy_ = false;
  transfer_.reset();
  socket_.OnSessionConnected = nullptr;
  socket_.Disconnect(!complete_);
}
