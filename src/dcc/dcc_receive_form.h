#pragma once
// The receive window's behaviour: one file another user offered, fetched
// over a direct connection to the offer's address and port. Every read
// (at most 2048 bytes) is appended to the target file and acknowledged
// with the running count; the window closes when the announced size is
// reached. Once connected, the reads and writes run on the transfer's own
// thread. The window belongs to no server link: the transfer outlives it.
#include <cstdint>
#include <memory>
#include <string>

#include "dcc/dcc_transfer_form.h"
#include "net/sockets.h"

class TTransferThread;

class TDCCRecvForm : public TDccTransferForm {
 public:
  // The address and port are the offer's words as received: the address
  // the decimal text of a 32-bit number.
  TDCCRecvForm(std::string targetPath, std::string nick, std::uint64_t size, std::string address,
               std::string port);
  ~TDCCRecvForm() override;

  // Connects to the sender.
  void Start();

  const std::string& TargetPath() const { return targetPath_; }
  std::uint64_t Received() const { return counts_.bytes; }
  std::string Caption() const override;
  // What went wrong with the connection, shown in place of the figures; ""
  // while all is well.
  const std::string& StatusText() const { return statusText_; }

  const std::string& FilePath() const override { return targetPath_; }
  const std::string& StatusLine() const override { return statusText_; }
  bool StatusLineShown() const override { return !statusText_.empty(); }

 protected:
  void Closed() override;
  bool FiguresAllowed() const override { return statusText_.empty(); }

 private:
  void Connected();
  void Ended(TTransferEnd end);
  // A file or socket failure: the error box, and the window closes.
  void Fail();
  void Finish();

  std::string targetPath_;
  std::string statusText_;
  TSockets socket_;
  std::unique_ptr<TTransferThread> transfer_;
};
