#include "web/gif_picture.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "config/home.h"

namespace {

// Bigger files are not pictures this program ships; reading them whole would
// only cost memory.
constexpr std::uintmax_t kMaxPictureFileBytes = 64u * 1024 * 1024;

// giflib reads through this: the bytes not yet handed out.
struct TByteSource {
  std::string_view rest;
};

int ReadBytes(GifFileType* gif, GifByteType* into, int wanted) {
  auto* source = static_cast<TByteSource*>(gif->UserData);
  if (wanted <= 0) return 0;
  const std::size_t count = std::min(source->rest.size(), static_cast<std::size_t>(wanted));
  std::memcpy(into, source->rest.data(), count);
  source->rest.remove_prefix(count);
  return static_cast<int>(count);
}

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using TGifFile = std::unique_ptr<GifFileType, TGifCloser>;

// The first frame as giflib hands it out: colour indices row by row in the
// order of the file, which for an interlaced frame is not top to bottom.
struct TFrame {
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  const ColorMapObject* colors = nullptr;
  int transparent = NO_TRANSPARENT_COLOR;
  std::vector<GifPixelType> rows;
};

// The transparent colour of a graphics control block; none when the block
// is malformed.
int TransparentColorOf(const GifByteType* block) {
  GraphicsControlBlock control;
  if (block != nullptr && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) return control.TransparentColor;
  return NO_TRANSPARENT_COLOR;
}

// Skips the records before the first image, keeping the transparent colour
// of the last graphics control block met, and reads that image's indices.
// The rows grow as they are decoded, so a frame that claims a large size but
// is cut short fails before much is allocated.
std::optional<TFrame> ReadFirstFrame(GifFileType* gif) {
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) != GIF_OK) return std::nullopt;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) return std::nullopt;
      if (code == GRAPHICS_EXT_FUNC_CODE) transparent = TransparentColorOf(block);
      while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return std::nullopt;
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) return std::nullopt;  // the end, or a record giflib does not know
    if (DGifGetImageDesc(gif) != GIF_OK) return std::nullopt;
    break;
  }

  TFrame frame;
  const GifImageDesc& image = gif->Image;
  frame.left = image.Left;
  frame.top = image.Top;
  frame.width = image.Width;
  frame.height = image.Height;
  frame.interlaced = image.Interlace;
  frame.colors = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
  frame.transparent = transparent;
  if (frame.colors == nullptr || frame.width <= 0 || frame.height <= 0) return std::nullopt;
  // Inside the logical screen, checked in 64 bits: the fields are 16-bit each.
  if (frame.left < 0 || frame.top < 0 || std::int64_t{frame.left} + frame.width > gif->SWidth ||
      std::int64_t{frame.top} + frame.height > gif->SHeight)
    return std::nullopt;

  std::vector<GifPixelType> line(static_cast<std::size_t>(frame.width));
  for (int row = 0; row < frame.height; ++row) {
    if (DGifGetLine(gif, line.data(), frame.width) != GIF_OK) return std::nullopt;
    frame.rows.insert(frame.rows.end(), line.begin(), line.end());
  }
  return frame;
}

// Where the n-th row of the file goes: interlaced frames come in four
// passes, every eighth row from 0, every eighth from 4, every fourth from 2,
// then the odd rows.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  constexpr int kStart[] = {0, 4, 2, 1};
  constexpr int kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

}  // namespace

std::optional<TPicture> DecodeGif(std::string_view bytes) {
  TByteSource source{bytes};
  int error = 0;
  TGifFile gif(DGifOpen(&source, ReadBytes, &error));
  if (!gif) return std::nullopt;
  const std::int64_t screenPixels = std::int64_t{gif->SWidth} * gif->SHeight;
  if (gif->SWidth <= 0 || gif->SHeight <= 0 || screenPixels > kMaxPicturePixels) return std::nullopt;

  std::optional<TFrame> frame = ReadFirstFrame(gif.get());
  if (!frame) return std::nullopt;

  // The colour of each index once; an index beyond the map is a damaged file.
  std::uint32_t argb[256];
  const int colorCount = std::clamp(frame->colors->ColorCount, 0, 256);
  for (int i = 0; i < colorCount; ++i) {
    const GifColorType& c = frame->colors->Colors[i];
    argb[i] = 0xFF000000u | std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
  }
  if (frame->transparent >= 0 && frame->transparent < colorCount) argb[frame->transparent] = 0;

  TPicture picture;
  picture.width = gif->SWidth;
  picture.height = gif->SHeight;
  picture.pixels.assign(static_cast<std::size_t>(screenPixels), 0);
  const std::vector<int> order = RowOrder(frame->height, frame->interlaced);
  for (int n = 0; n < frame->height; ++n) {
    const GifPixelType* from = frame->rows.data() + static_cast<std::size_t>(n) * frame->width;
    std::uint32_t* to =
        picture.pixels.data() + static_cast<std::size_t>(frame->top + order[n]) * picture.width + frame->left;
    for (int x = 0; x < frame->width; ++x) {
      if (from[x] >= colorCount) return std::nullopt;
      to[x] = argb[from[x]];
    }
  }
  return picture;
}

std::optional<TPicture> LoadPictureFile(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxPictureFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  return DecodeGif(bytes);
}

std::optional<TPicture> LoadAboutPicture() { return LoadPictureFile(HomeFolder() + kAboutPictureFile); }
