#include "dcc/dcc_send_form.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "config/global_data.h"
#include "dcc/dcc_transfer_text.h"
#include "irc/ui_services.h"
#include "platform/event_loop.h"

namespace {

constexpr const char* kCannotMeasure = "File inesistente o in uso";
constexpr const char* kTooLarge = "Il file è troppo grande: una DCC porta al massimo 4 GB (4294967295 byte)";
constexpr const char* kReadError = "Errore nell'apertura del file";
constexpr const char* kInterrupted = "Trasferimento interrotto!!";

std::size_t BlockSizeSetting() {
  const int size = GlobalData().Read(settings::PacketSize);
  return static_cast<std::size_t>(size >= 1 && size <= 65536 ? size : 512);
}

}  // namespace

TDCCSendForm::TDCCSendForm() : buffer_(BlockSizeSetting()) {
  socket_.OnSessionAvailable = [this](TSockets&, int) { SessionAvailable(); };
  socket_.NoDelay = true;
  socket_.OnDataAvailable = [this](TSockets&, int) { AcknowledgementArrived(); };
  socket_.OnSessionClosed = [this](TSockets&, int) { PeerClosed(); };
  socket_.OnErrorOccurred = [this](TSockets&, int, int, const std::string&) { Interrupted(); };
  speedTimer_.OnTimeout = [this] { SpeedTick(); };
}

TDCCSendForm::~TDCCSendForm() {
  if (fd_ >= 0) ::close(fd_);
}

bool TDCCSendForm::SetFile(const std::string& path) {
  if (path == fileName_ && fd_ >= 0) return true;
  if (fd_ >= 0) ::close(fd_);
  fileName_ = path;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st{};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    fileName_ = "Error";
    UIServices().ErrorBox(kCannotMeasure);
    return false;
  }
  size_ = static_cast<std::uint64_t>(st.st_size);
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
  if (fd_ < 0 || nick_.empty() || connected_ || Listening()) return;
  socket_.ListenOnFreePort();
}

void TDCCSendForm::SessionAvailable() {
  if (connected_) return;
  if (socket_.Accept() < 0) return;
  socket_.CancelListen();
  connected_ = true;
  busy_ = true;
  waitingText_ = "Connesso!";
  speedTimer_.Start(kSpeedIntervalMs);
  Changed();
  SendBlock();
}

void TDCCSendForm::SendBlock() {
  if (sent_ >= size_) return;
  ssize_t n;
  do n = ::pread(fd_, buffer_.data(), buffer_.size(), static_cast<off_t>(sent_));
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    // The file shrank or became unreadable under us.
    CloseWindow();
    platform::PostToLoop([] { UIServices().ErrorBox(kReadError); });
    return;
  }
  sent_ += static_cast<std::uint64_t>(n);
  socket_.Text(std::string(buffer_.data(), static_cast<std::size_t>(n)));
  Changed();
}

void TDCCSendForm::AcknowledgementArrived() {
  char bytes[64];
  int length = sizeof bytes;
  if (socket_.SReceive(socket_.ConnectedSocket(), bytes, length) <= 0) return;
  ackBytes_.append(bytes, static_cast<std::size_t>(length));
  // Acknowledgements are four bytes each, whatever pieces TCP cut them
  // into; only the latest complete one counts.
  const std::size_t whole = ackBytes_.size() / 4 * 4;
  if (whole == 0) return;
  const std::uint32_t ack = DccAcknowledged(reinterpret_cast<const unsigned char*>(ackBytes_.data() + whole - 4));
  ackBytes_.erase(0, whole);
  // Nobody can acknowledge what was never sent: such a receiver is broken.
  if (ack > sent_) return Interrupted();
  acknowledged_ = ack;
  if (acknowledged_ >= size_) {
    complete_ = true;
    busy_ = false;
    Changed();
    CloseWindow();
    return;
  }
  if (acknowledged_ == sent_) SendBlock();
  Changed();
}

void TDCCSendForm::PeerClosed() {
  if (complete_ || Closing()) return;
  // An empty file needs no acknowledgement: the receiver may just go.
  if (acknowledged_ >= size_ && size_ == 0) {
    complete_ = true;
    CloseWindow();
    return;
  }
  Interrupted();
}

void TDCCSendForm::Interrupted() {
  if (complete_ || Closing()) return;
  socket_.Disconnect(true);
  speedTimer_.Stop();
  connected_ = false;
  busy_ = false;
  waitingText_ = kInterrupted;
  figuresShown_ = false;
  Changed();
}

int TDCCSendForm::Progress() const {
  if (size_ == 0) return 1000;
  return static_cast<int>(std::min(sent_, size_) * 1000 / size_);
}

std::string TDCCSendForm::Caption() const {
  if (waitingText_ == kInterrupted) return kInterrupted;
  if (minimized_) {
    const std::uint64_t percent = size_ == 0 ? 100 : std::min(acknowledged_, size_) * 100 / size_;
    std::string name = fileName_.substr(fileName_.find_last_of('/') + 1);
    return std::to_string(percent) + "% di " + name + " trasmesso a " + nick_;
  }
  return "Trasmissione file a " + nick_;
}

void TDCCSendForm::SetMinimized(bool minimized) {
  minimized_ = minimized;
  Changed();
}

void TDCCSendForm::SpeedTick() {
  const std::uint64_t speed = (sent_ - sentAtLastTick_) / (kSpeedIntervalMs / 1000);
  speedText_ = "Velocità di trasmissione: " + std::to_string(speed) + " bps";
  if (speed != 0) timeText_ = DccDurationText((size_ - sent_) / speed) + " alla fine del processo";
  figuresShown_ = true;
  sentAtLastTick_ = sent_;
  Changed();
}

void TDCCSendForm::Closed() {
  speedTimer_.Stop();
  busy_ = false;
  socket_.OnDataAvailable = nullptr;
  socket_.OnSessionClosed = nullptr;
  socket_.CancelListen();
  socket_.Disconnect(!complete_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void TDCCSendForm::Changed() {
  if (OnChanged) OnChanged();
}
