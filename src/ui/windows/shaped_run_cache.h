#pragma once
// The glyphs of the text view's runs, shaped once by Qt and kept: a repaint
// of a page whose lines have not changed draws glyphs it already has, and
// shapes nothing. Two generations bound the memory: when the current one
// fills up it becomes the old one, and what the next pages still draw moves
// back from there.
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QString>
#include <string>

class TShapedRunCache {
 public:
  // A run as Qt draws it: its glyph runs (one a font, fallback fonts
  // included) with the baseline at y = 0, and the width Qt advances it by.
  struct TShaped {
    QList<QGlyphRun> glyphs;
    double width = 0;
  };

  explicit TShapedRunCache(int capacity = 2048) : capacity_(capacity) {}

  // The run's glyphs in a face (the font's underline included).
  const TShaped& Get(const std::string& text, const QFont& font, bool bold, bool underline);
  void Clear();

  // Runs shaped so far: what a repaint cost in Qt's shaping.
  long long Shaped() const { return shaped_; }

 private:
  struct TKey {
    std::string text;
    bool bold;
    bool underline;
    bool operator==(const TKey& o) const { return bold == o.bold && underline == o.underline && text == o.text; }
  };
  friend size_t qHash(const TKey& key, size_t seed) noexcept {
    return qHashMulti(seed, QByteArrayView(key.text.data(), static_cast<qsizetype>(key.text.size())), key.bold,
                      key.underline);
  }

  int capacity_;
  QHash<TKey, TShaped> current_;
  QHash<TKey, TShaped> old_;
  long long shaped_ = 0;
};
