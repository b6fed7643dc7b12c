#include "dcc/dcc_receive_form.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "config/global_data.h"
#include "dcc/dcc_transfer_text.h"
#include "irc/ui_services.h"
#include "platform/event_loop.h"

namespace {

constexpr const char* kWriteError = "Errore nella creazione o scrittura del file";
constexpr const char* kInterrupted = "Trasferimento interrotto!!";

int Percent(std::uint64_t part, std::uint64_t whole, int scale) {
  if (whole == 0) return scale;
  if (part >= whole) return scale;
  return static_cast<int>(part * static_cast<std::uint64_t>(scale) / whole);
}

}  // namespace

TDCCRecvForm::TDCCRecvForm(std::string targetPath, std::string nick, std::uint64_t size, std::string address,
                           std::string port)
    : targetPath_(std::move(targetPath)), nick_(std::move(nick)), size_(size) {
  socket_.IPAddr = std::move(address);
  socket_.Port = std::move(port);
  socket_.MaximumReceiveLength = kReadSize;
  socket_.NoDelay = true;
  socket_.OnDataAvailable = [this](TSockets&, int) { DataAvailable(); };
  socket_.OnSessionConnected = [this](TSockets&, int) { Connected(); };
  socket_.OnSessionClosed = [this](TSockets&, int) { PeerClosed(); };
  socket_.OnErrorOccurred = [this](TSockets&, int, int, const std::string& msg) {
    if (complete_ || Closing()) return;
    statusText_ = "Errore: " + msg;
    busy_ = false;
    Changed();
  };
  speedTimer_.OnTimeout = [this] { SpeedTick(); };
}

TDCCRecvForm::~TDCCRecvForm() {
  if (fd_ >= 0) ::close(fd_);
}

void TDCCRecvForm::Start() {
  speedTimer_.Start(kSpeedIntervalMs);
  busy_ = true;
  socket_.SConnect();
}

int TDCCRecvForm::Progress() const { return Percent(received_, size_, 1000); }

std::string TDCCRecvForm::Caption() const {
  if (!dataSeen_) return "Ricezione file da " + nick_;
  if (minimized_) return "Ricezione di " + targetPath_ + " [" + std::to_string(Percent(received_, size_, 100)) + "%]";
  return "Ricezione file";
}

void TDCCRecvForm::SetMinimized(bool minimized) {
  minimized_ = minimized;
  Changed();
}

bool TDCCRecvForm::OpenTarget() {
  if (started_) return fd_ >= 0;
  started_ = true;
  fd_ = ::open(targetPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd_ >= 0;
}

// A sender may well connect and say nothing for an empty file: the file
// exists, complete, as soon as the connection does.
void TDCCRecvForm::Connected() {
  if (size_ != 0) return;
  if (!OpenTarget()) return Fail();
  Acknowledge();
  Finish();
}

// A block larger than one read is mostly there already when the first read
// event comes: taking it read after read here saves a turn of the event loop
// (a poll and a probe of the socket) per 2048 bytes. A short read means the
// socket is drained; the bound keeps the window's neighbours served while a
// sender floods it.
void TDCCRecvForm::DataAvailable() {
  for (int reads = 0; reads < kReadsPerEvent; ++reads)
    if (ReadOnce() < kReadSize) break;
  SendAcknowledgements();
}

int TDCCRecvForm::ReadOnce() {
  if (complete_ || Closing()) return 0;
  char buffer[kReadSize];
  int length = kReadSize;
  if (socket_.SReceive(socket_.ConnectedSocket(), buffer, length) < 0) {
    if (errno != EAGAIN) Fail();
    return 0;
  }
  // The peer closed after what was read before: the next read event says so.
  if (length == 0) return 0;
  dataSeen_ = true;
  if (!OpenTarget()) {
    Fail();
    return 0;
  }
  // Bytes past the announced size are the sender's fault; the file never
  // grows past what was offered.
  std::uint64_t keep = static_cast<std::uint64_t>(length);
  if (received_ + keep > size_) keep = size_ - received_;
  const char* from = buffer;
  while (keep > 0) {
    ssize_t written = ::write(fd_, from, keep);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {  // a full disk: what was written stays
      Fail();
      return 0;
    }
    received_ += static_cast<std::uint64_t>(written);
    from += written;
    keep -= static_cast<std::uint64_t>(written);
  }
  Acknowledge();
  if (received_ >= size_) {
    Finish();
    return 0;
  }
  Changed();
  return length;
}

void TDCCRecvForm::Acknowledge() {
  const auto ack = DccAcknowledgement(received_);
  acknowledgements_.append(reinterpret_cast<const char*>(ack.data()), ack.size());
}

// The acknowledgements of one read event's reads leave together: the same
// bytes, in one segment instead of one each, which spares this side a send
// and the sender a wake-up per read.
void TDCCRecvForm::SendAcknowledgements() {
  if (acknowledgements_.empty()) return;
  socket_.Text(acknowledgements_);
  acknowledgements_.clear();
}

void TDCCRecvForm::Finish() {
  complete_ = true;
  busy_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  SendAcknowledgements();
  socket_.Disconnect(false);  // the last acknowledgement still goes out
  const TGlobalData& data = GlobalData();
  if (data.Read(settings::DCCOpenFiles) &&
      DccOpensReceivedFile(targetPath_, data.Read(settings::OpenMode), data.Read(settings::OpenOnlyExts),
                           data.Read(settings::OpenExcludeExts)))
    UIServices().OpenWithDesktop(targetPath_);
  Changed();
  CloseWindow();
}

void TDCCRecvForm::PeerClosed() {
  if (complete_ || Closing()) return;
  // What arrived stays on disk; the user sees the transfer did not finish.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  socket_.Disconnect(false);
  speedTimer_.Stop();
  busy_ = false;
  figuresShown_ = false;
  statusText_ = kInterrupted;
  Changed();
}

void TDCCRecvForm::Fail() {
  if (Closing()) return;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  SendAcknowledgements();  // what was written before the failure stays acknowledged
  socket_.Disconnect(true);
  CloseWindow();
  // The box is modal: it opens after the socket event has returned.
  platform::PostToLoop([] { UIServices().ErrorBox(kWriteError); });
}

void TDCCRecvForm::SpeedTick() {
  const std::uint64_t speed = (received_ - receivedAtLastTick_) / (kSpeedIntervalMs / 1000);
  speedText_ = "Velocità di ricezione: " + std::to_string(speed) + " bps";
  if (speed != 0) timeText_ = DccDurationText((size_ - received_) / speed) + " alla fine del processo";
  figuresShown_ = statusText_.empty();
  receivedAtLastTick_ = received_;
  Changed();
}

void TDCCRecvForm::Closed() {
  speedTimer_.Stop();
  busy_ = false;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  socket_.OnDataAvailable = nullptr;
  socket_.OnSessionClosed = nullptr;
  socket_.Disconnect(!complete_);
}

void TDCCRecvForm::Changed() {
  if (OnChanged) OnChanged();
}
