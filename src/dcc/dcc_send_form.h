#pragma once
// The send window's behaviour: one file offered to one user. It listens on
// a free port, waits for the receiver, then sends the file block by block,
// each block only once the receiver has acknowledged everything before it,
// and closes when the whole file is acknowledged. Once the receiver is
// there, the sending runs on the transfer's own thread. Like the receive
// window it belongs to no server link.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dcc/dcc_transfer_form.h"
#include "net/sockets.h"

class TTransferThread;

class TDCCSendForm : public TDccTransferForm {
 public:
  // The block size is the PacketSize setting of now.
  TDCCSendForm();
  ~TDCCSendForm() override;

  // Takes the file to send and measures it. A file that cannot be read, or
  // is too large for the protocol's 32-bit counts, shows its error box and
  // answers false (the offer must not be sent). Listens once file and nick
  // are both known.
  bool SetFile(const std::string& path);
  void SetNick(const std::string& nick);

  const std::string& FileName() const { return fileName_; }
  std::uint64_t Sent() const { return counts_.bytes; }
  std::uint64_t Acknowledged() const { return counts_.acknowledged; }
  std::size_t BlockSize() const { return blockSize_; }
  bool Listening() const { return socket_.ListeningSocket() >= 0; }
  bool Connected() const { return connected_; }
  // The listening port, once listening.
  const std::string& Port() const { return socket_.Port; }

  std::string Caption() const override;
  // "In attesa di connessione...", "Connesso!" or "Trasferimento
  // interrotto!!", shown until the speed timer's first figures.
  const std::string& WaitingText() const { return waitingText_; }
  bool WaitingShown() const { return !figuresShown_; }

  const std::string& FilePath() const override { return fileName_; }
  const std::string& StatusLine() const override { return waitingText_; }
  bool StatusLineShown() const override { return WaitingShown(); }

  // The largest file whose every count fits the 32-bit acknowledgements.
  static constexpr std::uint64_t kLargestFile = 0xFFFFFFFFull;

 protected:
  void Closed() override;

 private:
  // The file's name without its folder, as captions and notices show it.
  std::string ShownName() const;
  void TryToListen();
  void SessionAvailable();
  void Ended(TTransferEnd end);
  void Interrupted();

  std::string fileName_;
  std::size_t blockSize_;
  bool connected_ = false;
  std::string waitingText_ = "In attesa di connessione...";
  int fd_ = -1;
  TSockets socket_;
  std::unique_ptr<TTransferThread> transfer_;
};
