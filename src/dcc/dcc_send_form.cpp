/*
 * Offers one file to one receiver. SetFile opens and measures the file, and SetNick names the
 * receiver; whichever of the two comes second starts listening on a free port through TryToListen.
 * SessionAvailable accepts the first connection, stops listening, and hands the connection, the
 * file descriptor, the block size and the shared counts to a TTransferThread, whose end comes back
 * to Ended. Interrupted, Closed and the destructor each reset the thread before closing the socket
 * or file it uses.
 */
#include "dcc/dcc_send_form.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


#include "config/global_data.h"
#include "dcc/dcc_texts.h"
#include "dcc/transfer_thread.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/windows/desktop_notices.h"
#include "platform/event_loop.h"
#include "text/positional_format.h"

namespace {

using dcc_texts::kCannotMeasure;
using dcc_texts::kInterrupted;
using dcc_texts::kReadError;
using dcc_texts::kTooLarge;

std::size_t BlockSizeSetting() {
  const int size = GlobalData().Read(settings::PacketSize);
  // A setting outside 1..65536, zero and negatives included, falls back to 512-byte blocks.
  return static_cast<std::size_t>(size >= 1 && size <= 65536 ? size : 512);
}

}  // namespace

TDCCSendForm::TDCCSendForm() : TDccTransferForm(dcc_texts::kSendSpeed), blockSize_(BlockSizeSetting()) {
  socket_.NoDelay = true;
  socket_.OnSessionAvailable = [this](TSockets&, int) { SessionAvailable(); };
  socket_.OnErrorOccurred = [this](TSockets&, int, int, const std::string&) { Interrupted(); };
}

TDCCSendForm::~TDCCSendForm() {
  DropView();
  transfer_.reset();  // the thread reads the file: it stops first
  if (fd_ >= 0) ::close(fd_);
}

bool TDCCSendForm::SetFile(const std::string& path) {
  // The same path, with the file still open, answers true without measuring it again.
  if (path == fileName_ && fd_ >= 0) return true;
  if (fd_ >= 0) ::close(fd_);
  fileName_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st{};
  // Anything but a regular file, such as a folder or a missing path, is refused, and fileName_
  // becomes "Error".
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    fileName_ = "Error";
    UIServices().ErrorBox(kCannotMeasure);
    return false;
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
  // Here fileName_ keeps the path while fd_ becomes -1, so TryToListen will not start.
  if (size_ > kLargestFile) {
    ::close(fd_);
    fd_ = -1;
    UIServices().ErrorBox(kTooLarge);
    return false;
  }
  TryToListen();
  return true;
}

void TDCCSendForm::SetNick(const std::string& nick) {
  nick_ = nick;
  TryToListen();
}

void TDCCSendForm::TryToListen() {
  // Listening needs both an open file and a nick; an existing connection or listener means there
  // is nothing more to do.
  if (fd_ < 0 || nick_.empty() || connected_ || Listening()) return;
  socket_.ListenOnFreePort();
}

void TDCCSendForm::SessionAvailable() {
  if (connected_) return;
  if (socket_.Accept() < 0) return;
  // Only one receiver is served: the listener closes once a connection is accepted.
  socket_.CancelListen();
  const int connection = socket_.ReleaseConnection();
  if (connection < 0) return;
  connected_ = true;
  busy_ = true;
  waitingText_ = "Connesso!";
  StartSpeedTimer();
  StartRefresh();
  Changed();
  transfer_ = std::make_unique<TTransferThread>(
      connection,
      [file = fd_, size = size_, block = blockSize_, counts = &counts_](int socket) {
        return SendFile(socket, file, size, block, *counts);
      },
      [this](TTransferEnd end) { Ended(end); });
}

void TDCCSendForm::Ended(TTransferEnd end) {
  // An end that arrives after completion or while the window is closing is dropped.
  if (complete_ || Closing()) return;
  switch (end) {
    case TTransferEnd::Complete:
      complete_ = true;
      busy_ = false;
      Changed();
      CloseWindow();
      // The window is gone with the transfer: a click brings up the main bar.
      TellDesktop({TNoticeKind::FileSent, nick_, ShownName(), "", false, false});
      return;
    case TTransferEnd::FileError:
    case TTransferEnd::SocketError:
      // A block that cannot be read or cannot go out: the error box, and the
      // window goes (the box is modal: it opens after the event in hand).
      CloseWindow();
      platform::PostToLoop([] { UIServices().ErrorBox(kReadError); });
      return;
    default: Interrupted();  // the receiver left, or acknowledged what was never sent
  }
}

void TDCCSendForm::Interrupted() {
  if (complete_ || Closing()) return;
  transfer_.reset();
  socket_.Disconnect(true);
  StopTimers();
  // Clearing connected_ lets TryToListen listen again when a later SetFile or SetNick call comes.
  connected_ = false;
  busy_ = false;
  waitingText_ = kInterrupted;
  figuresShown_ = false;
  Changed();
}

// With no "/", find_last_of gives npos, and npos+1 wraps to 0, so the whole name is kept.
std::string TDCCSendForm::ShownName() const { return fileName_.substr(fileName_.find_last_of('/') + 1); }

std::string TDCCSendForm::Caption() const {
  if (waitingText_ == kInterrupted) return kInterrupted;
  if (minimized_) {
    // Progress counts acknowledged bytes, capped at the size: 512 of 2048 gives 25, and an empty
    // file reads as 100.
    const std::uint64_t percent = size_ == 0 ? 100 : std::min<std::uint64_t>(counts_.acknowledged, size_) * 100 / size_;
    return FormatPositional(dcc_texts::kSendingProgress, {std::to_string(percent), ShownName(), nick_});
  }
  return FormatPositional(dcc_texts::kSendingTo, {nick_});
}

void TDCCSendForm::Closed() {
  StopTimers();
  busy_ = false;
  // The thread stops before the descriptor it reads is closed below.
  transfer_.reset();
  socket_.CancelListen();
  socket_.Disconnect(!complete_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
