#pragma once
// "Scegli file e nick destinazione": the file dialog of a DCC offer, with
// the nick it goes to in an editable box that lists the nicks of earlier
// sends.
#include <QFileDialog>
#include <string>
#include <vector>

class QComboBox;

class TDCCSendOpenDialog : public QFileDialog {
  Q_OBJECT
 public:
  TDCCSendOpenDialog(const std::string& nick, const std::vector<std::string>& recentNicks, QWidget* parent = nullptr);
  QComboBox* NickBox() const { return nick_; }
  std::string Nick() const;
  std::string File() const;

  static constexpr int kLongestNick = 30;

  // The file types offered, in order: the text shown and the patterns that
  // select. "*.*" of the first one means every file, with or without a dot.
  struct TFileType {
    const char* label;
    const char* patterns;
  };
  static const std::vector<TFileType>& FileTypes();

 private:
  QComboBox* nick_;
};
